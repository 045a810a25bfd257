package tarvo.cli;

import java.io.IOException;

/** Walks the library's result arrays and hands each set or rule to the output. */
final class Results {
  /** Report columns used when none are given: support, and for rules confidence and lift. */
  static final String SET_COLUMNS = "a", RULE_COLUMNS = "aCl";

  private Results() {}

  static String report(MineCommand.Request r) {
    if (r.report != null) return r.report;
    return r.rules() ? RULE_COLUMNS : SET_COLUMNS;
  }

  /**
   * Writes a result and returns the number of sets or rules written.
   * A null result (no item reaches the minimum support) writes nothing.
   */
  static long write(Object[] result, MineCommand.Request r, Output out) throws IOException {
    String report = report(r);
    if (!report.isEmpty() && "#|-=".indexOf(report.charAt(0)) >= 0)
      return spectrum(result, out);
    String[] columns = columnNames(report, r.rules());
    out.header(r.rules(), columns);
    if (result == null) return 0;
    int first = r.rules() ? 2 : 1;
    int[] heads = r.rules() ? (int[]) result[0] : null;
    int[][] sets = (int[][]) result[first - 1];
    Object[] values = new Object[columns.length];
    for (int i = 0; i < sets.length; i++) {
      for (int c = 0; c < columns.length; c++) {
        Object col = result[first + c];
        values[c] = col instanceof int[] ? (Object) ((int[]) col)[i] : (Object) ((double[]) col)[i];
      }
      out.write(heads != null ? heads[i] : null, sets[i], columns, values);
    }
    return sets.length;
  }

  /**
   * Writes a pattern spectrum (report '#' or '|': three arrays; '-' or
   * '=': PatSpecElem objects) as one line per (size, support) pair with its
   * count; returns the number of lines.
   */
  private static long spectrum(Object[] result, Output out) throws IOException {
    String[] columns = {"size", "support", "count"};
    out.spectrumHeader(columns);
    if (result == null) return 0;
    if (result.length == 3 && result[0] instanceof int[]) {
      int[] sizes = (int[]) result[0], supps = (int[]) result[1];
      double[] counts = (double[]) result[2];
      for (int i = 0; i < sizes.length; i++)
        out.spectrumLine(columns, sizes[i], supps[i], counts[i]);
      return sizes.length;
    }
    for (Object o : result) {
      tarvo.PatSpecElem e = (tarvo.PatSpecElem) o;
      out.spectrumLine(columns, e.getSize(), e.getSupport(), e.getFrequency());
    }
    return result.length;
  }

  static String[] columnNames(String report, boolean rules) {
    String[] names = new String[report.length()];
    for (int i = 0; i < names.length; i++) names[i] = columnName(report.charAt(i), rules);
    return names;
  }

  /** The column name of a report character (the library's letter table). */
  private static String columnName(char c, boolean rules) {
    int i = Tables.LETTERS.indexOf(c);
    String name = i < 0 ? null : (rules ? Tables.RULE_NAMES : Tables.SET_NAMES)[i];
    return name != null ? name : String.valueOf(c);
  }
}

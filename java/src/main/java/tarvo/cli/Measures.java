package tarvo.cli;

import java.util.Locale;

/** The evaluation measures selectable from Java, by index and short name. */
final class Measures {
  // index i of this table is the library's Java measure index i (generated
  // from the library's measure table)
  private static final String[] NAMES = Tables.MEASURES;

  private Measures() {}

  static String names() { return String.join(", ", NAMES); }

  // the Java measure indices of the statistical tests with p-values (and
  // none), generated from the library's table
  private static final int[] STATISTICS = Tables.STATISTICS;

  static String statisticNames() {
    StringBuilder b = new StringBuilder();
    for (int i : STATISTICS) b.append(b.length() > 0 ? ", " : "").append(NAMES[i]);
    return b.toString();
  }

  static int index(String v) throws Args.UsageException {
    String s = v.toLowerCase(Locale.ROOT);
    for (int i = 0; i < NAMES.length; i++) if (NAMES[i].equals(s)) return i;
    Integer n = TransactionFile.parseInt(s);
    if (n != null && n >= 0 && n < NAMES.length) return n;
    throw new Args.UsageException("unknown evaluation measure '" + v + "'");
  }
}

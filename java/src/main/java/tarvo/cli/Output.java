package tarvo.cli;

import java.io.IOException;
import java.io.Writer;

/**
 * Writes mining results in one of the tool's formats: text
 * ({@code a b c (support)}, rules {@code head <- body (support, confidence, lift)}),
 * CSV with a header line, or JSON lines.
 */
final class Output {
  enum Format { TEXT, CSV, JSON }

  private final Writer out;
  private final Format format;
  private final TransactionFile names;
  private final StringBuilder line = new StringBuilder(256);

  Output(Writer out, Format format, TransactionFile names) {
    this.out = out;
    this.format = format;
    this.names = names;
  }

  /**
   * Writes the header line (CSV only).
   *
   * @param rules whether rules are written
   * @param columns the names of the value columns
   */
  void header(boolean rules, String[] columns) throws IOException {
    if (format != Format.CSV) return;
    line.setLength(0);
    line.append(rules ? "head,body" : "items");
    for (String c : columns) line.append(',').append(c);
    out.write(line.append('\n').toString());
  }

  /**
   * Writes one item set or rule.
   *
   * @param head the head item of a rule, or null for an item set
   * @param items the item set, or the rule's body
   * @param columns the names of the value columns
   * @param values the values, one per column (Integer or Double)
   */
  void write(Integer head, int[] items, String[] columns, Object[] values) throws IOException {
    line.setLength(0);
    switch (format) {
      case TEXT: text(head, items, values); break;
      case CSV: csv(head, items, values); break;
      default: json(head, items, columns, values); break;
    }
    out.write(line.append('\n').toString());
  }

  /** Writes the header line of a pattern spectrum (CSV only). */
  void spectrumHeader(String[] columns) throws IOException {
    if (format == Format.CSV) out.write(String.join(",", columns) + "\n");
  }

  /** Writes one (size, support, count) line of a pattern spectrum. */
  void spectrumLine(String[] columns, int size, int supp, double count) throws IOException {
    line.setLength(0);
    Object[] v = {size, supp, count};
    for (int k = 0; k < v.length; k++) {
      if (format == Format.JSON) line.append(k == 0 ? "{\"" : ",\"").append(columns[k]).append("\":");
      else if (k > 0) line.append(format == Format.CSV ? "," : " ");
      number(v[k]);
    }
    if (format == Format.JSON) line.append('}');
    out.write(line.append('\n').toString());
  }

  private void text(Integer head, int[] items, Object[] values) {
    if (head != null) {
      line.append(names.name(head)).append(" <-");
      for (int item : items) line.append(' ').append(names.name(item));
    } else {
      for (int k = 0; k < items.length; k++) {
        if (k > 0) line.append(' ');
        line.append(names.name(items[k]));
      }
    }
    if (values.length == 0) return;
    line.append(line.length() > 0 ? " (" : "(");
    for (int k = 0; k < values.length; k++) {
      if (k > 0) line.append(", ");
      number(values[k]);
    }
    line.append(')');
  }

  private void csv(Integer head, int[] items, Object[] values) {
    if (head != null) line.append(csvField(names.name(head))).append(',');
    StringBuilder set = new StringBuilder();
    for (int k = 0; k < items.length; k++) {
      if (k > 0) set.append(' ');
      set.append(names.name(items[k]));
    }
    line.append(csvField(set.toString()));
    for (Object v : values) { line.append(','); number(v); }
  }

  private void json(Integer head, int[] items, String[] columns, Object[] values) {
    line.append('{');
    if (head != null) {
      line.append("\"head\":");
      jsonItem(head);
      line.append(",\"body\":[");
    } else {
      line.append("\"items\":[");
    }
    for (int k = 0; k < items.length; k++) {
      if (k > 0) line.append(',');
      jsonItem(items[k]);
    }
    line.append(']');
    for (int k = 0; k < values.length; k++) {
      line.append(",\"").append(jsonEscape(columns[k])).append("\":");
      number(values[k]);
    }
    line.append('}');
  }

  private void jsonItem(int item) {
    if (names.isNamed(item)) line.append('"').append(jsonEscape(names.name(item))).append('"');
    else line.append(item);
  }

  private void number(Object v) {
    if (v instanceof Double) {
      double d = (Double) v;
      if (Double.isNaN(d) || Double.isInfinite(d)) {
        line.append(format == Format.JSON ? "null" : Double.toString(d));
      } else if (d == Math.rint(d) && Math.abs(d) < 1e15) {
        line.append((long) d);
      } else {
        line.append(String.format(java.util.Locale.ROOT, "%.6g", d).replaceFirst("\\.?0+(e|$)", "$1"));
      }
    } else {
      line.append(v);
    }
  }

  /**
   * The line formats with which the library writes this format itself
   * (JNITARVO.fpgrowthToFile): item names already quoted for the format,
   * the CSV header line as the title.
   */
  static final class Lines {
    String title, header, sep, imp, info;
    String[] names;   // names[i]: text of the item value first + i
    int first;
  }

  /** Report characters the library's line formats write as the arrays hold them. */
  private static final String SET_LETTERS = "aQsSeEpP", RULE_LETTERS = "abhQsSxXyYcClLeE";

  /**
   * The library's line formats for the format and report columns, or null
   * when the columns need the arrays (letters without a line format, or
   * evaluations in JSON, which may be NaN).
   */
  static Lines lines(Format format, boolean rules, String report, String[] columns,
                     TransactionFile data) {
    for (char c : report.toCharArray()) {
      if ((rules ? RULE_LETTERS : SET_LETTERS).indexOf(c) < 0) return null;
      if (format == Format.JSON && "eEpP".indexOf(c) >= 0) return null;
    }
    Lines l = new Lines();
    String[] names = names(data, l);
    boolean quote = false;
    if (format == Format.CSV && names != null)
      for (String n : names) quote |= n != null && !csvField(n).equals(n);
    StringBuilder info = new StringBuilder();
    switch (format) {
      case TEXT:
        l.header = ""; l.sep = " "; l.imp = " <- ";
        for (int k = 0; k < report.length(); k++)
          info.append(k == 0 ? " (" : ", ").append('%').append(report.charAt(k));
        if (report.length() > 0) info.append(')');
        break;
      case CSV:
        l.header = quote ? "\"" : ""; l.sep = " "; l.imp = quote ? "\",\"" : ",";
        if (quote) info.append('"');
        for (int k = 0; k < report.length(); k++) info.append(",%").append(report.charAt(k));
        StringBuilder t = new StringBuilder(rules ? "head,body" : "items");
        for (String c : columns) t.append(',').append(c);
        l.title = t.append('\n').toString();
        break;
      default:
        l.header = rules ? "{\"head\":" : "{\"items\":["; l.sep = ","; l.imp = ",\"body\":[";
        info.append(']');
        for (int k = 0; k < report.length(); k++)
          info.append(",\"").append(jsonEscape(columns[k]).replace("%", "%%")).append("\":%")
              .append(report.charAt(k));
        info.append('}');
        break;
    }
    l.info = info.toString();
    if (names != null) {
      for (int i = 0; i < names.length; i++) {
        if (names[i] == null) continue;
        if (format == Format.JSON) names[i] = '"' + jsonEscape(names[i]) + '"';
        else if (quote) names[i] = names[i].replace("\"", "\"\"");
      }
    }
    l.names = names;
    return l;
  }

  /** The names of the named items by value: names take the values first, first + 1, .... */
  private static String[] names(TransactionFile data, Lines l) {
    if (!data.hasNames()) return null;
    String[] names = new String[data.nameCount()];
    for (int k = 0; k < names.length; k++) names[k] = data.name(data.firstName() + k);
    l.first = data.firstName();
    return names;
  }

  static String csvField(String s) {
    if (s.indexOf(',') < 0 && s.indexOf('"') < 0 && s.indexOf('\n') < 0) return s;
    return '"' + s.replace("\"", "\"\"") + '"';
  }

  static String jsonEscape(String s) {
    StringBuilder b = new StringBuilder(s.length() + 8);
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      if (c == '"' || c == '\\') b.append('\\').append(c);
      else if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
      else b.append(c);
    }
    return b.toString();
  }
}

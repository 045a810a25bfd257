package tarvo.cli;

import java.util.Locale;

/** The evaluation measures selectable from Java, by index and short name. */
final class Measures {
  // index i of this table is the library's Java measure index i (generated
  // from the library's measure table)
  private static final String[] NAMES = Tables.MEASURES;

  private Measures() {}

  static String names() { return String.join(", ", NAMES); }

  static int index(String v) throws Args.UsageException {
    String s = v.toLowerCase(Locale.ROOT);
    for (int i = 0; i < NAMES.length; i++) if (NAMES[i].equals(s)) return i;
    Integer n = TransactionFile.parseInt(s);
    if (n != null && n >= 0 && n < NAMES.length) return n;
    throw new Args.UsageException("unknown evaluation measure '" + v + "'");
  }
}

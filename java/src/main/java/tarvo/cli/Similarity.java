package tarvo.cli;

import java.util.Locale;

/** The cover similarity measures of the jim entry, by index and name. */
final class Similarity {
  // index i of this table is the library's similarity code i (generated
  // from the library's similarity table)
  private static final String[] NAMES = Tables.SIMILARITIES;

  private Similarity() {}

  static int index(String v) throws Args.UsageException {
    String s = v.toLowerCase(Locale.ROOT).replace('-', '_');
    for (int i = 0; i < NAMES.length; i++) if (NAMES[i].equals(s)) return i;
    Integer n = TransactionFile.parseInt(s);
    if (n != null && n >= 0 && n < NAMES.length) return n;
    throw new Args.UsageException("unknown cover similarity '" + v + "'");
  }

  /** The comma-separated coefficients of the generic measure (at most 8). */
  static double[] coeffs(String v) throws Args.UsageException {
    String[] parts = v.split(",", -1);
    if (parts.length > 8) throw new Args.UsageException("--coeffs takes at most 8 numbers");
    double[] g = new double[parts.length];
    for (int i = 0; i < parts.length; i++) {
      try {
        g[i] = Double.parseDouble(parts[i].trim());
      } catch (NumberFormatException e) {
        throw new Args.UsageException("--coeffs: not a number: '" + parts[i] + "'");
      }
      if (!Double.isFinite(g[i])) throw new Args.UsageException("--coeffs: not a number: '" + parts[i] + "'");
    }
    return g;
  }
}

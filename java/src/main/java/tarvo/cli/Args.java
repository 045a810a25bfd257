package tarvo.cli;

import java.util.ArrayList;
import java.util.List;

/**
 * A small GNU-style command line scanner: "-x VALUE", "--name VALUE",
 * "--name=VALUE", flags without values, "--" to end the options, and the
 * remaining words as operands.
 */
final class Args {
  /** A usage error: unknown option, missing or malformed value. */
  static final class UsageException extends Exception {
    private static final long serialVersionUID = 1L;

    UsageException(String message) { super(message); }
  }

  private final String[] argv;
  private int pos;
  private String pendingValue;
  private final List<String> operands = new ArrayList<>();
  private String current;

  Args(String[] argv, int start) {
    this.argv = argv;
    this.pos = start;
  }

  /**
   * @return the next option (as written, without its "=value" part), or null
   *         when the options are exhausted; operands met on the way are kept
   */
  String next() {
    pendingValue = null;
    while (pos < argv.length) {
      String a = argv[pos++];
      if (a.equals("--")) {
        while (pos < argv.length) operands.add(argv[pos++]);
        return null;
      }
      if (a.startsWith("--") && a.length() > 2) {
        int eq = a.indexOf('=');
        if (eq > 0) { pendingValue = a.substring(eq + 1); a = a.substring(0, eq); }
        return current = a;
      }
      if (a.startsWith("-") && a.length() > 1 && !isNumber(a)) {
        if (a.length() > 2) { pendingValue = a.substring(2); a = a.substring(0, 2); }
        return current = a;
      }
      operands.add(a);
    }
    return null;
  }

  /** @return the value of the current option */
  String value() throws UsageException {
    if (pendingValue != null) { String v = pendingValue; pendingValue = null; return v; }
    if (pos >= argv.length) throw new UsageException("option " + current + " needs a value");
    return argv[pos++];
  }

  /** Fails if the current option was given a value it does not take. */
  void noValue() throws UsageException {
    if (pendingValue != null) throw new UsageException("option " + current + " takes no value");
  }

  int intValue() throws UsageException {
    long v = longValue();
    if (v < Integer.MIN_VALUE || v > Integer.MAX_VALUE)
      throw new UsageException("option " + current + ": out of range: " + v);
    return (int) v;
  }

  long longValue() throws UsageException {
    String v = value();
    try {
      return Long.parseLong(v.trim());
    } catch (NumberFormatException e) {
      throw new UsageException("option " + current + ": not an integer: '" + v + "'");
    }
  }

  double doubleValue() throws UsageException {
    String v = value();
    try {
      double d = Double.parseDouble(v.trim());
      if (Double.isNaN(d)) throw new NumberFormatException();
      return d;
    } catch (NumberFormatException e) {
      throw new UsageException("option " + current + ": not a number: '" + v + "'");
    }
  }

  List<String> operands() { return operands; }

  String current() { return current; }

  private static boolean isNumber(String a) {
    try {
      Double.parseDouble(a);
      return true;
    } catch (NumberFormatException e) {
      return false;
    }
  }
}

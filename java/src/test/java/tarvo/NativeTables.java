package tarvo;

/**
 * The library's constant tables, read from the test build of libtarvo.so:
 * one row per constant, {@code {group, JNITARVO constant or "", value,
 * further columns}}. Groups: "value" (every int constant), "letter" (every
 * report character: "column" or "spectrum", the tool's column names for
 * item sets and rules, "" meaning the character itself), and for the
 * tool's names "target" (code, the names) and "measure" (Java index, the
 * name).
 */
public final class NativeTables {
  static { NativeLoader.load(); }

  private NativeTables() {}

  public static native String[][] rows();
}

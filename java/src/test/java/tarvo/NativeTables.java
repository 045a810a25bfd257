package tarvo;

/**
 * The library's constant tables, read from the test build of libtarvo.so:
 * one row per constant, {@code {group, JNITARVO constant or "", value,
 * further columns}}. Groups: "target" (value, the tool's names),
 * "measure" (Java index, the tool's name), "value" (a plain int constant),
 * "letter" (report character, "column" or "spectrum", the tool's column
 * names for item sets and rules, "" meaning the character itself).
 */
public final class NativeTables {
  static { NativeLoader.load(); }

  private NativeTables() {}

  public static native String[][] rows();
}

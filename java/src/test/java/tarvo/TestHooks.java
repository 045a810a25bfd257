package tarvo;

/**
 * Test-only natives of the test build of libtarvo.so: allocation failure
 * injection, the live allocation count, and a look at the transaction bag
 * built from Java input.
 */
final class TestHooks {
  static { NativeLoader.load(); }

  private TestHooks() {}

  /** Makes the n-th native allocation from now on fail (0: none). */
  static native void failAt(long n);

  /** Makes the n-th native allocation from now on and every later one fail (0: none). */
  static native void failFrom(long n);

  /** Number of native blocks currently allocated. */
  static native long live();

  /** Whether the armed allocation failure has been injected. */
  static native boolean failed();

  /** The SIGINT action in force: {handler address, flags}. */
  static native long[] sigint();

  /**
   * Converts the input as a mining call does and describes the bag:
   * {item values by code, frequencies, appearances, {total weight, default
   * appearance}, transactions as item values, transaction weights}.
   */
  static native Object[] bag(int[][] tracts, int[] wgts, Object[] appear);
}

package tarvo;

/**
 * Frequent item set mining and association rule induction in native code.
 * The mining methods are declared here as they become available.
 */
public final class JNITARVO {
  static { NativeLoader.load(); }

  private JNITARVO() {}
}

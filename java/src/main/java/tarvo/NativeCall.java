package tarvo;

/**
 * The native abort flag of one mining call (see {@link CancelHandle}): the
 * miners poll the flag entered on their thread beside the shared one that
 * {@code velune.JNIVelune.abort} sets.
 */
final class NativeCall {
  static { NativeLoader.load(); }

  private NativeCall() {}

  /** @return a cleared flag (freed by {@link #close}) */
  static native long open();

  /** @param flag the flag the calling thread's mining calls poll from now on */
  static native void enter(long flag);

  /** Detaches the calling thread's flag. */
  static native void leave();

  /** @param flag the flag to set; safe on any thread while the flag is open */
  static native void cancel(long flag);

  /** @param flag the flag to free; no thread may have it entered */
  static native void close(long flag);
}

package velune;

import tarvo.NativeLoader;

/** Control of running tarvo calls from any Java thread. */
public final class JNIVelune {
  static { NativeLoader.load(); }

  private JNIVelune() {}

  /**
   * Sets the library's process-wide abort flag. A non-zero state makes every
   * running mining call stop at its next poll and throw
   * {@code InterruptedException("user abort")}; a call that starts while the
   * flag is set stops at once. The flag is reset by the call that reports the
   * interruption; {@code abort(0)} clears it explicitly.
   *
   * @param state 0 to run normally, any other value to stop
   */
  public static native void abort(int state);
}

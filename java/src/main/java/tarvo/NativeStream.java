package tarvo;

/** The native side of item set streams (see {@link Miner#forEachPrefixChunk}). */
final class NativeStream {
  static { NativeLoader.load(); }

  private NativeStream() {}

  /**
   * Gives the calling thread a stream: the next mining entry it calls hands
   * its item sets to {@code sink.chunk} and returns null.
   *
   * @param sink  an object with
   *              {@code boolean chunk(int n, int[] sizes, int[] items, int[] offsets,
   *              int[] supports, double[] evals)}, called with the layout of
   *              {@link PrefixChunkConsumer}
   * @param chunk sets per chunk
   * @param flag  the call's abort flag ({@link NativeCall#open}), set to stop the mining
   * @param flat  every set in full ({@code items[offsets[i] .. offsets[i+1])})
   *              instead of sharing prefixes; {@code sizes} is not filled then
   * @return the stream, for {@link #leave}
   */
  static native long enter(Object sink, int chunk, long flag, boolean flat);

  /**
   * @param stream the stream to end and free
   * @return 0 fine, 1 the sink stopped the stream, 2 the Java heap ran out
   */
  static native int leave(long stream);
}

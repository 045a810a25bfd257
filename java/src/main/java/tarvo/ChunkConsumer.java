package tarvo;

/**
 * Receives item sets in chunks of flat arrays while the mining runs (see
 * {@link Miner#forEachChunk}). The arrays belong to the stream and are
 * refilled for the next chunk; only their first {@code n} ({@code n + 1} for
 * {@code offsets}, {@code offsets[n]} for {@code items}) entries are
 * current. Copy what is to be kept.
 */
@FunctionalInterface
public interface ChunkConsumer {
  /**
   * @param n        the number of item sets in the chunk
   * @param items    the item values of all sets, one after the other
   * @param offsets  set {@code i} is {@code items[offsets[i] .. offsets[i+1])}
   *                 ({@code n + 1} entries)
   * @param supports the absolute support of every set
   * @param evals    the evaluation of every set (0 without a measure)
   */
  void accept(int n, int[] items, int[] offsets, int[] supports, double[] evals);
}

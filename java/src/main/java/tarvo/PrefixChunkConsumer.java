package tarvo;

/**
 * Receives item sets in chunks of flat arrays in which consecutive sets
 * share their common prefix (see {@link Miner#forEachPrefixChunk}): the
 * cheapest way to see every set, because sets come in depth-first order and
 * most of them add one item to, or drop items from, the set before.
 *
 * <p>Layout of a chunk of {@code n} sets: set {@code i} has
 * {@code sizes[i]} items; with {@code m = offsets[i+1] - offsets[i]} new
 * items, its first {@code sizes[i] - m} items are the first items of set
 * {@code i - 1} and the remaining {@code m} are
 * {@code items[offsets[i] .. offsets[i+1])}. Set 0 of every chunk is given
 * in full. For example the sets {@code [3 1 4], [3 1], [3 5]} are
 * {@code sizes = [3, 2, 2]}, {@code items = [3, 1, 4, 5]},
 * {@code offsets = [0, 3, 3, 4]}.
 *
 * <p>The arrays belong to the stream and are refilled for the next chunk;
 * only their first {@code n} ({@code n + 1} for {@code offsets},
 * {@code offsets[n]} for {@code items}) entries are current. Copy what is
 * to be kept. {@link Miner#forEachChunk} gives the same sets in full.
 */
@FunctionalInterface
public interface PrefixChunkConsumer {
  /**
   * @param n        the number of item sets in the chunk
   * @param sizes    the number of items of every set
   * @param items    the new items of every set, one set after the other
   * @param offsets  the new items of set {@code i} are
   *                 {@code items[offsets[i] .. offsets[i+1])}
   * @param supports the absolute support of every set
   * @param evals    the evaluation of every set (0 without a measure)
   */
  void accept(int n, int[] sizes, int[] items, int[] offsets, int[] supports, double[] evals);
}

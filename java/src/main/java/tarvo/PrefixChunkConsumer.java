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
 * to be kept.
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

  /**
   * Expands the shared prefixes: the returned consumer hands every chunk
   * to {@code flat} with each set's items in full.
   *
   * @param flat receives the chunks with {@code items[offsets[i] .. offsets[i+1])}
   *             the items of set {@code i}
   * @return a consumer of chunks with shared prefixes
   */
  static PrefixChunkConsumer expanding(ChunkConsumer flat) {
    if (flat == null) throw new NullPointerException("consumer must not be null");
    return new PrefixChunkConsumer() {
      private int[] all = new int[0], offs = new int[0];

      @Override public void accept(int n, int[] sizes, int[] items, int[] offsets,
                                   int[] supports, double[] evals) {
        long total = 0;
        for (int i = 0; i < n; i++) total += sizes[i];
        if (total > Integer.MAX_VALUE - 8) throw new OutOfMemoryError("chunk too large");
        if (all.length < total) all = new int[(int) Math.min(Integer.MAX_VALUE - 8, 2 * total)];
        if (offs.length < n + 1) offs = new int[n + 1];
        int p = 0, prev = 0;
        for (int i = 0; i < n; i++) {
          int k = sizes[i], m = offsets[i + 1] - offsets[i];
          System.arraycopy(all, prev, all, p, k - m);
          System.arraycopy(items, offsets[i], all, p + k - m, m);
          prev = p;
          p += k;
          offs[i + 1] = p;
        }
        flat.accept(n, all, offs, supports, evals);
      }
    };
  }
}

package tarvo;

import java.util.Arrays;

/**
 * Main class of the JVM that StreamTest starts with a small heap: streams
 * every subset of one 24-item transaction of weight 5, once through the chunk
 * consumer, once as typed sets and once as a Stream, and prints the set count,
 * the support sum and the typed and streamed counts.
 */
public final class StreamChild {
  private StreamChild() {}

  public static void main(String[] args) throws Exception {
    int[] all = new int[24];
    Arrays.setAll(all, i -> i);
    Transactions t = Transactions.of(new int[][] {all}, new int[] {5});
    Miner m = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).sizes(0, -1);
    long[] sum = new long[2];
    m.forEachChunk(t, Miner.CHUNK, null, (n, items, offs, supps, evals) -> {
      sum[0] += n;
      for (int i = 0; i < n; i++) sum[1] += supps[i];
    });
    long[] typed = new long[1];
    m.forEach(t, s -> typed[0]++);
    long streamed;
    try (java.util.stream.Stream<ItemSet> s = m.stream(t)) {
      streamed = s.count();
    }
    System.out.println(sum[0] + " " + sum[1] + " " + typed[0] + " " + streamed);
  }
}

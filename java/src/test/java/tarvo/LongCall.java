package tarvo;

import java.util.Random;

/** A mining call that runs far longer than any test waits: dense random
 *  data over 40 items, every set frequent, none but the empty set passing
 *  the border. */
final class LongCall {
  private LongCall() {}

  static final int[][] DENSE = dense();

  private static int[][] dense() {
    Random r = new Random(5);
    int[][] t = new int[60][];
    for (int i = 0; i < t.length; i++)
      t[i] = java.util.stream.IntStream.range(0, 40)
          .filter(x -> r.nextDouble() < 0.85).toArray();
    return t;
  }

  static final int[] BORDER = border();

  private static int[] border() {
    int[] b = new int[41];
    java.util.Arrays.fill(b, 1, b.length, Integer.MAX_VALUE);
    return b;
  }

  static Object[] run() throws InterruptedException {
    return JNITARVO.tarvo(DENSE, null, JNITARVO.FREQUENT, 0, -1, "a", BORDER, -1);
  }
}

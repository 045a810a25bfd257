package tarvo.bench;

import java.nio.file.Path;
import java.util.Arrays;
import tarvo.Algorithm;
import tarvo.JNITARVO;
import tarvo.Miner;
import tarvo.Target;
import tarvo.Transactions;
import tarvo.cli.TransactionFile;

/**
 * The typed API against the raw entry in one JVM, runs alternating so that
 * drift of a noisy machine hits both alike. Modes:
 * <pre>
 * collect FILE SUPP TARGET(s|c|m) REPS   sets, raw and typed median seconds, typed/raw
 * stream  FILE SUPP REPS                 sets, typed sets/s (consumer sums supports),
 *                                        chunk sets/s (sums flat supports)
 * </pre>
 */
public final class TypedBench {
  private TypedBench() {}

  public static void main(String[] args) throws Exception {
    Transactions data = Transactions.read(Path.of(args[1]), TransactionFile.WeightColumn.NONE);
    double supp = Double.parseDouble(args[2]);
    if (args[0].equals("collect")) collect(data, supp, args[3].charAt(0),
        Integer.parseInt(args[4]), Path.of(args[1]));
    else stream(data, supp, Integer.parseInt(args[3]));
  }

  private static void collect(Transactions data, double supp, char t, int reps, Path file)
      throws Exception {
    int target = "scm".indexOf(t);
    int[][] tracts;
    try (java.io.InputStream in = java.nio.file.Files.newInputStream(file)) {
      tracts = TransactionFile.read(in, TransactionFile.WeightColumn.NONE).transactions();
    }
    Miner m = Miner.of(Algorithm.FPGROWTH).target(Target.values()[target]).supportPercent(supp);
    int sets = 0;
    for (int w = 0; w < 2; w++) {   // warm-up of both
      raw(tracts, target, supp);
      sets = m.itemSets(data).size();
    }
    double[] a = new double[reps], b = new double[reps];
    for (int i = 0; i < reps; i++) {
      long t0 = System.nanoTime();
      raw(tracts, target, supp);
      long t1 = System.nanoTime();
      m.itemSets(data).size();
      long t2 = System.nanoTime();
      a[i] = (t1 - t0) / 1e9;
      b[i] = (t2 - t1) / 1e9;
    }
    Arrays.sort(a);
    Arrays.sort(b);
    System.out.printf("%d %.3f %.3f %.3f%n", sets, a[reps / 2], b[reps / 2],
        b[reps / 2] / a[reps / 2]);
  }

  private static int raw(int[][] tracts, int target, double supp) throws InterruptedException {
    Object[] r = JNITARVO.fpgrowth(tracts, null, target, 1, -1, "a", 0, 0, Integer.MIN_VALUE,
        0, 0, null, null, supp, 80, 10);
    return r == null ? 0 : ((int[][]) r[0]).length;
  }

  private static void stream(Transactions data, double supp, int reps) throws Exception {
    Miner m = Miner.of(Algorithm.FPGROWTH).supportPercent(supp);
    double[] a = new double[reps], b = new double[reps];
    long n = 0;
    for (int i = 0; i < reps; i++) {
      long[] s = new long[2];
      long t0 = System.nanoTime();
      m.forEach(data, x -> { s[0]++; s[1] += x.support(); });
      long t1 = System.nanoTime();
      long[] c = new long[2];
      m.forEachChunk(data, Miner.CHUNK, null, (k, items, offs, supps, evals) -> {
        c[0] += k;
        for (int j = 0; j < k; j++) c[1] += supps[j];
      });
      long t2 = System.nanoTime();
      if (s[0] != c[0] || s[1] != c[1]) throw new AssertionError("streams differ");
      n = s[0];
      a[i] = n / ((t1 - t0) / 1e9);
      b[i] = n / ((t2 - t1) / 1e9);
    }
    Arrays.sort(a);
    Arrays.sort(b);
    System.out.printf("%d %.1fM %.1fM%n", n, a[reps / 2] / 1e6, b[reps / 2] / 1e6);
  }
}

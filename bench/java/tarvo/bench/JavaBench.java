package tarvo.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import tarvo.Algorithm;
import tarvo.ItemSet;
import tarvo.JNITARVO;
import tarvo.Miner;
import tarvo.Target;
import tarvo.Transactions;
import tarvo.cli.TransactionFile;

/**
 * Times FP-growth inside one JVM, as a Java program calls it: reads the data
 * once, makes one warm-up call, then the measured calls, and prints "sets
 * median_seconds peak_kib". Every run reads the support of every set. Modes:
 * <pre>
 * raw     the fpgrowth entry, results as Java arrays (the default)
 * typed   the typed API's collected list (Miner.itemSets)
 * list    the same list, only its size read
 * each    the typed API's forEach, one ItemSet per set
 * chunk   the typed API's flat chunks (forEachChunk)
 * prefix  the typed API's chunks with shared prefixes (forEachPrefixChunk)
 * stream  the typed API's Stream (Miner.stream)
 * </pre>
 *
 * <pre>java tarvo.bench.JavaBench FILE SUPP TARGET(s|c|m) REPS [MODE]</pre>
 */
public final class JavaBench {
  private JavaBench() {}

  public static void main(String[] args) throws Exception {
    Path file = Path.of(args[0]);
    double supp = Double.parseDouble(args[1]);
    int target = "scm".indexOf(args[2].charAt(0));
    int reps = Integer.parseInt(args[3]);
    String mode = args.length > 4 ? args[4] : "raw";
    int[][] tracts;
    try (java.io.InputStream in = Files.newInputStream(file)) {
      tracts = TransactionFile.read(in, TransactionFile.WeightColumn.NONE).transactions();
    }
    Transactions data = Transactions.of(tracts);
    Miner m = Miner.of(Algorithm.FPGROWTH).target(Target.values()[target]).supportPercent(supp);
    long sets = mine(mode, tracts, data, m, target, supp);        // warm-up
    double[] times = new double[reps];
    for (int i = 0; i < reps; i++) {
      long t0 = System.nanoTime();
      sets = mine(mode, tracts, data, m, target, supp);
      times[i] = (System.nanoTime() - t0) / 1e9;
    }
    Arrays.sort(times);
    System.out.println(sets + " " + times[reps / 2] + " " + peakKib());
  }

  /** The support sum of a list, in a method of its own as a program would write it (the JIT
   *  compiles it alone, so no ItemSet is allocated for the read). */
  static long sum(java.util.List<ItemSet> l) {
    long s = 0;
    for (ItemSet x : l) s += x.support();
    return s;
  }

  static long sink;   // the support sums, so that no read is optimized away

  /** One call of the mode: the number of sets. */
  static long mine(String mode, int[][] tracts, Transactions data, Miner m, int target,
                   double supp) throws InterruptedException {
    long[] c = new long[2];
    switch (mode) {
      case "raw" -> {
        Object[] r = JNITARVO.fpgrowth(tracts, null, target, 1, -1, "a", 0, 0,
            Integer.MIN_VALUE, 0, 0, null, null, supp, 100, 0);
        if (r != null) {
          int[] s = (int[]) r[1];
          c[0] = s.length;
          for (int x : s) c[1] += x;
        }
      }
      case "typed" -> {
        java.util.List<ItemSet> l = m.itemSets(data);
        c[0] = l.size();
        c[1] = sum(l);
      }
      case "list" -> c[0] = m.itemSets(data).size();
      case "each" -> m.forEach(data, x -> { c[0]++; c[1] += x.support(); });
      case "chunk" -> m.forEachChunk(data, Miner.CHUNK, null, (n, it, o, s, e) -> {
        c[0] += n;
        for (int i = 0; i < n; i++) c[1] += s[i];
      });
      case "prefix" -> m.forEachPrefixChunk(data, Miner.CHUNK, null, (n, z, it, o, s, e) -> {
        c[0] += n;
        for (int i = 0; i < n; i++) c[1] += s[i];
      });
      case "stream" -> {
        try (java.util.stream.Stream<ItemSet> s = m.stream(data)) {
          s.forEach(x -> { c[0]++; c[1] += x.support(); });
        }
      }
      default -> throw new IllegalArgumentException("unknown mode " + mode);
    }
    sink += c[1];
    return c[0];
  }

  private static long peakKib() throws java.io.IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith("VmHWM:")) return Long.parseLong(line.replaceAll("\\D", ""));
    }
    return 0;
  }
}

package tarvo.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import tarvo.Algorithm;
import tarvo.Miner;
import tarvo.Target;
import tarvo.Transactions;
import tarvo.cli.TransactionFile;

/**
 * The typed API against the raw entry in one JVM (see JavaBench for the
 * modes): runs the modes in turn, REPS rounds, so that drift of a noisy
 * machine hits all alike, and prints per mode the sets, the median seconds,
 * the median sets per second and the median of the per-round ratios of the
 * mode's time to the first mode's.
 *
 * <pre>java tarvo.bench.TypedBench FILE SUPP TARGET(s|c|m) REPS MODE,MODE,...</pre>
 */
public final class TypedBench {
  private TypedBench() {}

  public static void main(String[] args) throws Exception {
    Path file = Path.of(args[0]);
    double supp = Double.parseDouble(args[1]);
    int target = "scm".indexOf(args[2].charAt(0));
    int reps = Integer.parseInt(args[3]);
    String[] modes = args[4].split(",");
    int[][] tracts;
    try (java.io.InputStream in = Files.newInputStream(file)) {
      tracts = TransactionFile.read(in, TransactionFile.WeightColumn.NONE).transactions();
    }
    Transactions data = Transactions.of(tracts);
    Miner m = Miner.of(Algorithm.FPGROWTH).target(Target.values()[target]).supportPercent(supp);
    long[] sets = new long[modes.length];
    for (int k = 0; k < modes.length; k++)   // warm-up of all
      sets[k] = JavaBench.mine(modes[k], tracts, data, m, target, supp);
    double[][] t = new double[modes.length][reps], q = new double[modes.length][reps];
    for (int i = 0; i < reps; i++) {
      for (int k = 0; k < modes.length; k++) {
        long t0 = System.nanoTime();
        sets[k] = JavaBench.mine(modes[k], tracts, data, m, target, supp);
        t[k][i] = (System.nanoTime() - t0) / 1e9;
      }
      for (int k = 0; k < modes.length; k++) q[k][i] = t[k][i] / t[0][i];
    }
    for (int k = 0; k < modes.length; k++) {
      double[] a = t[k].clone(), b = q[k].clone();
      Arrays.sort(a);
      Arrays.sort(b);
      System.out.printf("%-7s %10d %9.3f %8.1fM/s %7.3f%n", modes[k], sets[k], a[reps / 2],
          sets[k] / a[reps / 2] / 1e6, b[reps / 2]);
    }
  }
}

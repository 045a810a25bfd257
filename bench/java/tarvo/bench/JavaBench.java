package tarvo.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import tarvo.JNITARVO;
import tarvo.cli.TransactionFile;

/**
 * Times the fpgrowth entry inside one JVM, as a Java program calls it:
 * reads the data once, makes one warm-up call, then the measured calls, and
 * prints "sets median_seconds peak_kib". Results are built as Java arrays
 * (item sets with their absolute supports).
 *
 * <pre>java tarvo.bench.JavaBench FILE SUPP TARGET(s|c|m) REPS</pre>
 */
public final class JavaBench {
  private JavaBench() {}

  public static void main(String[] args) throws Exception {
    Path file = Path.of(args[0]);
    double supp = Double.parseDouble(args[1]);
    int target = "scm".indexOf(args[2].charAt(0));
    int reps = Integer.parseInt(args[3]);
    int[][] tracts;
    try (java.io.InputStream in = Files.newInputStream(file)) {
      tracts = TransactionFile.read(in, TransactionFile.WeightColumn.NONE).transactions();
    }
    int sets = mine(tracts, target, supp);        // warm-up
    double[] times = new double[reps];
    for (int i = 0; i < reps; i++) {
      long t0 = System.nanoTime();
      sets = mine(tracts, target, supp);
      times[i] = (System.nanoTime() - t0) / 1e9;
    }
    Arrays.sort(times);
    System.out.println(sets + " " + times[reps / 2] + " " + peakKib());
  }

  private static int mine(int[][] tracts, int target, double supp) throws InterruptedException {
    Object[] r = JNITARVO.fpgrowth(tracts, null, target, 1, -1, "a", 0, 0, Integer.MIN_VALUE,
        0, 0, null, null, supp, 100, 0);
    return r == null ? 0 : ((int[][]) r[0]).length;
  }

  private static long peakKib() throws java.io.IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith("VmHWM:")) return Long.parseLong(line.replaceAll("\\D", ""));
    }
    return 0;
  }
}

package tarvo.bench;

import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import tarvo.JNITARVO;
import tarvo.cli.TransactionFile;
import velune.JNIVelune;

/**
 * How long a running call takes to return after an abort: every entry on
 * every data set and target given, aborted after each of the delays; calls
 * that end before the abort do not count. Prints one row per entry and
 * target with the number of aborted calls and the median and worst time
 * from the abort to the return (ms).
 *
 * <pre>java tarvo.bench.AbortLatency DELAYS_MS FILE:SUPP[:TARGETS] ...</pre>
 * TARGETS: letters s c m g r (default scmr); DELAYS_MS comma-separated.
 */
public final class AbortLatency {
  private AbortLatency() {}

  interface Call { Object run() throws Exception; }

  static final String[] ENTRIES = {"tarvo", "xtarvo", "fpgrowth/0", "fpgrowth/2", "fpgrowth/3",
                                   "fpgrowth/4", "fpgrowthToFile", "arules", "sam", "relim",
                                   "jim", "accretion", "eclat/0", "eclat/3", "eclat/7"};

  static int target(char c) { return "scmgr".indexOf(c) < 0 ? -1 : new int[] {0, 1, 2, 4, 8}["scmgr".indexOf(c)]; }

  static Call call(String entry, int[][] t, int[] w, int target, double supp, Path out) {
    switch (entry) {
      case "tarvo":
        return target == 8 ? null : () -> JNITARVO.tarvo(t, w, target, 1, -1, "a", null, supp);
      case "xtarvo":
        return target == 8 ? null : () -> JNITARVO.xtarvo(t, w, target, 1, -1, "a", 1, 0, null, supp, 10);
      case "fpgrowthToFile":
        return () -> JNITARVO.fpgrowthToFile(t, w, target, 1, -1, 0, 0, Integer.MIN_VALUE, 0, 0,
            null, null, supp, 80, 10, out.toString(), null, 0, null, null, null, null, null);
      case "eclat/0": case "eclat/3": case "eclat/7": {
        int algo = entry.charAt(entry.length() - 1) - '0';
        return () -> JNITARVO.eclat(t, w, target, 1, -1, "a", 0, 0, Integer.MIN_VALUE, algo, 0,
                                    null, null, supp, 80, 10);
      }
      case "sam":
        return target > 2 ? null : () -> JNITARVO.sam(t, w, target, 1, -1, "a", 0, 0, 0, null, supp, 10);
      case "relim":
        return target > 2 ? null : () -> JNITARVO.relim(t, w, target, 1, -1, "a", 0, 0, 0, null, supp, 10);
      case "jim":
        return target > 2 ? null : () -> JNITARVO.jim(t, w, target, 1, -1, "a", 0, JNITARVO.SIM_JACCARD,
                                                      null, 0, 0, null, supp, 10, 10);
      case "accretion":
        return target != 2 ? null : () -> JNITARVO.accretion(t, w, 1, -1, "a", JNITARVO.CHI2PVAL, 2, 0,
                                                             null, supp, 1);
      case "arules":
        return target != 8 ? null : () -> JNITARVO.arules(t, w, 1, 0, "a", 0, 0, null, supp, 80, 10);
      default: {
        int algo = entry.charAt(entry.length() - 1) - '0';
        return () -> JNITARVO.fpgrowth(t, w, target, 1, -1, "a", 0, 0, Integer.MIN_VALUE, algo, 0,
                                       null, null, supp, 80, 10);
      }
    }
  }

  public static void main(String[] args) throws Exception {
    List<Long> delays = new ArrayList<>();
    for (String d : args[0].split(",")) delays.add(Long.parseLong(d));
    Path out = Files.createTempFile("abortlat", ".txt");
    Map<String, List<Double>> lat = new LinkedHashMap<>();
    Map<String, Double> worstCell = new LinkedHashMap<>();
    Map<String, String> worstWhere = new LinkedHashMap<>();
    for (int a = 1; a < args.length; a++) {
      String[] cell = args[a].split(":");
      TransactionFile data;
      try (InputStream in = Files.newInputStream(Path.of(cell[0]))) {
        data = TransactionFile.read(in, TransactionFile.WeightColumn.NONE);
      }
      int[][] t = data.transactions();
      double supp = Double.parseDouble(cell[1]);
      String targets = cell.length > 2 ? cell[2] : "scmr";
      for (char tc : targets.toCharArray()) {
        for (String entry : ENTRIES) {
          Call c = call(entry, t, null, target(tc), supp, out);
          if (c == null) continue;
          String key = entry + " " + tc;
          for (long d : delays) {
            long[] end = new long[1];
            Thread th = new Thread(() -> {
              try { c.run(); } catch (Throwable e) { /* user abort expected */ }
              end[0] = System.nanoTime();
            });
            th.start();
            Thread.sleep(d);
            long t0 = System.nanoTime();
            JNIVelune.abort(1);
            th.join();
            JNIVelune.abort(0);
            if (end[0] <= t0) continue;             // ended before the abort
            double ms = (end[0] - t0) / 1e6;
            lat.computeIfAbsent(key, k -> new ArrayList<>()).add(ms);
            if (ms > worstCell.getOrDefault(key, -1.0)) {
              worstCell.put(key, ms);
              worstWhere.put(key, Path.of(cell[0]).getFileName() + " " + cell[1] + " after " + d + " ms");
            }
          }
        }
      }
    }
    Files.deleteIfExists(out);
    System.out.printf("%-16s %-6s %7s %9s %9s  %s%n", "entry", "target", "aborts", "median_ms",
                      "worst_ms", "worst at");
    for (Map.Entry<String, List<Double>> e : lat.entrySet()) {
      List<Double> l = new ArrayList<>(e.getValue());
      l.sort(null);
      String[] k = e.getKey().split(" ");
      System.out.printf(Locale.ROOT, "%-16s %-6s %7d %9.1f %9.1f  %s%n", k[0], k[1], l.size(),
                        l.get(l.size() / 2), l.get(l.size() - 1), worstWhere.get(e.getKey()));
    }
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;
import static tarvo.JNITARVO.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import velune.JNIVelune;

/**
 * fpgrowthThreads and fpgrowthThreadsToFile: the same results as fpgrowth
 * and fpgrowthToFile (as sets: the threads mine with the complex variant,
 * whose item and set order may differ from the chosen one's), the same
 * argument checks, and an abort that stops every worker.
 */
class ParallelTest {
  @TempDir Path dir;

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }

  /** the lines of a file, the items of each sorted, the lines sorted */
  static List<String> lines(Path p) throws Exception {
    String s = Files.readString(p);
    List<String> l = new ArrayList<>();
    if (s.isEmpty()) return l;
    for (String line : s.split("\n")) {
      int k = line.indexOf(" (");
      String[] items = line.substring(0, k).split(" <- | ");
      Arrays.sort(items);
      l.add(String.join(" ", items) + line.substring(k));
    }
    Collections.sort(l);
    return l;
  }

  @Test
  void resultsEqualTheSingleThreadedEntries() throws Exception {
    Path one = dir.resolve("one.txt"), many = dir.resolve("many.txt");
    for (long seed = 1; seed <= 80; seed++) {
      Random r = new Random(seed);
      Reference.Data d = Reference.Data.random(seed, 4 + r.nextInt(9), 10 + r.nextInt(20),
          r.nextBoolean(), false);
      int target = new int[] {FREQUENT, CLOSED, MAXIMAL, GENERATORS, RULES}[(int) (seed % 5)];
      boolean rules = target == RULES;
      double supp = r.nextBoolean() ? 5 + 40 * r.nextDouble() : -1 - r.nextInt(3);
      int zmin = rules ? 1 : r.nextInt(3), algo = r.nextInt(5);
      int threads = new int[] {0, 2, 3, 8}[r.nextInt(4)];
      String report = rules ? "abh" : "aQ", ctx = "seed " + seed + " threads " + threads + " " + d;
      Object[] want = fpgrowth(d.tracts, d.wgts, target, zmin, -1, report, 0, 0, 0, algo, 0,
          null, null, supp, 60, 0);
      Object[] got = fpgrowthThreads(d.tracts, d.wgts, target, zmin, -1, report, 0, 0, 0, algo,
          0, null, null, supp, 60, 0, threads);
      if (rules) Results.assertSame(Results.rules(want), Results.rules(got), ctx);
      else Results.assertSame(Results.isets(want, 0), Results.isets(got, 0), ctx);
      long n1 = fpgrowthToFile(d.tracts, d.wgts, target, zmin, -1, 0, 0, 0, algo, 0, null, null,
          supp, 60, 0, one.toString(), null, 0, null, null, null, null, null);
      long n2 = fpgrowthThreadsToFile(d.tracts, d.wgts, target, zmin, -1, 0, 0, 0, algo, 0, null,
          null, supp, 60, 0, threads, many.toString(), null, 0, null, null, null, null, null);
      assertEquals(n1, n2, ctx);
      assertEquals(lines(one), lines(many), ctx);
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void argumentErrorsAsForFpgrowth() {
    int[][] t = { {1, 2}, {2} };
    IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
        () -> fpgrowthThreads(t, null, FREQUENT, 0, -1, "a", 0, 0, 0, 99, 0, null, null, 10, 80,
            0, 4));
    assertEquals("invalid FP-growth algorithm variant", e.getMessage());
    e = assertThrows(IllegalArgumentException.class,
        () -> fpgrowthThreadsToFile(t, null, 77, 0, -1, 0, 0, 0, 0, 0, null, null, 10, 80, 0, 4,
            dir.resolve("x").toString(), null, 0, null, null, null, null, null));
    assertEquals("invalid target type", e.getMessage());
    assertThrows(NullPointerException.class,
        () -> fpgrowthThreads(null, null, FREQUENT, 0, -1, "a", 0, 0, 0, 0, 0, null, null, 10, 80,
            0, 4));
  }

  @Test
  void abortFromAnotherThreadStopsEveryWorker() throws Exception {
    Thread stopper = new Thread(() -> {
      try { Thread.sleep(300); } catch (InterruptedException e) { return; }
      JNIVelune.abort(1);
    });
    long start = System.nanoTime();
    stopper.start();
    InterruptedException e = assertThrows(InterruptedException.class,
        () -> fpgrowthThreads(LongCall.DENSE, null, FREQUENT, 0, -1, "a", 0, 0, 0, 0, 0,
            LongCall.BORDER, null, -1, 80, 0, 4));
    long ms = (System.nanoTime() - start) / 1_000_000;
    stopper.join();
    assertEquals("user abort", e.getMessage());
    assertTrue(ms < 5000, "stopped only after " + ms + " ms");
    assertEquals(0, TestHooks.live());
  }
}

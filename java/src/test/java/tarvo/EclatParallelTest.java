package tarvo;

import static org.junit.jupiter.api.Assertions.*;
import static tarvo.JNITARVO.*;

import java.nio.file.Path;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import velune.JNIVelune;

/**
 * eclatThreads and eclatThreadsToFile: the same results as eclat and
 * eclatToFile for every variant and target (as sets; lines of a file with
 * their items sorted), the same argument checks, the typed API's threads,
 * and an abort that stops every worker.
 */
class EclatParallelTest {
  @TempDir Path dir;

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }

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
      int zmin = rules ? 1 : r.nextInt(3), algo = r.nextInt(ECL_DIFFS + 1);
      int mode = new int[] {0, HORZ, VERT, NOPACK}[r.nextInt(4)];
      int threads = new int[] {0, 2, 3, 8}[r.nextInt(4)];
      String report = rules ? "abh" : "aQ";
      String ctx = "seed " + seed + " algo " + algo + " mode " + mode + " threads " + threads
          + " " + d;
      Object[] want = eclat(d.tracts, d.wgts, target, zmin, -1, report, 0, 0, 0, algo, mode,
          null, null, supp, 60, 0);
      Object[] got = eclatThreads(d.tracts, d.wgts, target, zmin, -1, report, 0, 0, 0, algo,
          mode, null, null, supp, 60, 0, threads);
      if (rules) Results.assertSame(Results.rules(want), Results.rules(got), ctx);
      else Results.assertSame(Results.isets(want, 0), Results.isets(got, 0), ctx);
      long n1 = eclatToFile(d.tracts, d.wgts, target, zmin, -1, 0, 0, 0, algo, mode, null, null,
          supp, 60, 0, one.toString(), null, 0, null, null, null, null, null);
      long n2 = eclatThreadsToFile(d.tracts, d.wgts, target, zmin, -1, 0, 0, 0, algo, mode, null,
          null, supp, 60, 0, threads, many.toString(), null, 0, null, null, null, null, null);
      assertEquals(n1, n2, ctx);
      assertEquals(ParallelTest.lines(one), ParallelTest.lines(many), ctx);
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void typedMinerPassesTheThreads() throws Exception {
    Reference.Data d = Reference.Data.random(7, 10, 40, true, false);
    Transactions t = Transactions.of(d.tracts);
    for (Target target : new Target[] {Target.FREQUENT, Target.CLOSED, Target.MAXIMAL}) {
      Object[] want = eclat(d.tracts, null, target.code, 1, -1, "a", 0, 0, 0, ECL_AUTO, 0, null,
          null, 10, 80, 0);
      Miner m = Miner.of(Algorithm.ECLAT).target(target).supportPercent(10).threads(4);
      assertEquals(Results.isets(want, 0).size(), m.itemSets(t).size(), target.toString());
    }
  }

  @Test
  void argumentErrorsAsForEclat() {
    int[][] t = { {1, 2}, {2} };
    IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
        () -> eclatThreads(t, null, FREQUENT, 0, -1, "a", 0, 0, 0, 99, 0, null, null, 10, 80,
            0, 4));
    assertEquals("invalid Eclat algorithm variant", e.getMessage());
    e = assertThrows(IllegalArgumentException.class,
        () -> eclatThreadsToFile(t, null, 77, 0, -1, 0, 0, 0, 0, 0, null, null, 10, 80, 0, 4,
            dir.resolve("x").toString(), null, 0, null, null, null, null, null));
    assertEquals("invalid target type", e.getMessage());
    assertThrows(NullPointerException.class,
        () -> eclatThreads(null, null, FREQUENT, 0, -1, "a", 0, 0, 0, 0, 0, null, null, 10, 80,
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
        () -> eclatThreads(LongCall.DENSE, null, FREQUENT, 0, -1, "a", 0, 0, 0, ECL_LISTS, 0,
            LongCall.BORDER, null, -1, 80, 0, 4));
    long ms = (System.nanoTime() - start) / 1_000_000;
    stopper.join();
    assertEquals("user abort", e.getMessage());
    assertTrue(ms < 5000, "stopped only after " + ms + " ms");
    assertEquals(0, TestHooks.live());
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;
import velune.JNIVelune;

/**
 * The eclat and eclatToFile entries: argument checks in their order, every
 * variant and mode flag against the reference, the closed/maximal checks
 * on other targets, the file output, abort and allocation failures.
 */
class EclatTest {
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3} };

  @TempDir Path dir;

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }

  static Object[] ecl(int[][] t, int target, double conf, int zmin, int zmax,
                      int eval, int agg, int algo) throws Exception {
    return JNITARVO.eclat(t, null, target, zmin, zmax, "a", eval, agg, 0, algo,
                          0, null, null, 10, conf, 0);
  }

  interface Call { Object run() throws Exception; }

  record Check(String name, Call call, Class<? extends Throwable> type, String msg) {}

  static Check iae(String name, String msg, Call c) {
    return new Check(name, c, IllegalArgumentException.class, msg);
  }

  static long toFile(int[][] t, int target, int algo) throws Exception {
    return JNITARVO.eclatToFile(t, null, target, 0, -1, 0, 0, 0, algo, 0, null, null, 10, 50,
        0, null, null, 0, null, null, null, null, null);
  }

  @TestFactory
  Stream<DynamicTest> argumentChecks() {
    return Stream.of(
      new Check("tracts null beats all", () -> ecl(null, 3, -1, -1, -1, -1, -1, -1),
                NullPointerException.class, "tracts"),
      iae("target 16", "invalid target type", () -> ecl(T, 16, -1, -1, 0, 0, 0, 9)),
      iae("conf -1", "invalid confidence", () -> ecl(T, 8, -1, -1, 0, 0, 0, 9)),
      iae("conf NaN", "invalid confidence", () -> ecl(T, 8, Double.NaN, 0, 0, 0, 0, 0)),
      iae("zmin", "zmin must be >= 0", () -> ecl(T, 0, 50, -1, 0, 99, 9, 9)),
      iae("zmax", "zmax must be >= zmin", () -> ecl(T, 0, 50, 2, 1, 99, 9, 9)),
      iae("eval", "invalid evaluation measure", () -> ecl(T, 0, 50, 0, -1, 24, 9, 9)),
      iae("agg", "invalid aggregation mode", () -> ecl(T, 0, 50, 0, -1, 0, 4, 9)),
      iae("algo 9", "invalid Eclat algorithm variant", () -> ecl(T, 0, 50, 0, -1, 0, 0, 9)),
      iae("algo -1", "invalid Eclat algorithm variant", () -> ecl(T, 0, 50, 0, -1, 0, 0, -1)),
      new Check("toFile tracts null", () -> toFile(null, 0, 0), NullPointerException.class,
                "tracts"),
      iae("toFile algo 9", "invalid Eclat algorithm variant", () -> toFile(T, 0, 9)),
      iae("toFile target 3", "invalid target type", () -> toFile(T, 3, 0))
    ).map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      Throwable e = assertThrows(c.type(), () -> c.call().run());
      assertEquals(c.msg(), e.getMessage());
      assertEquals(0, TestHooks.live(), "native memory left allocated");
    }));
  }

  /** Every variant (0: the automatic choice) with random mode flags, the
   *  closed/maximal check flags included, for item sets and rules. */
  @Test
  void everyVariantAgreesWithTheReference() throws Exception {
    for (long seed = 1; seed <= 60; seed++) {
      Random r = new Random(seed * 6007);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Reference ref = new Reference(d);
      for (int target : AgreementTest.TARGETS) {
        AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
        List<Reference.ISet> want = ref.mine(target, p.supp, p.zmin, p.zmax, p.border);
        for (int algo = 0; algo <= 8; algo++) {
          int mode = r.nextInt(64);
          String ctx = "seed " + seed + " target " + target + " algo " + algo + " mode " + mode
              + " " + p + "\n  data " + d;
          Object[] res = JNITARVO.eclat(d.tracts, d.wgts, target, p.zmin, p.zmax,
              AgreementTest.ISET_REPORT, 0, 0, 0, algo, mode, p.border, null, p.supp, 100, 0);
          AgreementTest.compare(want, res, AgreementTest.isets(res, ref, false, ctx), ctx);
        }
      }
      AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
      int zmin = Math.max(1, p.zmin), zmax = p.zmax < 0 ? -1 : Math.max(zmin, p.zmax);
      double conf = 100 * r.nextDouble();
      List<Reference.Rule> want = ref.rules(p.supp, conf, zmin,
          zmax < 0 ? Integer.MAX_VALUE : zmax, false);
      int algo = r.nextInt(9);
      Object[] res = JNITARVO.eclat(d.tracts, d.wgts, JNITARVO.RULES, zmin, zmax,
          AgreementTest.RULE_REPORT, 0, 0, 0, algo, r.nextInt(64), null, null, p.supp, conf, 0);
      String ctx = "rules seed " + seed + " algo " + algo;
      if (res == null) assertEquals(List.of(), want, ctx);
      else Results.assertSame(want, AgreementTest.rules(res, ref.total, ctx), ctx);
    }
    assertEquals(0, TestHooks.live());
  }

  /** The check flags act only for closed and maximal sets. */
  @Test
  void checkFlagsLeaveFrequentSetsAlone() throws Exception {
    int[][] t = { {1, 2}, {1} };
    for (int algo = 0; algo <= 8; algo++) {
      Object[] res = JNITARVO.eclat(t, null, JNITARVO.FREQUENT, 1, -1, "a", 0, 0, 0, algo,
          JNITARVO.HORZ | JNITARVO.VERT, null, null, -1, 100, 0);
      assertEquals(3, ((int[][]) res[0]).length, "algo " + algo);
      res = JNITARVO.eclat(t, null, JNITARVO.MAXIMAL, 1, -1, "a", 0, 0, 0, algo,
          JNITARVO.HORZ, null, null, -1, 100, 0);
      assertEquals(1, ((int[][]) res[0]).length, "algo " + algo);
    }
  }

  @Test
  void fileOutputHoldsTheSetsOfTheArrays() throws Exception {
    Random r = new Random(3);
    int[][] t = new int[200][];
    for (int i = 0; i < t.length; i++)
      t[i] = java.util.stream.IntStream.range(0, 12).filter(x -> r.nextDouble() < 0.4).toArray();
    for (int algo : new int[] {0, 2, 7}) {
      for (int target : new int[] {0, 1, 2, 8}) {
        Path f = dir.resolve("out" + algo + "_" + target + ".txt");
        long n = JNITARVO.eclatToFile(t, null, target, 1, -1, 0, 0, 0, algo, 0, null, null,
            5, 60, 0, f.toString(), null, 0, null, null, null, null, null);
        Object[] res = JNITARVO.eclat(t, null, target, 1, -1, "a", 0, 0, 0, algo, 0, null,
            null, 5, 60, 0);
        int want = target == 8 ? ((int[]) res[0]).length : ((int[][]) res[0]).length;
        assertEquals(want, n, "algo " + algo + " target " + target);
        assertEquals(want, Files.readAllLines(f).size());
      }
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void abortFromAnotherThreadStopsEveryVariant() throws Exception {
    for (int algo : new int[] {0, 2, 7, 8}) {
      Thread stopper = new Thread(() -> {
        try { Thread.sleep(100); } catch (InterruptedException e) { return; }
        JNIVelune.abort(1);
      });
      long start = System.nanoTime();
      stopper.start();
      InterruptedException e = assertThrows(InterruptedException.class,
          () -> JNITARVO.eclat(LongCall.DENSE, null, JNITARVO.FREQUENT, 0, -1, "a", 0, 0, 0,
              algo, 0, LongCall.BORDER, null, -1, 100, 0));
      long ms = (System.nanoTime() - start) / 1_000_000;
      stopper.join();
      assertEquals("user abort", e.getMessage());
      assertTrue(ms < 5000, "algo " + algo + " stopped only after " + ms + " ms");
      assertEquals(0, TestHooks.live());
    }
  }

  @Test
  void everyAllocationFailureIsReported() throws Exception {
    Reference.Data d = Reference.Data.random(7, 7, 14, true, true);
    for (int algo = 0; algo <= 8; algo++)
      for (int target : new int[] {0, 1, 2, 8}) {
        int a = algo, tg = target;
        Call c = () -> JNITARVO.eclat(d.tracts, d.wgts, tg, 1, -1, "a", 0, 0, 0, a,
            a == 2 ? JNITARVO.VERT : 0, new int[] {0, 0, 3}, null, 20, 50, 0);
        Object want = c.run();
        assertNotNull(want);
        for (long n = 1; ; n++) {
          TestHooks.failAt(n);
          OutOfMemoryError oom = null;
          try { c.run(); } catch (OutOfMemoryError e) { oom = e; }
          boolean injected = TestHooks.failed();
          TestHooks.failAt(0);
          assertEquals(0, TestHooks.live(), "algo " + a + " failure " + n + ": memory left");
          if (!injected) break;
          if (oom != null) assertEquals("not enough memory", oom.getMessage());
        }
      }
  }
}

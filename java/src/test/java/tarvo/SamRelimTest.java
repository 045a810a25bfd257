package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * The SaM, RElim and fault-tolerant entries: agreement with the reference
 * for every variant and flag, fault-tolerant supports on a worked example,
 * argument checks, file output and allocation failures.
 */
class SamRelimTest {
  static final int SEEDS = 120;
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3} };

  @TempDir Path dir;

  static Object[] ft(Reference.Data d, int target, int zmin, int zmax, String report, int algo,
                     int tnorm, int[] items, double[] pens, double supp, double wsupp,
                     double limit, double pen) throws Exception {
    return JNITARVO.faulttol(d.tracts, d.wgts, target, zmin, zmax, report, 0, algo, tnorm, 0,
        null, items, pens, supp, wsupp, limit, pen, 0);
  }

  @Test
  void itemSetsAgreeWithReference() throws Exception {
    for (long seed = 1; seed <= SEEDS; seed++) {
      Random r = new Random(seed * 104729);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Reference ref = new Reference(d);
      for (int target = 0; target <= 2; target++) {
        AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
        String ctx = "seed " + seed + " target " + target + " " + p + "\n  data " + d;
        List<Reference.ISet> want = ref.mine(target, p.supp, p.zmin, p.zmax, p.border);
        int algo = r.nextInt(5), mode = r.nextInt(4);
        Object[] res = JNITARVO.sam(d.tracts, d.wgts, target, p.zmin, p.zmax, "a", 0, algo,
                                    mode, p.border, p.supp, 0);
        AgreementTest.compare(want, res, res == null ? List.of() : Results.isets(res, 0),
                              "sam algo " + algo + " mode " + mode + " " + ctx);
        algo = r.nextInt(2);
        res = JNITARVO.relim(d.tracts, d.wgts, target, p.zmin, p.zmax, "a", 0, algo, mode,
                             p.border, p.supp, 0);
        AgreementTest.compare(want, res, res == null ? List.of() : Results.isets(res, 0),
                              "relim algo " + algo + " mode " + mode + " " + ctx);
        // without penalties fault-tolerant mining is exact mining
        res = JNITARVO.faulttol(d.tracts, d.wgts, target, p.zmin, p.zmax, "a", 0, algo,
                                r.nextInt(5), mode, p.border, null, null, p.supp, 0, 0, 0, 0);
        AgreementTest.compare(want, res, res == null ? List.of() : Results.isets(res, 0),
                              "faulttol algo " + algo + " " + ctx);
      }
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void faultTolerantSupports() throws Exception {
    // {1, 2, 3} (2), {1, 2} (1), {2, 3}, {1, 3}: the set {1, 2, 3} is in 2
    // transactions and lacks one item in each of the other three
    Reference.Data d = new Reference.Data();
    d.tracts = T;
    d.wgts = new int[] { 2, 1, 1, 1 };
    int[] items = { 1, 2, 3 };
    double[] pens = { 0.5, 0.25, 0.8 };
    // minimum: {1,2} lacks 3 (0.8), {2,3} lacks 1 (0.5), {1,3} lacks 2 (0.25)
    Object[] res = ft(d, 0, 3, 3, "aw", JNITARVO.FT_SAM, JNITARVO.T_MIN, items, pens,
                      -1, 0, 0, 0);
    assertEquals(2, ((int[]) res[1])[0]);
    assertEquals(2 + 0.8 + 0.5 + 0.25, ((double[]) res[2])[0], 1e-12);
    for (int algo : new int[] { JNITARVO.FT_SAM, JNITARVO.FT_RELIM }) {
      // a limit of 0.3 drops the factor 0.25; a weighted minimum of 3.4
      // then drops the set
      res = ft(d, 0, 3, 3, "aw", algo, JNITARVO.T_PROD, items, pens, -1, 0, 0.3, 0);
      assertEquals(3.3, ((double[]) res[2])[0], 1e-12, "algo " + algo);
      res = ft(d, 0, 3, 3, "aw", algo, JNITARVO.T_PROD, items, pens, -1, -3.4, 0.3, 0);
      assertEquals(0, ((int[][]) res[0]).length, "algo " + algo);
      // the default penalty applies to the items not in the table
      res = ft(d, 0, 3, 3, "aw", algo, JNITARVO.T_MIN, new int[] { 2 }, new double[] { 0.25 },
               -1, 0, 0, 1);
      assertEquals(2 + 1 + 1 + 0.25, ((double[]) res[2])[0], 1e-12, "algo " + algo);
    }
  }

  @Test
  void faultTolerantSamAndRelimAgree() throws Exception {
    for (long seed = 1; seed <= SEEDS; seed++) {
      Random r = new Random(seed * 31337);
      Reference.Data d = AgreementTest.data(seed, r, false);
      int[] items = Arrays.stream(d.tracts).flatMapToInt(Arrays::stream).distinct().toArray();
      double[] pens = new double[items.length];
      for (int i = 0; i < pens.length; i++) pens[i] = r.nextInt(3) == 0 ? 0 : 0.2 + 0.8 * r.nextDouble();
      int target = r.nextInt(3), tnorm = r.nextInt(5);
      double limit = r.nextBoolean() ? 0 : 0.5 * r.nextDouble(), wsupp = 30 * r.nextDouble();
      String ctx = "seed " + seed + " target " + target + " tnorm " + tnorm + " limit " + limit;
      Object[] a = ft(d, target, 0, -1, "a", 0, tnorm, items, pens, -1, wsupp, limit, 0);
      Object[] b = ft(d, target, 0, -1, "a", 1, tnorm, items, pens, -1, wsupp, limit, 0);
      assertEquals(a == null, b == null, ctx);
      if (a != null) Results.assertSame(Results.isets(a, 0), Results.isets(b, 0), ctx);
    }
  }

  interface Call { Object run() throws Exception; }

  record Case(String name, String msg, Call call) {}

  static Object sam(int target, int zmin, int zmax, int eval, int algo) throws Exception {
    return JNITARVO.sam(T, null, target, zmin, zmax, "a", eval, algo, 0, null, 10, 0);
  }
  static Object relim(int target, int zmin, int zmax, int eval, int algo) throws Exception {
    return JNITARVO.relim(T, null, target, zmin, zmax, "a", eval, algo, 0, null, 10, 0);
  }
  static Object ftc(int target, int eval, int algo, int tnorm, double limit, double pen,
                    int[] items, double[] pens) throws Exception {
    return JNITARVO.faulttol(T, null, target, 0, -1, "a", eval, algo, tnorm, 0, null, items,
                             pens, 10, 10, limit, pen, 0);
  }

  @TestFactory
  Stream<DynamicTest> argumentChecks() {
    int[] one = { 1 };
    double[] half = { 0.5 };
    return Stream.of(
      new Case("sam target 4", "invalid target type", () -> sam(4, -1, -5, 5, 9)),
      new Case("sam zmin", "zmin must be >= 0", () -> sam(2, -1, -5, 5, 9)),
      new Case("sam zmax", "zmax must be >= zmin", () -> sam(2, 3, 2, 5, 9)),
      new Case("sam eval 5", "invalid evaluation measure", () -> sam(0, 0, -1, 5, 9)),
      new Case("sam algo 5", "invalid SaM algorithm variant", () -> sam(0, 0, -1, 23, 5)),
      new Case("sam algo -1", "invalid SaM algorithm variant", () -> sam(0, 0, -1, 0, -1)),
      new Case("relim target 8", "invalid target type", () -> relim(8, 0, -1, 0, 0)),
      new Case("relim algo 2", "invalid RElim algorithm variant", () -> relim(1, 0, -1, 23, 2)),
      new Case("faulttol eval", "invalid evaluation measure", () -> ftc(0, 1, 9, 9, -1, 2, one, null)),
      new Case("faulttol algo", "invalid fault-tolerant algorithm", () -> ftc(0, 0, 2, 9, -1, 2, one, null)),
      new Case("faulttol t-norm", "invalid t-norm", () -> ftc(0, 0, 1, 5, -1, 2, one, null)),
      new Case("faulttol limit", "invalid insertion limit", () -> ftc(0, 0, 1, 4, -1, 2, one, null)),
      new Case("faulttol limit NaN", "invalid insertion limit", () -> ftc(0, 0, 1, 4, Double.NaN, 2, one, null)),
      new Case("faulttol penalty", "invalid insertion penalty", () -> ftc(0, 0, 1, 4, 0, 2, one, null)),
      new Case("faulttol table", "items and penalties differ in length",
               () -> ftc(0, 0, 1, 4, 0, 1, one, null)),
      new Case("faulttol table lengths", "items and penalties differ in length",
               () -> ftc(0, 0, 1, 4, 0, 1, new int[2], half)),
      new Case("faulttol table entry", "invalid insertion penalty",
               () -> ftc(0, 0, 1, 4, 0, 1, one, new double[] { 1.5 })),
      new Case("sam tracts null", null, () -> JNITARVO.sam(null, null, 9, -1, -1, "a", 9, 9, 0,
                                                           null, 10, 0)),
      new Case("faulttol tracts null", null, () -> JNITARVO.faulttol(null, null, 9, 0, -1, "a",
          9, 9, 9, 0, null, null, null, 10, 10, -1, 2, 0)),
      new Case("sam ok", "", () -> sam(2, 0, -1, 23, 4)),
      new Case("relim tree ok", "", () -> relim(1, 0, -1, 0, 1)),
      new Case("faulttol ok", "", () -> ftc(1, 23, 1, 4, 1, 1, one, half))
    ).map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      if ("".equals(c.msg())) { assertNotNull(c.call().run()); return; }
      if (c.msg() == null) {
        NullPointerException e = assertThrows(NullPointerException.class, () -> c.call().run());
        assertEquals("tracts", e.getMessage());
        return;
      }
      IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> c.call().run());
      assertEquals(c.msg(), e.getMessage());
      assertEquals(0, TestHooks.live());
    }));
  }

  @Test
  void fileFormsWriteTheSameSets() throws Exception {
    Reference.Data d = Reference.Data.random(11, 8, 30, true, false);
    Path f = dir.resolve("out.txt");
    for (int target = 0; target <= 2; target++) {
      int n = ((int[][]) JNITARVO.sam(d.tracts, d.wgts, target, 1, -1, "a", 0, 0, 0, null, 20, 0)[0]).length;
      assertEquals(n, JNITARVO.samToFile(d.tracts, d.wgts, target, 1, -1, 0, 0, 0, null, 20, 0,
          f.toString(), null, 0, null, null, null, null, null));
      assertEquals(n, Files.readAllLines(f).size());
      assertEquals(n, JNITARVO.relimToFile(d.tracts, d.wgts, target, 1, -1, 0, 1, 0, null, 20, 0,
          f.toString(), null, 0, null, null, null, null, null));
      assertEquals(n, JNITARVO.faulttolToFile(d.tracts, d.wgts, target, 1, -1, 0, 1, 0, 0, null,
          null, null, 20, 0, 0, 0, 0, f.toString(), null, 0, "t\n", null, null, null, " %a %w"));
      List<String> lines = Files.readAllLines(f);
      assertEquals(n + 1, lines.size());
    }
    assertEquals(0, TestHooks.live());
  }

  @TestFactory
  Stream<DynamicTest> abortStopsEveryVariantQuickly() {
    int[][] t = LongCall.DENSE;
    int[] b = LongCall.BORDER;
    List<Call> calls = List.of(
        () -> JNITARVO.sam(t, null, 0, 0, -1, "a", 0, 1, 0x1, b, -1, 0),
        () -> JNITARVO.sam(t, null, 1, 0, -1, "a", 0, 3, 0x3, b, -1, 0),
        () -> JNITARVO.sam(t, null, 0, 0, -1, "a", 0, 4, 0x1, b, -1, 0),
        () -> JNITARVO.relim(t, null, 2, 0, -1, "a", 0, 0, 0x3, b, -1, 0),
        () -> JNITARVO.relim(t, null, 0, 0, -1, "a", 0, 1, 0x1, b, -1, 0),
        () -> JNITARVO.faulttol(t, null, 0, 0, -1, "a", 0, 0, 2, 0x2, b, null, null, -1, -1,
                                0, 0.5, 0),
        () -> JNITARVO.faulttol(t, null, 1, 0, -1, "a", 0, 1, 0, 0x2, b, null, null, -1, -1,
                                0, 0.5, 0));
    return calls.stream().map(c -> DynamicTest.dynamicTest("call " + calls.indexOf(c), () -> {
      Thread stopper = new Thread(() -> {
        try { Thread.sleep(100); } catch (InterruptedException e) { return; }
        velune.JNIVelune.abort(1);
      });
      long start = System.nanoTime();
      stopper.start();
      InterruptedException e = assertThrows(InterruptedException.class, () -> c.run());
      long ms = (System.nanoTime() - start) / 1_000_000;
      stopper.join();
      assertEquals("user abort", e.getMessage());
      assertTrue(ms < 5000, "stopped only after " + ms + " ms");
      assertEquals(0, TestHooks.live());
    }));
  }

  @TestFactory
  Stream<DynamicTest> allocationFailures() {
    Reference.Data d = Reference.Data.random(7, 7, 14, true, false);
    int[] border = { 0, 0, 3 };
    List<Call> calls = new ArrayList<>();
    for (int algo = 0; algo <= 4; algo++) {
      int a = algo;
      calls.add(() -> JNITARVO.sam(d.tracts, d.wgts, a % 3, 1, -1, "a", 0, a, 0, border, 20, 0));
    }
    calls.add(() -> JNITARVO.relim(d.tracts, d.wgts, 1, 1, -1, "a", 0, 0, 0, border, 20, 0));
    calls.add(() -> JNITARVO.relim(d.tracts, d.wgts, 2, 1, -1, "a", 0, 1, 0, border, 20, 0));
    for (int algo = 0; algo <= 1; algo++) {
      int a = algo;
      calls.add(() -> JNITARVO.faulttol(d.tracts, d.wgts, a, 1, -1, "aw", 0, a, 2, 0, null,
          new int[] { 1, 2 }, new double[] { 0.5, 1 }, 20, 25, a * 0.3, 0.7, 0));
    }
    return calls.stream().map(c -> DynamicTest.dynamicTest("call " + calls.indexOf(c), () -> {
      Object want = c.run();
      for (boolean from : new boolean[] { false, true })   // one failure, or all from n on
      for (long n = 1; ; n++) {
        if (from) TestHooks.failFrom(n);
        else TestHooks.failAt(n);
        Object got = null;
        OutOfMemoryError oom = null;
        try {
          got = c.run();
        } catch (OutOfMemoryError e) {
          oom = e;
        }
        boolean injected = TestHooks.failed();
        TestHooks.failAt(0);
        assertEquals(0, TestHooks.live(), "failure " + n + ": memory left");
        if (!injected) break;
        if (oom != null) assertEquals("not enough memory", oom.getMessage());
        else assertTrue(Arrays.deepEquals((Object[]) want, (Object[]) got), "failure " + n);
      }
    }));
  }
}

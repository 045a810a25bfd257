package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.io.TempDir;

/**
 * The apriori and apriacc entries: argument checks in order with their
 * messages, agreement with the reference for every target and mode flag,
 * the expected-support flag of apriacc, and the file companions.
 */
class AprioriTest {
  @TempDir Path dir;

  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3} };

  interface Call { Object run() throws Exception; }

  record Case(String name, Call call, String msg) {}

  static Object apr(int[][] t, int target, double conf, int zmin, int zmax, int eval,
                    int agg, int algo) throws Exception {
    return JNITARVO.apriori(t, null, target, zmin, zmax, "a", eval, agg, 0, algo, 0, null,
                            null, 10, conf, 0);
  }
  static Object acc(int[][] t, int zmin, int zmax, int stat, double siglvl) throws Exception {
    return JNITARVO.apriacc(t, null, zmin, zmax, "a", stat, 0, 0, null, 10, siglvl);
  }
  static Object accFile(int[][] t, int zmin, int zmax, int stat, double siglvl)
      throws Exception {
    return JNITARVO.apriaccToFile(t, null, zmin, zmax, stat, 0, 0, null, 10, siglvl,
        "/nonexistent/never-written", null, 0, null, null, null, null, null);
  }

  // a null message: the call succeeds
  static final Stream<Case> CASES = Stream.of(
    new Case("apriori tracts null beats all", () -> apr(null, 3, -1, -1, -5, 99, 9, 9), "tracts"),
    new Case("apriori target 3", () -> apr(T, 3, -1, -1, -5, 99, 9, 9), "invalid target type"),
    new Case("apriori target 16", () -> apr(T, 16, 50, 0, -1, 0, 0, 0), "invalid target type"),
    new Case("apriori conf", () -> apr(T, 8, 101, -1, -5, 99, 9, 9), "invalid confidence"),
    new Case("apriori zmin", () -> apr(T, 0, 50, -1, -5, 99, 9, 9), "zmin must be >= 0"),
    new Case("apriori zmax", () -> apr(T, 0, 50, 2, 1, 99, 9, 9), "zmax must be >= zmin"),
    new Case("apriori eval 24", () -> apr(T, 0, 50, 0, -1, 24, 9, 9), "invalid evaluation measure"),
    new Case("apriori agg 4", () -> apr(T, 0, 50, 0, -1, 0, 4, 9), "invalid aggregation mode"),
    new Case("apriori algo 2", () -> apr(T, 0, 50, 0, -1, 0, 0, 2), "invalid Apriori algorithm variant"),
    new Case("apriori algo -1", () -> apr(T, 0, 50, 0, -1, 0, 0, -1), "invalid Apriori algorithm variant"),
    new Case("apriori algo 1 rules", () -> apr(T, 8, 50, 1, -1, 23, 3, 1), null),
    new Case("apriori generators", () -> apr(T, 4, 50, 0, 0, 0, 0, 0), null),
    new Case("apriacc tracts null", () -> acc(null, -1, -5, 99, 0), "tracts"),
    new Case("apriacc zmin", () -> acc(T, -1, -5, 99, 0), "zmin must be >= 0"),
    new Case("apriacc zmax", () -> acc(T, 3, 2, 99, 0), "zmax must be >= zmin"),
    new Case("apriacc stat 13", () -> acc(T, 0, -1, 13, 0), "invalid statistic"),
    new Case("apriacc stat 15", () -> acc(T, 0, -1, 15, 1), "invalid statistic"),
    new Case("apriacc stat 23", () -> acc(T, 0, -1, 23, 1), "invalid statistic"),
    new Case("apriacc stat -1", () -> acc(T, 0, -1, -1, 1), "invalid statistic"),
    new Case("apriacc siglvl 0", () -> acc(T, 0, -1, 14, 0), "siglvl must be > 0"),
    new Case("apriacc siglvl NaN", () -> acc(T, 0, -1, 14, Double.NaN), "siglvl must be > 0"),
    new Case("apriacc stat 14", () -> acc(T, 0, -1, 14, 1), null),
    new Case("apriacc stat 0", () -> acc(T, 0, -1, 0, 1), null),
    new Case("apriacc stat 22", () -> acc(T, 0, -1, 22, 5), null),
    new Case("apriaccToFile checks first", () -> accFile(T, 0, -1, 13, 1), "invalid statistic"),
    new Case("aprioriToFile checks first", () -> JNITARVO.aprioriToFile(T, null, 0, 0, -1, 0, 0,
        0, 2, 0, null, null, 10, 50, 0, "/nonexistent/x", null, 0, null, null, null, null, null),
        "invalid Apriori algorithm variant"));

  @TestFactory
  Stream<DynamicTest> argumentChecks() {
    return CASES.map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      if (c.msg() == null) { c.call().run(); return; }
      Class<? extends Throwable> type = c.msg().equals("tracts")
          ? NullPointerException.class : IllegalArgumentException.class;
      Throwable e = assertThrows(type, () -> c.call().run());
      assertEquals(c.msg(), e.getMessage());
    }));
  }

  static final int[] FLAGS = { 0, JNITARVO.NOPERFECT, JNITARVO.NOTATREE, JNITARVO.POSTPRUNE,
                               JNITARVO.NOPERFECT | JNITARVO.NOTATREE | JNITARVO.POSTPRUNE };

  @Test
  void agreesWithReference() throws Exception {
    for (long seed = 1; seed <= 120; seed++) {
      Random r = new Random(seed * 271);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Reference ref = new Reference(d);
      for (int target : new int[] {0, 1, 2, 4}) {
        AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
        int flags = FLAGS[r.nextInt(FLAGS.length)];
        String ctx = "seed " + seed + " target " + target + " flags " + flags + " " + p
            + "\n  data " + d;
        List<Reference.ISet> want = ref.mine(target, p.supp, p.zmin, p.zmax, p.border);
        Object[] res = JNITARVO.apriori(d.tracts, d.wgts, target, p.zmin, p.zmax, "a", 0, 0, 0,
            r.nextInt(2), flags, p.border, null, p.supp, 100, 0);
        AgreementTest.compare(want, res, res == null ? List.of() : Results.isets(res, 0), ctx);
        if (target == JNITARVO.MAXIMAL) {   // apriacc without a test: the maximal sets
          res = JNITARVO.apriacc(d.tracts, d.wgts, p.zmin, p.zmax, "a", 0, 0, 0, p.border,
                                 p.supp, 1);
          AgreementTest.compare(want, res, res == null ? List.of() : Results.isets(res, 0),
                                "apriacc " + ctx);
        }
      }
      AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
      int zmin = Math.max(1, p.zmin), zmax = p.zmax < 0 ? -1 : Math.max(zmin, p.zmax);
      double conf = 100 * r.nextDouble();
      boolean both = r.nextBoolean();
      int flags = FLAGS[r.nextInt(FLAGS.length)] | (both ? JNITARVO.ORIGSUPP : 0);
      String ctx = "seed " + seed + " rules flags " + flags + " conf " + conf + " " + p
          + "\n  data " + d;
      List<Reference.Rule> want = ref.rules(p.supp, conf, zmin,
          zmax < 0 ? Integer.MAX_VALUE : zmax, both);
      Object[] res = JNITARVO.apriori(d.tracts, d.wgts, JNITARVO.RULES, zmin, zmax, "abh",
          0, 0, 0, 0, flags, null, d.appear, p.supp, conf, 0);
      if (res == null) assertEquals(List.of(), want, ctx);
      else Results.assertSame(want, Results.rules(res), ctx);
    }
    assertEquals(0, TestHooks.live());
  }

  /** Two items that occur together far less often than chance: the chi^2
   *  test finds the dependence, unless INVBXS lets only positive
   *  dependence count. */
  @Test
  void expectedSupportFlagOfApriacc() throws Exception {
    int[][] t = new int[40][];
    for (int i = 0; i < 40; i++)
      t[i] = i < 15 ? new int[] {1} : i < 30 ? new int[] {2} : i < 31 ? new int[] {1, 2}
                    : new int[] {3};
    Object[] res = JNITARVO.apriacc(t, null, 0, -1, "a", JNITARVO.CHI2PVAL, 0, 0, null, -1, 1);
    assertEquals(List.of(new Reference.ISet(List.of(1, 2), 1)), Results.isets(res, 0));
    res = JNITARVO.apriacc(t, null, 0, -1, "a", JNITARVO.CHI2PVAL, 0, JNITARVO.INVBXS, null,
                           -1, 1);
    assertEquals(List.of(), Results.isets(res, 0));
  }

  /** Dense data on which Apriori runs for minutes: the abort must stop it
   *  within its counting, not only between levels. */
  @Test
  void abortFromAnotherThreadStopsACountingLevel() throws Exception {
    Random r = new Random(3);
    int[][] t = new int[4000][];
    for (int i = 0; i < t.length; i++)
      t[i] = r.ints(0, 30).distinct().limit(22).toArray();
    Thread stopper = new Thread(() -> {
      try { Thread.sleep(300); } catch (InterruptedException e) { return; }
      velune.JNIVelune.abort(1);
    });
    long start = System.nanoTime();
    stopper.start();
    try {
      InterruptedException e = assertThrows(InterruptedException.class, () -> JNITARVO.apriori(
          t, null, JNITARVO.CLOSED, 0, -1, "a", 0, 0, 0, 0, 0, null, null, 1, 100, 0));
      assertEquals("user abort", e.getMessage());
    } finally {
      stopper.join();
      velune.JNIVelune.abort(0);
    }
    long ms = (System.nanoTime() - start) / 1_000_000;
    assertTrue(ms < 5000, "stopped only after " + ms + " ms");
    assertEquals(0, TestHooks.live());
  }

  @TestFactory
  Stream<DynamicTest> everyAllocationFailure() {
    Reference.Data d = Reference.Data.random(11, 7, 14, true, true);
    Call[] calls = {
      () -> JNITARVO.apriori(d.tracts, d.wgts, 1, 0, -1, "aS", 0, 0, 0, 0, 0, new int[] {0, 0, 3},
                             null, 20, 100, 0),
      () -> JNITARVO.apriori(d.tracts, d.wgts, 8, 1, -1, "abhe", JNITARVO.LIFT, 0, 0, 0,
                             JNITARVO.POSTPRUNE, null, d.appear, 20, 50, 0),
      () -> JNITARVO.apriacc(d.tracts, d.wgts, 0, -1, "ae", JNITARVO.FETPROB, 2, 0, null, 20, 30),
    };
    return Stream.of(0, 1, 2).map(k -> DynamicTest.dynamicTest("call " + k, () -> {
      Object want = calls[k].run();
      for (long n = 1; ; n++) {
        TestHooks.failAt(n);
        Object got = null;
        OutOfMemoryError oom = null;
        try {
          got = calls[k].run();
        } catch (OutOfMemoryError e) {
          oom = e;
        }
        boolean injected = TestHooks.failed();
        TestHooks.failAt(0);
        assertEquals(0, TestHooks.live(), "failure " + n + ": memory left");
        if (!injected) break;
        if (oom != null) assertEquals("not enough memory", oom.getMessage(), "failure " + n);
        else assertTrue(java.util.Arrays.deepEquals((Object[]) want, (Object[]) got),
                        "failure " + n + ": other result");
      }
    }));
  }

  /** The default lines of the item sets of a result with the report "a". */
  static List<String> lines(Object[] res) {
    List<String> l = new java.util.ArrayList<>();
    int[][] sets = (int[][]) res[0];
    int[] a = (int[]) res[1];
    for (int i = 0; i < sets.length; i++) {
      StringBuilder b = new StringBuilder();
      for (int k = 0; k < sets[i].length; k++) b.append(k > 0 ? " " : "").append(sets[i][k]);
      l.add(b + " (" + a[i] + ")");
    }
    return l;
  }

  @Test
  void fileCompanionsWriteWhatTheArraysHold() throws Exception {
    Reference.Data d = Reference.Data.random(5, 8, 40, true, false);
    Path f = dir.resolve("sets.txt");
    Object[] res = JNITARVO.apriori(d.tracts, d.wgts, JNITARVO.CLOSED, 1, -1, "a", 0, 0, 0, 0, 0,
                                    null, null, -2, 100, 0);
    long n = JNITARVO.aprioriToFile(d.tracts, d.wgts, JNITARVO.CLOSED, 1, -1, 0, 0, 0, 0, 0,
                                    null, null, -2, 100, 0, f.toString(), null, 0, null, null,
                                    null, null, null);
    assertEquals(lines(res), Files.readAllLines(f));
    assertEquals(((int[][]) res[0]).length, n);
    res = JNITARVO.apriacc(d.tracts, d.wgts, 0, -1, "a", JNITARVO.FETPROB, 2, 0, null, -2, 20);
    n = JNITARVO.apriaccToFile(d.tracts, d.wgts, 0, -1, JNITARVO.FETPROB, 2, 0, null, -2, 20,
                               f.toString(), null, 0, null, null, null, null, null);
    assertEquals(lines(res), Files.readAllLines(f));
    assertEquals(((int[][]) res[0]).length, n);
    assertEquals(0, TestHooks.live());
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import velune.JNIVelune;

/** The jim and accretion entries: checks, results, file output, allocation failures. */
class JimAccretionTest {
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3}, {1, 2}, {4} };

  interface Call { Object run() throws Exception; }

  record Case(String name, Call call, String msg) {}

  static Object jim(int target, int zmin, int zmax, int eval, int simidx, double[] g, int algo,
                    double simthr) throws Exception {
    return JNITARVO.jim(T, null, target, zmin, zmax, "aw", eval, simidx, g, algo, 0, null, -1,
                        0, simthr);
  }
  static Object jimFile(int target, int eval, int simidx, double simthr) throws Exception {
    return JNITARVO.jimToFile(T, null, target, 1, -1, eval, simidx, null, 0, 0, null, -1, 0,
                              simthr, "/nonexistent/dir/x", null, 0, null, null, null, null, null);
  }
  static Object acc(int zmin, int zmax, int stat, int maxext, double siglvl) throws Exception {
    return JNITARVO.accretion(T, null, zmin, zmax, "ae", stat, maxext, 0, null, -1, siglvl);
  }
  static Object accFile(int stat, double siglvl) throws Exception {
    return JNITARVO.accretionToFile(T, null, 1, -1, stat, 2, 0, null, -1, siglvl,
                                    "/nonexistent/dir/x", null, 0, null, null, null, null, null);
  }

  static Stream<Case> cases() {
    return Stream.of(
      new Case("jim tracts null first", () -> JNITARVO.jim(null, null, 9, -1, -1, "a", 5, 13,
          null, 7, 0, null, 10, 0, -1), "tracts"),
      new Case("jim target 4", () -> jim(4, -1, -1, 5, 13, null, 7, -1), "invalid target type"),
      new Case("jim target -1", () -> jim(-1, 0, -1, 0, 3, null, 0, 0), "invalid target type"),
      new Case("jim zmin", () -> jim(0, -1, -1, 5, 13, null, 7, -1), "zmin must be >= 0"),
      new Case("jim zmax", () -> jim(0, 3, 2, 5, 13, null, 7, -1), "zmax must be >= zmin"),
      new Case("jim eval 5", () -> jim(0, 0, -1, 5, 13, null, 7, -1), "invalid evaluation measure"),
      new Case("jim eval 25", () -> jim(0, 0, -1, 25, 3, null, 0, 0), "invalid evaluation measure"),
      new Case("jim simidx 13", () -> jim(0, 0, -1, 24, 13, null, 7, -1), "invalid cover similarity"),
      new Case("jim simidx -1", () -> jim(0, 0, -1, 0, -1, null, 0, 0), "invalid cover similarity"),
      new Case("jim simthr -1", () -> jim(0, 0, -1, 23, 12, null, 7, -1),
          "invalid similarity threshold"),
      new Case("jim simthr NaN", () -> jim(0, 0, -1, 0, 3, null, 0, Double.NaN),
          "invalid similarity threshold"),
      new Case("jim algo 2", () -> jim(0, 0, -1, 0, 3, null, 2, 0), "invalid JIM algorithm variant"),
      new Case("jim algo -1", () -> jim(0, 0, -1, 0, 3, null, -1, 0), "invalid JIM algorithm variant"),
      new Case("jim fine", () -> jim(2, 0, -1, 24, 12, new double[0], 1, 0), null),
      new Case("jimToFile checks first", () -> jimFile(0, 0, 13, 0), "invalid cover similarity"),
      new Case("accretion tracts null first", () -> JNITARVO.accretion(null, null, -1, -1, "a",
          13, 0, 0, null, 10, 0), "tracts"),
      new Case("accretion zmin", () -> acc(-1, 0, 13, 0, 0), "zmin must be >= 0"),
      new Case("accretion zmax", () -> acc(2, 1, 13, 0, 0), "zmax must be >= zmin"),
      new Case("accretion stat 13", () -> acc(0, -1, 13, 0, 0), "invalid statistic"),
      new Case("accretion stat 15", () -> acc(0, -1, 15, 0, 1), "invalid statistic"),
      new Case("accretion stat 23", () -> acc(0, -1, 23, 0, 1), "invalid statistic"),
      new Case("accretion stat -1", () -> acc(0, -1, -1, 0, 1), "invalid statistic"),
      new Case("accretion siglvl 0", () -> acc(0, -1, 14, 0, 0), "siglvl must be > 0"),
      new Case("accretion siglvl NaN", () -> acc(0, -1, 14, 0, Double.NaN), "siglvl must be > 0"),
      new Case("accretion fine", () -> acc(0, -1, 22, -1, 5), null),
      new Case("accretionToFile checks first", () -> accFile(17, 1), "invalid statistic"));
  }

  @TestFactory
  Stream<DynamicTest> checks() {
    return cases().map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      if (c.msg() == null) {
        assertNotNull(c.call().run());
      } else {
        Class<? extends Throwable> type = c.msg().equals("tracts")
            ? NullPointerException.class : IllegalArgumentException.class;
        Throwable e = assertThrows(type, () -> c.call().run());
        assertEquals(c.msg(), e.getMessage());
      }
      assertEquals(0, TestHooks.live(), "native memory left allocated");
    }));
  }

  static double similarity(Object[] r, int[] set) {
    int[][] sets = (int[][]) r[0];
    for (int i = 0; i < sets.length; i++) {
      int[] s = sets[i].clone();
      Arrays.sort(s);
      if (Arrays.equals(s, set)) return ((double[]) r[2])[i];
    }
    return Double.NaN;
  }

  @Test
  void jimSimilaritiesAndCoefficients() throws Exception {
    // {1, 2}: support 3, cover 5 (of 6): Jaccard 0.6
    Object[] r = JNITARVO.jim(T, null, 0, 2, 2, "aw", 0, JNITARVO.SIM_JACCARD, null, 0, 0, null,
                              -1, 0, 0);
    assertEquals(0.6, similarity(r, new int[] {1, 2}), 1e-12);
    // the generic measure without coefficients is Jaccard
    Object[] g = JNITARVO.jim(T, null, 0, 2, 2, "aw", 0, JNITARVO.SIM_GENERIC, null, 0, 0, null,
                              -1, 0, 0);
    assertEquals(0.6, similarity(g, new int[] {1, 2}), 1e-12);
    // {2, 3}: the given ones replace the first two, the rest are 0:
    // (2s + 3d) / 0 is +infinity
    g = JNITARVO.jim(T, null, 0, 2, 2, "aw", 0, JNITARVO.SIM_GENERIC, new double[] {2, 3}, 0, 0,
                     null, -1, 0, 0);
    assertEquals(Double.POSITIVE_INFINITY, similarity(g, new int[] {1, 2}));
    // s / n over all ten coefficients given (the last two are ignored)
    g = JNITARVO.jim(T, null, 0, 2, 2, "aw", 0, JNITARVO.SIM_GENERIC,
                     new double[] {1, 0, 0, 0, 0, 0, 1, 0, 5, 5}, 0, 0, null, -1, 0, 0);
    assertEquals(0.5, similarity(g, new int[] {1, 2}), 1e-12);
    // size times similarity >= 1.1: only {1, 2} (2 * 0.6); single items give 1
    r = JNITARVO.jim(T, null, 0, 0, -1, "aw", JNITARVO.SIZEWGT, JNITARVO.SIM_JACCARD, null, 0, 0,
                     null, -1, 110, 0);
    assertEquals(1, ((int[][]) r[0]).length);
    assertEquals(0.6, similarity(r, new int[] {1, 2}), 1e-12);
    // a minimum of 61 % drops {1, 2}
    r = JNITARVO.jim(T, null, 0, 2, 2, "aw", 0, JNITARVO.SIM_JACCARD, null, 0, 0, null, -1, 0, 61);
    assertTrue(Double.isNaN(similarity(r, new int[] {1, 2})));
  }

  @Test
  void accretionReportsMaximalGrownSetsWithPValues() throws Exception {
    // statistic NONE: every extension passes, p-values 0
    Object[] r = JNITARVO.accretion(T, null, 0, -1, "ae", JNITARVO.NONE, -1, 0, null, -1, 1);
    int[][] sets = (int[][]) r[0];
    assertEquals(2, sets.length);     // {1, 2, 3} and {4}
    for (double p : (double[]) r[2]) assertEquals(0.0, p);
    // a significance level nothing reaches: the single items are maximal
    r = JNITARVO.accretion(T, null, 0, -1, "a", JNITARVO.FETPROB, 2, 0, null, -1, 1e-9);
    assertEquals(4, ((int[][]) r[0]).length);
    assertNull(JNITARVO.accretion(T, null, 0, -1, "a", 0, 2, 0, null, -7, 1));
  }

  @Test
  void fileEntriesWriteTheLines() throws Exception {
    Path f = Files.createTempFile("tarvo", ".txt");
    try {
      long n = JNITARVO.jimToFile(T, null, 0, 2, 2, 0, JNITARVO.SIM_JACCARD, null, 0, 0, null,
                                  -1, 0, 50, f.toString(), null, 0, null, null, null, null,
                                  " %a %w");
      Object[] r = JNITARVO.jim(T, null, 0, 2, 2, "a", 0, JNITARVO.SIM_JACCARD, null, 0, 0, null,
                                -1, 0, 50);
      assertEquals(((int[][]) r[0]).length, n);
      assertTrue(Files.readString(f).contains("2 1 3 0.6\n")
                 || Files.readString(f).contains("1 2 3 0.6\n"), Files.readString(f));
      n = JNITARVO.accretionToFile(T, null, 0, -1, JNITARVO.NONE, -1, 0, null, -1, 1,
                                   f.toString(), null, 0, "sets\n", null, null, null, " %e");
      assertEquals(2, n);
      assertTrue(Files.readString(f).startsWith("sets\n"));
    } finally {
      Files.delete(f);
    }
  }

  /** Long runs (strongly correlated items, no pruning, no limit) end soon after an abort. */
  @Test
  void abortStopsLongRuns() throws Exception {
    int[][] t = new int[60][];
    for (int i = 0; i < t.length; i++) {
      int n = (i < 40) ? 24 : 1;
      t[i] = new int[n];
      for (int j = 0; j < n; j++) t[i][j] = (n == 1) ? i - 40 : j;
    }
    Call[] calls = {
      () -> JNITARVO.jim(t, null, 0, 0, -1, "a", 0, JNITARVO.SIM_CONSTANT, null, 0,
                         JNITARVO.NOPERFECT, null, -1, 0, 0),
      () -> JNITARVO.accretion(t, null, 0, -1, "a", JNITARVO.NONE, -1, 0, null, -1, 1),
    };
    try {
      for (Call c : calls) {
        long[] stopped = new long[1];
        Thread stopper = new Thread(() -> {
          try { Thread.sleep(200); } catch (InterruptedException e) { return; }
          stopped[0] = System.nanoTime();
          JNIVelune.abort(1);
        });
        stopper.start();
        InterruptedException e = assertThrows(InterruptedException.class, c::run);
        long ms = (System.nanoTime() - stopped[0]) / 1_000_000;
        stopper.join();
        assertEquals("user abort", e.getMessage());
        assertTrue(ms < 5000, "stopped only " + ms + " ms after the abort");
        assertEquals(0, TestHooks.live());
      }
    } finally {
      JNIVelune.abort(0);
    }
  }

  static final Reference.Data D = Reference.Data.random(7, 7, 14, true, true);

  @TestFactory
  Stream<DynamicTest> allocationFailures() {
    Stream<Case> calls = Stream.of(
      new Case("jim closed", () -> JNITARVO.jim(D.tracts, D.wgts, 1, 1, -1, "aw", 24,
          JNITARVO.SIM_DICE, null, 0, 0, new int[] {0, 0, 3}, 20, 10, 20), null),
      new Case("jim generic maximal", () -> JNITARVO.jim(D.tracts, D.wgts, 2, 0, -1, "aw", 0,
          JNITARVO.SIM_GENERIC, new double[] {1, 0.5, 0, 1}, 0, 2, null, 10, 0, 30), null),
      new Case("accretion", () -> JNITARVO.accretion(D.tracts, D.wgts, 0, -1, "ae",
          JNITARVO.CHI2PVAL, -1, 0, new int[] {0, 0, 2}, 10, 50), null));
    return calls.map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      Object[] want = (Object[]) c.call().run();
      assertNotNull(want);
      for (long n = 1; ; n++) {
        TestHooks.failAt(n);
        Object got = null;
        OutOfMemoryError oom = null;
        try {
          got = c.call().run();
        } catch (OutOfMemoryError e) {
          oom = e;
        }
        boolean injected = TestHooks.failed();
        TestHooks.failAt(0);
        assertEquals(0, TestHooks.live(), "failure " + n + ": memory left");
        if (!injected) break;
        if (oom != null) assertEquals("not enough memory", oom.getMessage(), "failure " + n);
        else assertTrue(Arrays.deepEquals(want, (Object[]) got), "failure " + n + ": other result");
      }
    }));
  }
}

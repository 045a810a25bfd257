package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import velune.JNIVelune;

/** The spectrum entries genpsp and estpsp: checks, layouts, averages,
 *  thread counts, progress, abort, allocation failure. */
class PatternSpectrumTest {
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3} };

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }

  interface Call { Object run() throws Exception; }

  static void iae(String msg, Call c) {
    IllegalArgumentException e = assertThrows(IllegalArgumentException.class, c::run);
    assertEquals(msg, e.getMessage());
  }

  static Object[] gen(int[][] t, int target, int zmin, int zmax, String rep, int cnt, int surr,
                      int seed, int threads, int[] prog, double supp) throws Exception {
    return JNITARVO.genpsp(t, null, target, zmin, zmax, rep, cnt, surr, seed, threads, prog,
                           supp);
  }

  /** "size/support" -> frequency, from either layout */
  static Map<String, Double> cells(Object[] r) {
    Map<String, Double> m = new TreeMap<>();
    if (r.length == 3 && r[0] instanceof int[]) {
      int[] z = (int[]) r[0], s = (int[]) r[1];
      double[] f = (double[]) r[2];
      for (int i = 0; i < z.length; i++) m.put(z[i] + "/" + s[i], f[i]);
    } else {
      for (Object o : r) {
        PatSpecElem e = (PatSpecElem) o;
        m.put(e.getSize() + "/" + e.getSupport(), e.getFrequency());
      }
    }
    return m;
  }

  @Test
  void argumentChecksInOrder() {
    iae("invalid target type", () -> gen(T, 4, -1, -5, "#", 1, 9, 0, 1, null, 10));
    iae("zmin must be >= 0", () -> gen(T, 0, -1, -5, "#", 1, 9, 0, 1, null, 10));
    iae("zmax must be >= zmin", () -> gen(T, 0, 3, 2, "#", 1, 9, 0, 1, null, 10));
    iae("invalid surrogate method", () -> gen(T, 0, 0, -1, "#", 1, 4, 0, 1, null, 10));
    iae("invalid surrogate method", () -> gen(T, 0, 0, -1, "#", 1, -1, 0, 1, null, 10));
    iae("for shuffle surrogates transactions must form a table",
        () -> gen(T, 0, 0, -1, "#", 5, 3, 0, 1, null, 10));
    assertEquals("tracts", assertThrows(NullPointerException.class,
        () -> gen(null, 9, 0, -1, "#", 1, 9, 0, 1, null, 10)).getMessage());
    assertEquals("report", assertThrows(NullPointerException.class,
        () -> gen(T, 0, 0, -1, null, 1, 0, 0, 1, null, 10)).getMessage());
    iae("invalid target type", () -> JNITARVO.estpsp(T, null, 1, 0, -1, "#", 1, 0, 1, 10, 0));
    iae("zmax must be >= zmin", () -> JNITARVO.estpsp(T, null, 0, 3, 1, "#", 1, 0, 1, 10, 0));
    iae("smpls must be > 0", () -> JNITARVO.estpsp(T, null, 0, 0, -1, "#", 1, 0, 1, 10, 0));
    iae("invalid dispersion factor",
        () -> JNITARVO.estpsp(T, null, 0, 0, -1, "#", 1, 5, 1, 10, Double.NaN));
    assertEquals(0, TestHooks.live());
  }

  @Test
  void identitySpectrumInBothLayoutsAndOncePerCall() throws Exception {
    // singletons support 3, pairs support 2, the triple support 1
    Map<String, Double> want = Map.of("1/3", 3.0, "2/2", 3.0, "3/1", 1.0);
    for (String rep : new String[] {"#", "-", "=", "|", ""}) {
      Object[] r = gen(T, 0, 1, -1, rep, 100, 0, 1, 4, null, 0);
      assertEquals(new TreeMap<>(want), cells(r), "report " + rep);
      boolean objects = rep.equals("-") || rep.equals("=");
      assertEquals(objects, r.length == 0 || r[0] instanceof PatSpecElem, "report " + rep);
    }
    // closed sets: the same here; maximal: only the triple
    assertEquals(new TreeMap<>(want), cells(gen(T, 1, 1, -1, "#", 1, 0, 1, 1, null, 0)));
    assertEquals(Map.of("3/1", 1.0), cells(gen(T, 2, 1, -1, "#", 1, 0, 1, 1, null, 0)));
  }

  @Test
  void frequenciesAreAveragesAndIndependentOfTheThreadCount() throws Exception {
    int[][] d = new int[60][];
    for (int i = 0; i < 60; i++) d[i] = new int[] { i % 7, 10 + (i * 3) % 5, 20 + (i * 7) % 4 };
    for (int surr : new int[] {1, 2, 3}) {
      Map<String, Double> one = cells(gen(d, 0, 1, -1, "#", 25, surr, 7, 1, null, -4));
      assertFalse(one.isEmpty());
      double sum = 0;
      for (Map.Entry<String, Double> e : one.entrySet())
        if (e.getKey().startsWith("1/")) sum += e.getValue() * Integer.parseInt(e.getKey().substring(2));
      // every surrogate keeps 60 transactions of 3 items: 180 occurrences
      assertEquals(180, sum, 1e-9, "method " + surr);
      for (int threads : new int[] {2, 5, 0})
        assertEquals(one, cells(gen(d, 0, 1, -1, "#", 25, surr, 7, threads, null, -4)),
                     "method " + surr + " threads " + threads);
    }
  }

  @Test
  void progressCountsEveryDataSetAndEmptyOrNullArraysAreFine() throws Exception {
    int[] prog = {0};
    gen(T, 0, 1, -1, "#", 45, 2, 3, 3, prog, 0);
    assertEquals(45, prog[0]);
    gen(T, 0, 1, -1, "#", 45, 2, 3, 3, new int[0], 0);
    gen(T, 0, 1, -1, "#", 45, 2, 3, 1, null, 0);
  }

  @Test
  void noFrequentItemGivesNullWithoutException() throws Exception {
    assertNull(gen(T, 0, 1, -1, "#", 5, 1, 1, 2, null, -10));
    assertNull(JNITARVO.estpsp(T, null, 0, 1, -1, "#", 1, 10, 1, -10, 1));
    int[][] table = { {1, 2}, {3, 4} };
    assertNull(gen(table, 0, 1, -1, "#", 5, 3, 1, 2, null, -2));
  }

  @Test
  void estimateOfEquallyLikelyPairsIsPoisson() throws Exception {
    int[][] d = new int[100][];
    for (int k = 0; k < 100; k++) {
      int j = k / 2, a = j % 10;
      d[k] = new int[] { a, (a + 1 + (j / 10) % 9) % 10 };
    }
    Map<String, Double> m = cells(JNITARVO.estpsp(d, null, 0, 2, 2, "=", 1000, 1, 1, -1, 0));
    double lambda = 100.0 / 45;
    double pois = Math.exp(-lambda) * lambda * lambda / 2;
    assertEquals(Math.floor(1000 * 45 * pois + 0.5) / 1000, m.get("2/2"), 1e-12);
  }

  @Test
  void abortStopsAThreadedRun() throws Exception {
    int[][] d = new int[500][];
    java.util.Random r = new java.util.Random(5);
    for (int i = 0; i < d.length; i++) {
      d[i] = r.ints(0, 30).distinct().limit(8).toArray();
    }
    Thread stopper = new Thread(() -> {
      try { Thread.sleep(200); } catch (InterruptedException e) { return; }
      JNIVelune.abort(1);
    });
    long start = System.nanoTime();
    stopper.start();
    InterruptedException e = assertThrows(InterruptedException.class,
        () -> gen(d, 0, 1, -1, "#", 1_000_000, 2, 1, 4, null, -2));
    long ms = (System.nanoTime() - start) / 1_000_000;
    stopper.join();
    assertEquals("user abort", e.getMessage());
    assertTrue(ms < 5000, "stopped only after " + ms + " ms");
    assertNotNull(gen(T, 0, 1, -1, "#", 2, 1, 1, 2, null, 0));
    assertEquals(0, TestHooks.live());
  }

  @Test
  void concurrentCallsDoNotDisturbEachOther() throws Exception {
    int[][] d = new int[80][];
    for (int i = 0; i < 80; i++) d[i] = new int[] { i % 9, (i * 5) % 11 + 9, (i * 3) % 4 };
    Map<String, Double> g = cells(gen(d, 0, 1, -1, "#", 30, 1, 5, 2, null, -3));
    Map<String, Double> e = cells(JNITARVO.estpsp(d, null, 0, 1, -1, "#", 100, 200, 5, -3, 1));
    List<Thread> ts = new ArrayList<>();
    AtomicReference<Throwable> bad = new AtomicReference<>();
    for (int t = 0; t < 4; t++) {
      ts.add(new Thread(() -> {
        try {
          for (int k = 0; k < 3; k++) {
            assertEquals(g, cells(gen(d, 0, 1, -1, "#", 30, 1, 5, 2, null, -3)));
            assertEquals(e, cells(JNITARVO.estpsp(d, null, 0, 1, -1, "#", 100, 200, 5, -3, 1)));
          }
        } catch (Throwable x) { bad.set(x); }
      }));
    }
    for (Thread t : ts) t.start();
    for (Thread t : ts) t.join();
    if (bad.get() != null) throw new AssertionError(bad.get());
  }

  @Test
  void everyAllocationFailureThrowsAndFreesEverything() throws Exception {
    Call[] calls = {
      () -> gen(T, 0, 1, -1, "#", 6, 1, 2, 1, null, 0),
      () -> gen(T, 1, 1, -1, "=", 6, 2, 2, 3, null, 0),
      () -> JNITARVO.estpsp(T, null, 0, 1, -1, "=", 10, 20, 1, 0, 1),
    };
    for (int c = 0; c < calls.length; c++) {
      Object want = calls[c].run();
      for (long n = 1; ; n++) {
        TestHooks.failAt(n);
        Object got = null;
        Throwable thrown = null;
        try { got = calls[c].run(); } catch (Throwable t) { thrown = t; }
        boolean failed = TestHooks.failed();
        TestHooks.failAt(0);
        assertEquals(0, TestHooks.live(), "call " + c + " failure " + n);
        if (!failed) break;
        if (thrown == null) {
          assertEquals(cells((Object[]) want), cells((Object[]) got), "call " + c + " failure " + n);
        } else {
          assertInstanceOf(OutOfMemoryError.class, thrown, "call " + c + " failure " + n);
          assertEquals("not enough memory", thrown.getMessage());
        }
      }
    }
  }
}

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

/**
 * The carpenter and ista entries: agreement with the brute-force reference
 * (every variant and mode flag, also on wide data), the argument checks in
 * their order, the file writing companions, and allocation failures.
 */
class WideMinersTest {
  interface Entry {
    Object[] mine(int[][] t, int[] w, int target, int zmin, int zmax, String report, int eval,
                  int algo, int mode, int[] border, double supp, double thresh) throws Exception;
  }

  static final Entry CARPENTER = JNITARVO::carpenter;
  static final Entry ISTA = JNITARVO::ista;
  static final int[] CARP_MODES = { 0, 0x2, JNITARVO.MAXONLY, JNITARVO.NOCOLLATE, 0x7fff };
  static final int[] ISTA_MODES = { 0, JNITARVO.MAXONLY, JNITARVO.NOPRUNE, 0xffff };

  /** frequent and closed give closed sets */
  static int mapped(int target) { return target == 2 ? 2 : 1; }

  static void agree(String name, Entry e, int[] modes, Reference.Data d, Random r, long seed)
      throws Exception {
    Reference ref = new Reference(d);
    int total = d.total();
    double supp = r.nextBoolean() ? 10 + 50 * r.nextDouble()
                                  : -(1 + r.nextInt(Math.max(1, total / 2 + 1)));
    int zmin = r.nextInt(3), zmax = r.nextInt(3) == 0 ? zmin + r.nextInt(3) : -1;
    int[] border = r.nextInt(4) == 0 ? new int[] { 0, 0, 1 + r.nextInt(3) } : null;
    for (int target = 0; target <= 2; target++) {
      List<Reference.ISet> want = new ArrayList<>(ref.mine(mapped(target), supp, zmin, zmax, border));
      java.util.Collections.sort(want);
      for (int algo = 0; algo <= 2; algo++)
        for (int mode : modes) {
          String ctx = name + " seed " + seed + " target " + target + " algo " + algo
              + " mode " + mode + " supp " + supp + " zmin " + zmin + " zmax " + zmax
              + " border " + Arrays.toString(border) + " " + d;
          Object[] res = e.mine(d.tracts, d.wgts, target, zmin, zmax, "a", 0, algo, mode,
                                border, supp, 0);
          if (res == null) {
            assertTrue(want.stream().allMatch(s -> s.items().isEmpty()), ctx);
            continue;
          }
          assertEquals(want, Results.isets(res, 0), ctx);
        }
    }
  }

  @Test
  void agreeWithTheReference() throws Exception {
    for (long seed = 1; seed <= 60; seed++) {
      Random r = new Random(seed);
      Reference.Data d = Reference.Data.random(seed, 1 + r.nextInt(8), r.nextInt(14),
                                               r.nextBoolean(), false);
      agree("carpenter", CARPENTER, CARP_MODES, d, r, seed);
      agree("ista", ISTA, ISTA_MODES, d, r, seed);
    }
  }

  @Test
  void agreeOnWideData() throws Exception {
    for (long seed = 100; seed < 115; seed++) {
      Random r = new Random(seed);
      Reference.Data d = Reference.Data.random(seed, 12 + r.nextInt(5), 5 + r.nextInt(10),
                                               r.nextBoolean(), false);
      agree("carpenter", CARPENTER, CARP_MODES, d, r, seed);
      agree("ista", ISTA, ISTA_MODES, d, r, seed);
    }
  }

  @TestFactory
  Stream<DynamicTest> argumentChecksInOrder() {
    int[][] t = { { 1, 2 }, { 2 } };
    record Case(String msg, int target, int zmin, int zmax, int eval, int algo) {}
    Case[] cases = {
      new Case("invalid target type", 4, -1, 0, 0, 0),
      new Case("invalid target type", -1, 0, 0, 0, 0),
      new Case("zmin must be >= 0", 1, -1, 0, 5, 9),
      new Case("zmax must be >= zmin", 1, 2, 1, 5, 9),
      new Case("invalid evaluation measure", 2, 0, -1, 5, 9),
      new Case("invalid evaluation measure", 2, 0, -1, 24, 0),
    };
    List<DynamicTest> tests = new ArrayList<>();
    for (String name : new String[] { "carpenter", "ista" }) {
      Entry e = name.equals("carpenter") ? CARPENTER : ISTA;
      String variant = name.equals("carpenter") ? "invalid Carpenter algorithm variant"
                                                : "invalid IsTa algorithm variant";
      List<Case> all = new ArrayList<>(Arrays.asList(cases));
      all.add(new Case(variant, 1, 0, -1, 23, 3));
      all.add(new Case(variant, 1, 0, -1, 0, -1));
      for (Case c : all)
        tests.add(DynamicTest.dynamicTest(name + ": " + c, () -> {
          IllegalArgumentException x = assertThrows(IllegalArgumentException.class,
              () -> e.mine(t, null, c.target, c.zmin, c.zmax, "a", c.eval, c.algo, 0, null, 50, 0));
          assertEquals(c.msg, x.getMessage());
        }));
      tests.add(DynamicTest.dynamicTest(name + ": null transactions", () -> {
        NullPointerException x = assertThrows(NullPointerException.class,
            () -> e.mine(null, null, 1, 0, -1, "a", 0, 0, 0, null, 50, 0));
        assertEquals("tracts", x.getMessage());
      }));
      tests.add(DynamicTest.dynamicTest(name + ": no frequent item", () ->
          assertNull(e.mine(t, null, 1, 0, -1, "a", 0, 0, 0, null, -3, 0))));
    }
    return tests.stream();
  }

  /** The log ratio evaluation (Java measure 23) reaches the reporter. */
  @Test
  void logRatioEvaluation() throws Exception {
    int[][] t = { { 1, 2 }, { 1, 2 }, { 1 }, { 2 }, { 3 }, { 3 } };
    for (Entry e : new Entry[] { CARPENTER, ISTA }) {
      Object[] all = e.mine(t, null, 1, 2, -1, "aE", 0, 0, 0, null, -1, 0);
      Object[] some = e.mine(t, null, 1, 2, -1, "aE", JNITARVO.LDRATIO, 0, 0, null, -1, 1000);
      assertEquals(1, ((int[][]) all[0]).length);       // {1,2}: log2(2/6 / (3/6)^2) = 0.415
      assertEquals(0, ((int[][]) some[0]).length);
    }
  }

  /** The file entries write the sets the array entries return. */
  @Test
  void fileEntriesWriteTheSameSets() throws Exception {
    Reference.Data d = Reference.Data.random(3, 9, 20, true, false);
    for (String name : new String[] { "carpenter", "ista" })
      for (int target : new int[] { 1, 2 }) {
        Object[] res = (name.equals("carpenter") ? CARPENTER : ISTA)
            .mine(d.tracts, d.wgts, target, 1, -1, "a", 0, 0, 0, null, 20, 0);
        List<String> want = new ArrayList<>();
        int[][] sets = (int[][]) res[0];
        int[] supp = (int[]) res[1];
        for (int i = 0; i < sets.length; i++) {
          StringBuilder b = new StringBuilder();
          for (int v : Results.sorted(sets[i])) b.append(v).append(',');
          want.add(b + ":" + supp[i]);
        }
        Path f = Files.createTempFile("tarvo", ".txt");
        try {
          long n = name.equals("carpenter")
              ? JNITARVO.carpenterToFile(d.tracts, d.wgts, target, 1, -1, 0, 0, 0, null, 20, 0,
                    f.toString(), null, 0, null, null, ",", null, ":%a")
              : JNITARVO.istaToFile(d.tracts, d.wgts, target, 1, -1, 0, 0, 0, null, 20, 0,
                    f.toString(), null, 0, null, null, ",", null, ":%a");
          List<String> got = new ArrayList<>();
          for (String line : Files.readAllLines(f)) {
            String[] p = line.split(":");
            List<Integer> items = new ArrayList<>();
            for (String s : p[0].split(",")) if (!s.isEmpty()) items.add(Integer.parseInt(s));
            items.sort(null);
            StringBuilder b = new StringBuilder();
            for (int v : items) b.append(v).append(',');
            got.add(b + ":" + p[1]);
          }
          assertEquals(sets.length, n, name);
          want.sort(null); got.sort(null);
          assertEquals(want, got, name + " target " + target);
        } finally {
          Files.delete(f);
        }
      }
  }

  /** Closed and maximal sets of 8000 items, mined on a thread with a stack
   *  of 256 KiB: the searches must not recurse once per item there (the
   *  length is kept modest for the sanitizer build, whose reporter checks
   *  its whole current set on every item added).
   *  (Maximal sets are tested against the whole tree here: the reporter's
   *  own maximal filter needs memory quadratic in the length of a set.) */
  @Test
  void longSetsOnASmallStack() throws Exception {
    int n = 8000;
    int[] all = new int[n];
    for (int i = 0; i < n; i++) all[i] = i;
    int[][] t = { all, all.clone(), { 0 } };
    List<String> failures = new ArrayList<>();
    Thread th = new Thread(null, () -> {
      try {
        for (Entry e : new Entry[] { CARPENTER, ISTA })
          for (int algo = 0; algo <= 2; algo++)
            for (int mode : new int[] { 0, JNITARVO.MAXONLY })
              for (int target = 1; target <= 2; target++) {
                if (target == 2 && mode == 0) continue;
                Object[] r = e.mine(t, null, target, 1, -1, "a", 0, algo, mode, null, -2, 0);
                int[][] sets = (int[][]) r[0];
                int longest = 0;
                for (int[] set : sets) longest = Math.max(longest, set.length);
                if (sets.length != 3 - target || longest != n)
                  failures.add("algo " + algo + " mode " + mode + " target " + target
                      + ": " + sets.length + " sets, longest " + longest);
              }
      } catch (Throwable x) {
        failures.add(x.toString());
      }
    }, "small stack", 256 << 10);
    th.start();
    th.join();
    assertEquals(List.of(), failures);
  }

  /** An abort from another thread stops each variant (the bound of the
   *  other abort tests; the latency itself is well below a second). */
  @Test
  void abortStopsEveryVariant() throws Exception {
    Random r = new Random(5);
    int[][] t = new int[60][];
    for (int i = 0; i < t.length; i++)
      t[i] = r.ints(0, 2000).distinct().limit(1000).toArray();
    try {
      for (Entry e : new Entry[] { CARPENTER, ISTA })
        for (int algo = 1; algo <= 2; algo++) {
          Thread stopper = new Thread(() -> {
            try { Thread.sleep(200); } catch (InterruptedException x) { return; }
            velune.JNIVelune.abort(1);
          });
          long start = System.nanoTime();
          stopper.start();
          int a = algo;
          InterruptedException x = assertThrows(InterruptedException.class,
              () -> e.mine(t, null, 1, 0, -1, "a", 0, a, 0, null, -3, 0));
          long ms = (System.nanoTime() - start) / 1_000_000;
          stopper.join();
          assertEquals("user abort", x.getMessage());
          assertTrue(ms < 5000, "algo " + algo + " stopped only after " + ms + " ms");
          assertEquals(0, TestHooks.live());
        }
    } finally {
      velune.JNIVelune.abort(0);
    }
  }

  @TestFactory
  Stream<DynamicTest> allocationFailures() {
    Reference.Data d = Reference.Data.random(7, 7, 14, true, false);
    List<DynamicTest> tests = new ArrayList<>();
    for (String name : new String[] { "carpenter", "ista" })
      for (int algo = 0; algo <= 2; algo++)
        for (int mode : new int[] { 0, 0x1000 }) {
          Entry e = name.equals("carpenter") ? CARPENTER : ISTA;
          int a = algo, m = mode;
          tests.add(DynamicTest.dynamicTest(name + " algo " + a + " mode " + m, () -> {
            Object[] want = e.mine(d.tracts, d.wgts, 2, 0, -1, "aS", 0, a, m, null, 10, 0);
            for (long n = 1; ; n++) {
              TestHooks.failAt(n);
              Object[] got = null;
              OutOfMemoryError oom = null;
              try {
                got = e.mine(d.tracts, d.wgts, 2, 0, -1, "aS", 0, a, m, null, 10, 0);
              } catch (OutOfMemoryError x) {
                oom = x;
              }
              boolean injected = TestHooks.failed();
              TestHooks.failAt(0);
              assertEquals(0, TestHooks.live(), "failure " + n + ": memory left");
              if (!injected) break;
              if (oom != null) assertEquals("not enough memory", oom.getMessage());
              else assertTrue(Arrays.deepEquals(want, got), "failure " + n + ": other result");
            }
          }));
        }
    return tests.stream();
  }
}

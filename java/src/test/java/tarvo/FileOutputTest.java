package tarvo;

import static org.junit.jupiter.api.Assertions.*;
import static tarvo.JNITARVO.*;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * fpgrowthToFile: the lines of the file are exactly the sets and rules the
 * fpgrowth entry returns as arrays (same order, names or decimal values),
 * its argument checks, and the errors of files that cannot be written.
 */
class FileOutputTest {
  @TempDir Path dir;

  /** Names for the item values -20 .. 979: every third one has none. */
  static final int FIRST = -20;
  static final String[] NAMES = new String[1000];
  static {
    for (int i = 0; i < NAMES.length; i++) NAMES[i] = i % 3 == 0 ? null : "n\u00e9" + (FIRST + i);
  }

  static String name(int v, boolean named) {
    int k = v - FIRST;
    return named && k >= 0 && k < NAMES.length && NAMES[k] != null ? NAMES[k] : Integer.toString(v);
  }

  static String join(int[] items, boolean named) {
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < items.length; i++) b.append(i > 0 ? " " : "").append(name(items[i], named));
    return b.toString();
  }

  /** The lines the arrays of the fpgrowth entry describe. */
  static List<String> lines(Object[] res, boolean rules, boolean named) {
    List<String> l = new ArrayList<>();
    if (res == null) return l;
    if (rules) {
      int[] heads = (int[]) res[0], a = (int[]) res[2], b = (int[]) res[3], h = (int[]) res[4];
      int[][] bodies = (int[][]) res[1];
      for (int i = 0; i < heads.length; i++)
        l.add(name(heads[i], named) + " <- " + join(bodies[i], named)
              + " (" + a[i] + ", " + b[i] + ", " + h[i] + ")");
    } else {
      int[][] sets = (int[][]) res[0];
      int[] a = (int[]) res[1], q = (int[]) res[2];
      for (int i = 0; i < sets.length; i++)
        l.add("> " + join(sets[i], named) + " (" + a[i] + ")" + (named ? "" : " " + q[i] + "/" + sets[i].length));
    }
    return l;
  }

  List<String> read(Path p) throws IOException {
    String s = Files.readString(p);
    return s.isEmpty() ? List.of() : Arrays.asList(s.split("\n", -1)).subList(0, s.split("\n", -1).length - 1);
  }

  @Test
  void fileHoldsWhatTheArraysHold() throws Exception {
    Path out = dir.resolve("out.txt");
    for (long seed = 1; seed <= 120; seed++) {
      Random r = new Random(seed);
      Reference.Data d = Reference.Data.random(seed, 1 + r.nextInt(9), r.nextInt(16), r.nextBoolean(), false);
      int target = new int[] {FREQUENT, CLOSED, MAXIMAL, GENERATORS, RULES}[(int) (seed % 5)];
      boolean rules = target == RULES, named = r.nextBoolean();
      double supp = r.nextBoolean() ? 10 + 40 * r.nextDouble() : -1 - r.nextInt(3);
      int zmin = rules ? 1 + r.nextInt(2) : r.nextInt(3), algo = r.nextInt(5);
      Object[] want = JNITARVO.fpgrowth(d.tracts, d.wgts, target, zmin, -1, rules ? "abh" : "aQ",
          0, 0, 0, algo, 0, null, null, supp, 60, 0);
      String info = rules ? " (%a, %b, %h)" : named ? " (%a)" : " (%a) %Q/%i";
      long n = JNITARVO.fpgrowthToFile(d.tracts, d.wgts, target, zmin, -1, 0, 0, 0, algo, 0,
          null, null, supp, 60, 0, out.toString(), named ? NAMES : null, FIRST, "title\n",
          rules ? null : "> ", null, null, info);
      List<String> got = read(out);
      String ctx = "seed " + seed + " target " + target + " " + d;
      assertEquals("title", got.get(0), ctx);
      assertEquals(lines(want, rules, named), got.subList(1, got.size()), ctx);
      assertEquals(got.size() - 1, n, ctx);
    }
  }

  @Test
  void argumentErrorsAsForFpgrowth() {
    int[][] t = { {1, 2}, {1} };
    String f = dir.resolve("x.txt").toString();
    NullPointerException npe = assertThrows(NullPointerException.class, () -> JNITARVO.fpgrowthToFile(
        null, null, 0, 1, -1, 0, 0, 0, 0, 0, null, null, 10, 80, 0, f, null, 0, null, null, null, null, null));
    assertEquals("tracts", npe.getMessage());
    Object[][] cases = {
      {3, 1, -1, 0, 0, 0, 80.0, "invalid target type"},
      {0, 1, -1, 0, 0, 0, 101.0, "invalid confidence"},
      {0, -1, -1, 0, 0, 0, 80.0, "zmin must be >= 0"},
      {0, 3, 2, 0, 0, 0, 80.0, "zmax must be >= zmin"},
      {0, 1, -1, 99, 0, 0, 80.0, "invalid evaluation measure"},
      {0, 1, -1, 0, 4, 0, 80.0, "invalid aggregation mode"},
      {0, 1, -1, 0, 0, 5, 80.0, "invalid FP-growth algorithm variant"},
    };
    for (Object[] c : cases) {
      IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
          () -> JNITARVO.fpgrowthToFile(t, null, (int) c[0], (int) c[1], (int) c[2], (int) c[3],
              (int) c[4], 0, (int) c[5], 0, null, null, 10, (double) c[6], 0, f, null, 0,
              null, null, null, null, null));
      assertEquals(c[7], e.getMessage());
    }
    assertFalse(Files.exists(Path.of(f)), "no file before the checks passed");
    IllegalArgumentException w = assertThrows(IllegalArgumentException.class,
        () -> JNITARVO.fpgrowthToFile(t, new int[] {1}, 0, 1, -1, 0, 0, 0, 0, 0, null, null,
            10, 80, 0, f, null, 0, null, null, null, null, null));
    assertNotNull(w.getMessage());
    assertEquals(0, TestHooks.live());
  }

  @Test
  void unwritableFilesAndNoFrequentItem() throws Exception {
    int[][] t = { {1, 2}, {1, 2, 3}, {2} };
    String missing = dir.resolve("no/such/dir/out.txt").toString();
    IOException e = assertThrows(IOException.class, () -> JNITARVO.fpgrowthToFile(t, null, 0, 1,
        -1, 0, 0, 0, 0, 0, null, null, 10, 80, 0, missing, null, 0, null, null, null, null, null));
    assertTrue(e.getMessage().startsWith("cannot create " + missing), e.getMessage());
    if (Files.isWritable(Path.of("/dev/full"))) {
      IOException full = assertThrows(IOException.class, () -> JNITARVO.fpgrowthToFile(t, null, 0,
          1, -1, 0, 0, 0, 0, 0, null, null, 10, 80, 0, "/dev/full", null, 0, null, null, null,
          null, null));
      assertTrue(full.getMessage().startsWith("cannot write /dev/full"), full.getMessage());
    }
    Path out = dir.resolve("none.txt");
    assertEquals(0, JNITARVO.fpgrowthToFile(t, null, 0, 1, -1, 0, 0, 0, 0, 0, null, null,
        -5, 80, 0, out.toString(), null, 0, "items,support\n", null, null, null, null));
    assertEquals("items,support\n", Files.readString(out));
    assertEquals(0, TestHooks.live());
  }
}

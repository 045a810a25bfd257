package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.Set;
import org.junit.jupiter.api.Test;

/**
 * The entries' arguments from a seeded generator: null rows, extreme values,
 * random report strings, flags, weights and appearance tables. Every call
 * must end with a result or with the documented exception and message,
 * leave no native memory behind, and, where the arguments are plain ones,
 * return exactly the reference's item sets. (The JNI checks of the test run
 * watch every call.)
 */
class EntryFuzzTest {
  static final Set<String> MESSAGES = Set.of(
      "tracts", "report", "null transaction in tracts",
      "invalid target type", "zmin must be >= 0", "zmin must be > 0", "zmax must be >= zmin",
      "invalid confidence", "invalid support", "invalid evaluation measure",
      "invalid aggregation mode", "invalid FP-growth algorithm variant",
      "tracts and wgts must have same length", "negative transaction weight",
      "total transaction weight exceeds 2147483647",
      "appear must have at least two elements", "missing item array in 'appear",
      "missing item appearances in 'appear'", "elements of 'appear' must be int arrays",
      "arrays in 'appear' must have same length", "invalid item appearance indicator");

  static final int[] EXTREMES = {0, 1, -1, 2, 3, 8, 9, 23, 24, Integer.MAX_VALUE,
                                 Integer.MIN_VALUE, Integer.MIN_VALUE + 1, 0x80, 0xff};
  static final double[] DOUBLES = {0, 50, 100, 101, -1, -3, -1e300, 1e300, Double.NaN,
                                   Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY,
                                   Double.MIN_VALUE, -0.0};

  static int anInt(Random r) {
    return r.nextBoolean() ? EXTREMES[r.nextInt(EXTREMES.length)] : r.nextInt();
  }

  static double aDouble(Random r) {
    return r.nextBoolean() ? DOUBLES[r.nextInt(DOUBLES.length)] : (r.nextDouble() - 0.3) * 200;
  }

  /** Mostly a plain value, one time in eight an extreme or random one. */
  static int some(Random r, int plain) { return r.nextInt(8) == 0 ? anInt(r) : plain; }

  static double some(Random r, double plain) { return r.nextInt(8) == 0 ? aDouble(r) : plain; }

  static String report(Random r) {
    if (r.nextInt(30) == 0) return null;
    if (r.nextBoolean()) return "a";
    String letters = "aQsSeEpPxXyYcClLbhwWz#|-=?\u00e9\u4e2d ";
    StringBuilder b = new StringBuilder();
    for (int n = r.nextInt(6); n > 0; n--) b.append(letters.charAt(r.nextInt(letters.length())));
    return b.toString();
  }

  static int[][] tracts(Random r, Reference.Data d) {
    int k = r.nextInt(40);
    if (k == 0) return null;
    int[][] t = d.tracts.clone();
    if (k == 1 && t.length > 0) t[r.nextInt(t.length)] = null;
    if (k == 2 && t.length > 0) t[r.nextInt(t.length)] = new int[] {Integer.MIN_VALUE, Integer.MAX_VALUE, 0};
    return t;
  }

  static int[] wgts(Random r, Reference.Data d) {
    switch (r.nextInt(16)) {
      case 0: return new int[r.nextInt(3)];                  // likely the wrong length
      case 1: {
        int[] w = new int[d.tracts.length];
        for (int i = 0; i < w.length; i++) w[i] = anInt(r);
        return w;
      }
      default: return d.wgts;
    }
  }

  static Object[] appear(Random r, Reference.Data d) {
    switch (r.nextInt(16)) {
      case 0: return new Object[] {"x", 3};
      case 1: return new Object[] {new int[] {1, 2}, new int[] {anInt(r)}};
      case 2: return new Object[] {new int[] {anInt(r), -1}, new int[] {r.nextInt(6) - 1, 2}};
      case 3: return new Object[0];
      default: return d.appear;
    }
  }

  static int[] border(Random r) {
    if (r.nextInt(3) != 0) return null;
    int[] b = new int[r.nextInt(5)];
    for (int i = 0; i < b.length; i++) b[i] = r.nextBoolean() ? anInt(r) : r.nextInt(5);
    return b;
  }

  /** One call with garbage arguments: a result or a documented exception;
   *  true for a result. */
  static boolean garbage(long seed) throws Exception {
    Random r = new Random(seed);
    Reference.Data d = Reference.Data.random(seed, 1 + r.nextInt(6), r.nextInt(10), r.nextBoolean(),
                                             r.nextBoolean());
    int[][] t = tracts(r, d);
    int[] w = wgts(r, d);
    int entry = r.nextInt(4);
    String call = "seed " + seed + " entry " + entry;
    boolean result = true;
    try {
      int target = some(r, new int[] {0, 1, 2, 4, 8}[r.nextInt(5)]);
      int zmin = some(r, r.nextInt(3)), zmax = some(r, r.nextInt(4) - 1);
      double supp = some(r, r.nextBoolean() ? 100 * r.nextDouble() : -r.nextInt(5));
      double conf = some(r, 100 * r.nextDouble()), thresh = some(r, 10.0);
      int eval = some(r, r.nextInt(3) == 0 ? r.nextInt(24) : 0), agg = some(r, r.nextInt(4));
      switch (entry) {
        case 0:
          JNITARVO.tarvo(t, w, target & 7, zmin, zmax, report(r), border(r), supp);
          break;
        case 1:
          JNITARVO.xtarvo(t, w, target & 7, zmin, zmax, report(r), eval, agg, border(r), supp,
                          thresh);
          break;
        case 2:
          JNITARVO.fpgrowth(t, w, target, zmin, zmax, report(r), eval, agg,
                            some(r, Integer.MIN_VALUE), some(r, r.nextInt(5)), some(r, r.nextInt(256)),
                            border(r), appear(r, d), supp, conf, thresh);
          break;
        default:
          JNITARVO.arules(t, w, zmin, zmax, report(r), eval, some(r, r.nextInt(256)), appear(r, d),
                          supp, conf, thresh);
          break;
      }
    } catch (NullPointerException | IllegalArgumentException e) {
      assertTrue(MESSAGES.contains(e.getMessage()), call + ": " + e);
      result = false;
    }
    assertEquals(0, TestHooks.live(), call + ": native memory left allocated");
    return result;
  }

  /** One call with plain arguments: exactly the reference's item sets. */
  static void plain(long seed) throws Exception {
    Random r = new Random(seed);
    Reference.Data d = Reference.Data.random(seed, 1 + r.nextInt(8), r.nextInt(14), r.nextBoolean(),
                                             false);
    Reference ref = new Reference(d);
    int target = new int[] {0, 1, 2, 4}[r.nextInt(4)];
    int zmin = r.nextInt(3), zmax = r.nextBoolean() ? -1 : zmin + r.nextInt(3);
    double supp = r.nextBoolean() ? 100 * r.nextDouble() : -r.nextInt(5);
    int algo = r.nextInt(5), mode = r.nextInt(16);
    Object[] res = r.nextBoolean()
        ? JNITARVO.tarvo(d.tracts, d.wgts, target, zmin, zmax, "a", null, supp)
        : JNITARVO.fpgrowth(d.tracts, d.wgts, target, zmin, zmax, "a", 0, 0, Integer.MIN_VALUE,
                            algo, mode, null, null, supp, 80, 10);
    List<Reference.ISet> want = ref.mine(target, supp, zmin, zmax, null);
    String ctx = "seed " + seed + " target " + target + " supp " + supp + " zmin " + zmin
        + " zmax " + zmax + " algo " + algo + " mode " + mode + " " + d;
    if (res == null) {
      assertEquals(List.of(), AgreementTest.nonEmpty(want), ctx + ": null result");
      return;
    }
    Results.assertSame(want, Results.isets(res, 0), ctx);
  }

  @Test
  void everyCallEndsWithAResultOrTheDocumentedException() throws Exception {
    int results = 0;
    for (long seed = 1; seed <= 1500; seed++) if (garbage(seed)) results++;
    // the generator must reach the mining too, not only the checks
    assertTrue(results > 500, results + " calls got through the checks");
    System.out.println("EntryFuzzTest: " + results + " of 1500 calls mined");
  }

  @Test
  void plainCallsAgreeWithTheReference() throws Exception {
    for (long seed = 1; seed <= 400; seed++) plain(seed);
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * The entries against the brute-force reference on many small random data
 * sets: every target, percentage and absolute supports, size limits,
 * borders, weights, item appearances, FP-growth variants and mode flags,
 * and every report column.
 */
class AgreementTest {
  static final int SEEDS = 150;
  static final int[] TARGETS = { 0, 1, 2, 4 };
  static final String ISET_REPORT = "aQsSeEx";
  static final String RULE_REPORT = "abhQsSxXyYcClLeEwz";

  /** Random mining parameters for one data set. */
  static final class Params {
    double supp; int zmin, zmax; int[] border;
    Params(Random r, int total) {
      supp = r.nextBoolean() ? 10 + 50 * r.nextDouble()
                             : -(1 + r.nextInt(Math.max(1, total / 2 + 1)));
      zmin = r.nextInt(4);
      zmax = r.nextInt(3) == 0 ? zmin + r.nextInt(3) : -1;
      if (r.nextInt(4) == 0) {
        border = new int[1 + r.nextInt(4)];
        // negative entries restrict nothing
        for (int i = 0; i < border.length; i++) border[i] = r.nextInt(total / 2 + 4) - 2;
      }
    }
    @Override public String toString() {
      return "supp " + supp + " zmin " + zmin + " zmax " + zmax + " border "
          + java.util.Arrays.toString(border);
    }
  }

  static Reference.Data data(long seed, Random r, boolean appear) {
    return Reference.Data.random(seed, 1 + r.nextInt(9), r.nextInt(16),
                                 r.nextBoolean(), appear);
  }

  /** The item sets of a result, checking the columns of ISET_REPORT. */
  static List<Reference.ISet> isets(Object[] res, Reference ref, boolean eval, String ctx) {
    if (res == null) return List.of();
    assertEquals(1 + ISET_REPORT.length(), res.length, ctx);
    int[][] sets = (int[][]) res[0];
    int[] a = (int[]) res[1], q = (int[]) res[2], x = (int[]) res[7];
    double[] s = (double[]) res[3], pct = (double[]) res[4];
    double[] e = (double[]) res[5], pe = (double[]) res[6];
    for (int i = 0; i < sets.length; i++) {
      assertEquals(ref.total, q[i], ctx);
      assertEquals((double) a[i] / ref.total, s[i], 1e-12, ctx);
      assertEquals(100.0 * a[i] / ref.total, pct[i], 1e-10, ctx);
      assertEquals(0, x[i], ctx);
      if (eval) {
        assertEquals(ref.logRatio(Results.sorted(sets[i]), a[i]), e[i], 1e-9, ctx);
        assertEquals(100 * e[i], pe[i], 1e-9, ctx);
      }
    }
    return Results.isets(res, 0);
  }

  static List<Reference.ISet> nonEmpty(List<Reference.ISet> l) {
    return l.stream().filter(s -> !s.items().isEmpty()).toList();
  }

  /** Compares, treating a null result as "no item frequent". */
  static void compare(List<Reference.ISet> want, Object[] res, List<Reference.ISet> got,
                      String ctx) {
    if (res == null) {
      assertEquals(List.of(), nonEmpty(want), ctx + ": null result, but sets expected");
      return;
    }
    Results.assertSame(want, got, ctx);
  }

  @Test
  void itemSetsOfTarvoXtarvoAndFpgrowth() throws Exception {
    for (long seed = 1; seed <= SEEDS; seed++) {
      Random r = new Random(seed * 7919);
      Reference.Data d = data(seed, r, false);
      Reference ref = new Reference(d);
      for (int target : TARGETS) {
        Params p = new Params(r, ref.total);
        String ctx = "seed " + seed + " target " + target + " " + p + "\n  data " + d;
        List<Reference.ISet> want = ref.mine(target, p.supp, p.zmin, p.zmax, p.border);

        Object[] res = JNITARVO.tarvo(d.tracts, d.wgts, target, p.zmin, p.zmax,
                                      ISET_REPORT, p.border, p.supp);
        compare(want, res, isets(res, ref, false, ctx), "tarvo " + ctx);

        int algo = r.nextInt(5), mode = r.nextInt(16);
        res = JNITARVO.fpgrowth(d.tracts, d.wgts, target, p.zmin, p.zmax, ISET_REPORT,
                                0, 0, 0, algo, mode, p.border, null, p.supp, 100, 0);
        compare(want, res, isets(res, ref, false, ctx),
                "fpgrowth algo " + algo + " mode " + mode + " " + ctx);

        // the log-ratio evaluation with a threshold; sets too close to it
        // may go either way
        double thresh = r.nextInt(3) == 0 ? 0 : 100 * (r.nextDouble() - 0.3);
        res = JNITARVO.xtarvo(d.tracts, d.wgts, target, p.zmin, p.zmax, ISET_REPORT,
                              JNITARVO.LDRATIO, 0, p.border, p.supp, thresh);
        List<Reference.ISet> got = isets(res, ref, true, ctx);
        List<Reference.ISet> kept = new ArrayList<>();
        for (Reference.ISet s : want) {
          double v = ref.logRatio(s.items(), s.supp()), t = thresh / 100;
          if (Math.abs(v - t) < 1e-9) got.remove(s);
          else if (v >= t) kept.add(s);
        }
        compare(kept, res, got, "xtarvo thresh " + thresh + " " + ctx);
      }
    }
    assertEquals(0, TestHooks.live());
  }

  /** Value of a rule by one of the measures CONFIDENCE, LIFT, CPROBRATIO. */
  static double measure(int eval, double s, double b, double h, double n) {
    switch (eval) {
      case JNITARVO.CONFIDENCE: return b > 0 ? s / b : 0;
      case JNITARVO.LIFT: return b > 0 && h > 0 ? s * n / (b * h) : 0;
      default:
        if (b <= 0 || b >= n || s <= 0) return 0;
        return s >= h ? Double.POSITIVE_INFINITY : ((n - b) * s) / ((h - s) * b);
    }
  }

  /** Value of an item set: minimum, maximum or average over the rules with
   *  one item as head; 0 for sets of fewer than two items. */
  static double setValue(Reference ref, int eval, int agg, Reference.ISet set) {
    List<Integer> items = set.items();
    if (items.size() < 2) return 0;
    double v = agg == JNITARVO.AGG_MIN ? Double.POSITIVE_INFINITY
             : agg == JNITARVO.AGG_MAX ? Double.NEGATIVE_INFINITY : 0;
    for (int head : items) {
      List<Integer> body = new ArrayList<>(items);
      body.remove(Integer.valueOf(head));
      double x = measure(eval, set.supp(), ref.support(body),
                         ref.support(List.of(head)), ref.total);
      v = agg == JNITARVO.AGG_MIN ? Math.min(v, x)
        : agg == JNITARVO.AGG_MAX ? Math.max(v, x) : v + x;
    }
    return agg == JNITARVO.AGG_AVG ? v / items.size() : v;
  }

  @Test
  void itemSetsEvaluatedByRuleMeasures() throws Exception {
    // the measure index reaches the item set tree's measure (10 is measure
    // 13) with the aggregation mode; values in the 'e' column, sets below
    // the threshold dropped
    int[] evals = { JNITARVO.CONFIDENCE, JNITARVO.LIFT, JNITARVO.CPROBRATIO };
    for (long seed = 1; seed <= SEEDS / 2; seed++) {
      Random r = new Random(seed * 65537);
      Reference.Data d = data(seed, r, false);
      Reference ref = new Reference(d);
      int target = TARGETS[r.nextInt(TARGETS.length)];
      int eval = evals[r.nextInt(evals.length)], agg = 1 + r.nextInt(3);
      double thresh = r.nextInt(4) == 0 ? 0 : 150 * r.nextDouble();
      Params p = new Params(r, ref.total);
      p.border = null;
      String ctx = "seed " + seed + " target " + target + " eval " + eval + " agg " + agg
          + " thresh " + thresh + " " + p + "\n  data " + d;
      Object[] res = JNITARVO.xtarvo(d.tracts, d.wgts, target, p.zmin, p.zmax, "ae",
                                     eval, agg, null, p.supp, thresh);
      List<Reference.ISet> got = res == null ? new ArrayList<>()
                                             : new ArrayList<>(Results.isets(res, 0));
      List<Reference.ISet> want = new ArrayList<>();
      for (Reference.ISet x : ref.mine(target, p.supp, p.zmin, p.zmax, null)) {
        double v = setValue(ref, eval, agg, x), t = thresh / 100;
        if (Math.abs(v - t) < 1e-9) got.remove(x);
        else if (v >= t) want.add(x);
      }
      if (res == null) assertEquals(List.of(), nonEmpty(want), ctx);
      else {
        Results.assertSame(want, got, ctx);
        int[][] sets = (int[][]) res[0];
        int[] a = (int[]) res[1];
        double[] e = (double[]) res[2];
        for (int i = 0; i < sets.length; i++) {
          Reference.ISet x = new Reference.ISet(Results.sorted(sets[i]), a[i]);
          assertEquals(setValue(ref, eval, agg, x), e[i], 1e-9, ctx + " value of " + x);
        }
      }
    }
    assertEquals(0, TestHooks.live());
  }

  /** Checks the rule columns of RULE_REPORT and returns the rules. */
  static List<Reference.Rule> rules(Object[] res, int total, String ctx) {
    if (res == null) return List.of();
    assertEquals(2 + RULE_REPORT.length(), res.length, ctx);
    int[] a = (int[]) res[2], b = (int[]) res[3], h = (int[]) res[4], q = (int[]) res[5];
    int[] z = (int[]) res[19];
    for (int i = 0; i < a.length; i++) {
      double n = total, s = a[i], bs = b[i], hs = h[i];
      double lift = bs > 0 && hs > 0 ? s * n / (bs * hs) : 0;
      double[] want = { s / n, 100 * s / n, bs / n, 100 * bs / n, hs / n, 100 * hs / n,
                        s / bs, 100 * s / bs, lift, 100 * lift };
      for (int c = 0; c < want.length; c++)
        assertEquals(want[c], ((double[]) res[6 + c])[i], 1e-10,
                     ctx + " column " + RULE_REPORT.charAt(4 + c));
      assertEquals(total, q[i], ctx);
      assertEquals(0.0, ((double[]) res[16])[i], ctx);   // 'e' without a measure
      assertEquals(0.0, ((double[]) res[18])[i], ctx);   // 'w'
      assertEquals(0, z[i], ctx);
    }
    return Results.rules(res);
  }

  @Test
  void rulesOfArulesAndFpgrowth() throws Exception {
    for (long seed = 1; seed <= SEEDS; seed++) {
      Random r = new Random(seed * 104729);
      Reference.Data d = data(seed, r, r.nextBoolean());
      Reference ref = new Reference(d);
      Params p = new Params(r, ref.total);
      int zmin = Math.max(1, p.zmin), zmax = p.zmax < 0 ? -1 : Math.max(zmin, p.zmax);
      double conf = r.nextInt(5) == 0 ? 0 : r.nextInt(4) == 0 ? 100 : 100 * r.nextDouble();
      boolean both = r.nextBoolean();
      String ctx = "seed " + seed + " zmin " + zmin + " zmax " + zmax + " " + p
          + " conf " + conf + " both " + both
          + "\n  data " + d;
      List<Reference.Rule> want = ref.rules(p.supp, conf, zmin,
          zmax < 0 ? Integer.MAX_VALUE : zmax, both);
      int flags = both ? JNITARVO.ORIGSUPP : 0;

      Object[] res = JNITARVO.arules(d.tracts, d.wgts, zmin, zmax < 0 ? 0 : zmax,
          RULE_REPORT, 0, flags, d.appear, p.supp, conf, 0);
      if (res == null) assertEquals(List.of(), want, "arules null: " + ctx);
      else Results.assertSame(want, rules(res, ref.total, ctx), "arules " + ctx);

      int algo = r.nextInt(5);
      res = JNITARVO.fpgrowth(d.tracts, d.wgts, JNITARVO.RULES, zmin, zmax,
          RULE_REPORT, 0, 0, 0, algo, flags | r.nextInt(16), null, d.appear,
          p.supp, conf, 0);
      if (res == null) assertEquals(List.of(), want, "fpgrowth null: " + ctx);
      else Results.assertSame(want, rules(res, ref.total, ctx), "fpgrowth rules " + ctx);
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void ruleEvaluationWithThreshold() throws Exception {
    // confidence and lift as rule measures: the 'e' column holds the value,
    // rules below the threshold are dropped
    for (long seed = 1; seed <= SEEDS / 3; seed++) {
      Random r = new Random(seed * 31);
      Reference.Data d = data(seed, r, false);
      Reference ref = new Reference(d);
      int eval = r.nextBoolean() ? JNITARVO.CONFIDENCE : JNITARVO.LIFT;
      double thresh = eval == JNITARVO.LIFT ? 80 + 60 * r.nextDouble() : 100 * r.nextDouble();
      String ctx = "seed " + seed + " eval " + eval + " thresh " + thresh + "\n  data " + d;
      List<Reference.Rule> all = ref.rules(20, 30, 1, Integer.MAX_VALUE, false);
      Object[] res = JNITARVO.arules(d.tracts, d.wgts, 1, 0, "abhe", eval, 0, null, 20, 30, thresh);
      List<Reference.Rule> got = res == null ? new ArrayList<>() : new ArrayList<>(Results.rules(res));
      List<Reference.Rule> want = new ArrayList<>();
      for (Reference.Rule x : all) {
        double v = eval == JNITARVO.CONFIDENCE ? (double) x.supp() / x.bodySupp()
            : (double) x.supp() * ref.total / ((double) x.bodySupp() * x.headSupp());
        if (Math.abs(v - thresh / 100) < 1e-9) got.remove(x);
        else if (v >= thresh / 100) want.add(x);
      }
      Results.assertSame(want, got, ctx);
      if (res != null) {
        int[] a = (int[]) res[2], b = (int[]) res[3], h = (int[]) res[4];
        double[] e = (double[]) res[5];
        for (int i = 0; i < a.length; i++) {
          double v = eval == JNITARVO.CONFIDENCE ? (double) a[i] / b[i]
              : (double) a[i] * ref.total / ((double) b[i] * h[i]);
          assertEquals(v, e[i], 1e-9, ctx);
        }
      }
    }
  }
}

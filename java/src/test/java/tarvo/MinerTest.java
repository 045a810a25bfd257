package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import tarvo.cli.TransactionFile;

/**
 * The typed mining calls against the native entries called directly with
 * the equivalent arguments, on seeded random data: one row per entry, each
 * drawing the settings that entry takes.
 */
class MinerTest {
  static final int SEEDS = 40;

  @TempDir Path dir;

  /** Settings drawn for one data set; each row uses the ones its entry takes. */
  static final class P {
    final AgreementTest.Params base;
    final Random r;
    final Target target;
    final int variant, tnorm;
    final boolean[] flags = new boolean[5];
    final Measure measure;
    final Aggregation agg;
    final double conf, thresh, penalty, limit;
    final Map<Integer, Appearance> app = new HashMap<>();
    final Appearance other;
    final Object[] appear;

    P(Random r, Reference.Data d, int total, Target[] targets, int variants, Measure[] measures) {
      this.r = r;
      base = new AgreementTest.Params(r, total);
      target = targets[r.nextInt(targets.length)];
      variant = r.nextInt(variants);
      for (int i = 0; i < flags.length; i++) flags[i] = r.nextBoolean();
      measure = measures[r.nextInt(measures.length)];
      agg = Aggregation.values()[r.nextInt(4)];
      conf = 100 * r.nextDouble();
      thresh = 20 * r.nextDouble();
      tnorm = r.nextInt(5);
      penalty = r.nextInt(3) * 0.25;
      limit = r.nextInt(3) * 0.3;
      boolean ok = d.appear != null;
      for (int k : d.app.keySet()) ok &= k >= 0;
      if (ok) for (Map.Entry<Integer, Integer> e : d.app.entrySet())
        app.put(e.getKey(), Appearance.values()[e.getValue()]);
      other = Appearance.values()[d.defaultApp];
      appear = ok ? d.appear : null;
    }

    int mode(int... bits) {
      int m = 0;
      for (int i = 0; i < bits.length; i++) if (flags[i]) m |= bits[i];
      return m;
    }

    @Override public String toString() {
      return base + " target " + target + " variant " + variant + " flags "
          + Arrays.toString(flags) + " " + measure + " " + agg + " conf " + conf;
    }
  }

  interface Raw { Object[] call(int[][] t, int[] w, P p) throws Exception; }

  interface Config { void set(Miner m, P p); }

  record Row(Algorithm algo, Target[] targets, int variants, Measure[] measures, Config config,
             Raw raw) {}

  static final Target[] SETS = {Target.FREQUENT, Target.CLOSED, Target.MAXIMAL,
                                Target.GENERATORS};
  static final Target[] FCM = {Target.FREQUENT, Target.CLOSED, Target.MAXIMAL};
  static final Target[] RULES = {Target.RULES};
  static final Measure[] NONE = {Measure.NONE};
  static final Measure[] RULE_MEASURES = {Measure.NONE, Measure.LIFT, Measure.CONFDIFF,
                                          Measure.CHI2PVAL, Measure.LDRATIO};
  static final Measure[] LDR = {Measure.NONE, Measure.LDRATIO};

  static void common(Miner m, P p) {
    AgreementTest.Params b = p.base;
    m.target(p.target).variant(p.variant).sizes(zmin(p), zmax(p));
    if (b.supp >= 0) m.supportPercent(b.supp); else m.supportAbsolute((int) -b.supp);
  }

  static int zmin(P p) { return p.target == Target.RULES ? Math.max(1, p.base.zmin) : p.base.zmin; }

  static int zmax(P p) { return p.base.zmax < 0 ? -1 : Math.max(p.base.zmax, zmin(p)); }

  static String rep(P p) { return p.target == Target.RULES ? "abhcle" : "ae"; }

  static final List<Row> ROWS = List.of(
      new Row(Algorithm.FPGROWTH, SETS, 5, RULE_MEASURES, (m, p) -> {
        m.border(p.base.border).measure(p.measure, p.thresh).aggregation(p.agg)
            .noPacking(p.flags[0]).noPerfectExtensions(p.flags[1]).noReordering(p.flags[2])
            .noTailPruning(p.flags[3]);
      }, (t, w, p) -> JNITARVO.fpgrowth(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, p.agg.code, Integer.MIN_VALUE, p.variant,
          p.mode(JNITARVO.NOPACK, JNITARVO.NOPERFECT, JNITARVO.NOREORDER, JNITARVO.NOTAIL),
          p.base.border, null, p.base.supp, 80, p.thresh)),
      new Row(Algorithm.FPGROWTH, RULES, 5, RULE_MEASURES, (m, p) -> {
        m.confidence(p.conf).measure(p.measure, p.thresh).ruleSupportOfBodyAndHead(p.flags[0])
            .appearance(p.app, p.other);
        if (p.appear == null) m.appearance(Map.of(), Appearance.BOTH);
      }, (t, w, p) -> JNITARVO.fpgrowth(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, 0, Integer.MIN_VALUE, p.variant, p.mode(JNITARVO.ORIGSUPP), null,
          p.appear, p.base.supp, p.conf, p.thresh)),
      new Row(Algorithm.FPGROWTH, SETS, 5, NONE, (m, p) -> m.border(p.base.border)
              .threads(p.tnorm).noPerfectExtensions(p.flags[1]),
          (t, w, p) -> JNITARVO.fpgrowthThreads(t, w, p.target.code, zmin(p), zmax(p), rep(p), 0,
              0, Integer.MIN_VALUE, p.variant, p.mode(0, JNITARVO.NOPERFECT), p.base.border,
              null, p.base.supp, 80, 10, p.tnorm)),
      new Row(Algorithm.ECLAT, SETS, 9, RULE_MEASURES, (m, p) -> {
        m.border(p.base.border).measure(p.measure, p.thresh).aggregation(p.agg)
            .noPacking(p.flags[0]).noPerfectExtensions(p.flags[1]).noTailPruning(p.flags[2]);
        if (p.target == Target.CLOSED || p.target == Target.MAXIMAL)
          m.closedCheckHorizontal(p.flags[3]).closedCheckVertical(p.flags[4]);
      }, (t, w, p) -> JNITARVO.eclat(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, p.agg.code, Integer.MIN_VALUE, p.variant,
          p.mode(JNITARVO.NOPACK, JNITARVO.NOPERFECT, JNITARVO.NOTAIL)
          | (p.target == Target.CLOSED || p.target == Target.MAXIMAL
             ? (p.flags[3] ? JNITARVO.HORZ : 0) | (p.flags[4] ? JNITARVO.VERT : 0) : 0),
          p.base.border, null, p.base.supp, 80, p.thresh)),
      new Row(Algorithm.ECLAT, RULES, 9, RULE_MEASURES, (m, p) -> {
        m.confidence(p.conf).measure(p.measure, p.thresh).ruleSupportOfBodyAndHead(p.flags[0]);
        if (p.appear != null) m.appearance(p.app, p.other);
      }, (t, w, p) -> JNITARVO.eclat(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, 0, Integer.MIN_VALUE, p.variant, p.mode(JNITARVO.ORIGSUPP), null,
          p.appear, p.base.supp, p.conf, p.thresh)),
      new Row(Algorithm.ARULES, RULES, 1, RULE_MEASURES, (m, p) -> {
        m.confidence(p.conf).measure(p.measure, p.thresh).ruleSupportOfBodyAndHead(p.flags[0]);
        if (p.appear != null) m.appearance(p.app, p.other);
      }, (t, w, p) -> JNITARVO.arules(t, w, zmin(p), Math.max(0, zmax(p)), rep(p),
          p.measure.code, p.mode(JNITARVO.ORIGSUPP), p.appear, p.base.supp, p.conf, p.thresh)),
      new Row(Algorithm.TARVO, SETS, 1, NONE, (m, p) -> m.border(p.base.border),
          (t, w, p) -> JNITARVO.tarvo(t, w, p.target.code, zmin(p), zmax(p), "a",
              p.base.border, p.base.supp)),
      new Row(Algorithm.XTARVO, SETS, 1, RULE_MEASURES,
          (m, p) -> m.border(p.base.border).measure(p.measure, p.thresh).aggregation(p.agg),
          (t, w, p) -> JNITARVO.xtarvo(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.agg.code,
              p.base.border, p.base.supp, p.thresh)),
      new Row(Algorithm.JIM, FCM, 2, new Measure[] {Measure.NONE, Measure.LDRATIO,
          Measure.SIZEWGT}, (m, p) -> m.border(p.base.border).measure(p.measure, p.thresh)
              .noPerfectExtensions(p.flags[0])
              .similarity(p.tnorm + 1, null, 30 * p.penalty),
          (t, w, p) -> JNITARVO.jim(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.tnorm + 1, null,
              p.variant, p.mode(JNITARVO.NOPERFECT), p.base.border, p.base.supp, p.thresh,
              30 * p.penalty)),
      new Row(Algorithm.ACCRETION, new Target[] {Target.FREQUENT}, 1, NONE,
          (m, p) -> m.border(p.base.border).significance(
              p.flags[0] ? Measure.CHI2PVAL : Measure.FETPROB, 1 + 20 * p.penalty, p.tnorm - 1),
          (t, w, p) -> JNITARVO.accretion(t, w, zmin(p), zmax(p), "ae",
              p.flags[0] ? JNITARVO.CHI2PVAL : JNITARVO.FETPROB, p.tnorm - 1, 0, p.base.border,
              p.base.supp, 1 + 20 * p.penalty)),
      new Row(Algorithm.SAM, FCM, 5, LDR, (m, p) -> m.border(p.base.border)
              .measure(p.measure, p.thresh).noPacking(p.flags[0]).noPerfectExtensions(p.flags[1]),
          (t, w, p) -> JNITARVO.sam(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.variant,
              p.mode(JNITARVO.NOPACK, JNITARVO.NOPERFECT), p.base.border, p.base.supp,
              p.thresh)),
      new Row(Algorithm.RELIM, FCM, 2, LDR, (m, p) -> m.border(p.base.border)
              .measure(p.measure, p.thresh).noPacking(p.flags[0]).noPerfectExtensions(p.flags[1]),
          (t, w, p) -> JNITARVO.relim(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.variant,
              p.mode(JNITARVO.NOPACK, JNITARVO.NOPERFECT), p.base.border, p.base.supp,
              p.thresh)),
      new Row(Algorithm.FAULTTOL, FCM, 2, LDR, (m, p) -> m.border(p.base.border)
              .measure(p.measure, p.thresh).noPerfectExtensions(p.flags[0])
              .faultTolerance(p.tnorm, p.penalty, null, null, p.base.supp * 0.8, p.limit),
          (t, w, p) -> JNITARVO.faulttol(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.variant, p.tnorm,
              p.mode(JNITARVO.NOPERFECT), p.base.border, null, null, p.base.supp,
              p.base.supp * 0.8, p.limit, p.penalty, p.thresh)),
      new Row(Algorithm.CARPENTER, FCM, 3, LDR, (m, p) -> m.border(p.base.border)
              .measure(p.measure, p.thresh).noPerfectExtensions(p.flags[0])
              .maximalCheckAll(p.flags[1]).noCollating(p.flags[2]),
          (t, w, p) -> JNITARVO.carpenter(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.variant,
              p.mode(JNITARVO.NOPERFECT, JNITARVO.MAXONLY, JNITARVO.NOCOLLATE), p.base.border,
              p.base.supp, p.thresh)),
      new Row(Algorithm.ISTA, FCM, 3, LDR, (m, p) -> m.border(p.base.border)
              .measure(p.measure, p.thresh).maximalCheckAll(p.flags[0])
              .noTreePruning(p.flags[1]),
          (t, w, p) -> JNITARVO.ista(t, w, p.target.code, zmin(p), zmax(p),
              p.measure == Measure.NONE ? "a" : "ae", p.measure.code, p.variant,
              p.mode(JNITARVO.MAXONLY, JNITARVO.NOPRUNE), p.base.border, p.base.supp,
              p.thresh)),
      new Row(Algorithm.APRIORI, SETS, 2, RULE_MEASURES, (m, p) -> {
        m.border(p.base.border).measure(p.measure, p.thresh).aggregation(p.agg)
            .noPerfectExtensions(p.flags[0]).noTransactionTree(p.flags[1])
            .postPruning(p.flags[2]);
        if (p.measure != Measure.NONE && p.flags[3]) m.evaluationPruning(p.tnorm - 2);
      }, (t, w, p) -> JNITARVO.apriori(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, p.agg.code,
          p.measure != Measure.NONE && p.flags[3] ? p.tnorm - 2 : Integer.MIN_VALUE, p.variant,
          p.mode(JNITARVO.NOPERFECT, JNITARVO.NOTATREE, JNITARVO.POSTPRUNE), p.base.border,
          null, p.base.supp, 80, p.thresh)),
      new Row(Algorithm.APRIORI, RULES, 2, RULE_MEASURES, (m, p) -> {
        m.confidence(p.conf).measure(p.measure, p.thresh).ruleSupportOfBodyAndHead(p.flags[0])
            .noTransactionTree(p.flags[1]);
        if (p.appear != null) m.appearance(p.app, p.other);
      }, (t, w, p) -> JNITARVO.apriori(t, w, p.target.code, zmin(p), zmax(p), rep(p),
          p.measure.code, 0, Integer.MIN_VALUE, p.variant,
          p.mode(JNITARVO.ORIGSUPP, JNITARVO.NOTATREE), null, p.appear, p.base.supp, p.conf,
          p.thresh)),
      new Row(Algorithm.APRIACC, new Target[] {Target.MAXIMAL}, 1, NONE, (m, p) -> {
        m.border(p.base.border).significance(MinerTest.ACC_TESTS[p.tnorm],
                MinerTest.ACC_LEVELS[(int) (4 * p.penalty)])
            .insignificantUnlessAboveExpected(p.flags[0]);
        if (p.flags[1]) m.evaluationPruning(p.tnorm - 2);
      }, (t, w, p) -> JNITARVO.apriacc(t, w, zmin(p), zmax(p),
          MinerTest.ACC_TESTS[p.tnorm] == Measure.NONE ? "a" : "ae",
          MinerTest.ACC_TESTS[p.tnorm].code,
          p.flags[1] ? p.tnorm - 2 : 0, p.mode(JNITARVO.INVBXS), p.base.border, p.base.supp,
          MinerTest.ACC_LEVELS[(int) (4 * p.penalty)])));

  /** The tests APRIACC draws from, one per value of {@code P.tnorm}. */
  static final Measure[] ACC_TESTS = {Measure.NONE, Measure.CHI2PVAL, Measure.YATESPVAL,
                                      Measure.FETPROB, Measure.INFOPVAL};

  /** The significance levels APRIACC draws from, one per value of {@code P.penalty}. */
  static final double[] ACC_LEVELS = {10, 50, 100};

  /** Item sets or rules of a raw result as comparable text lines. */
  static List<String> rawLines(Object[] res, boolean rules) {
    List<String> l = new ArrayList<>();
    if (res == null) return l;
    if (rules) {
      int[] h = (int[]) res[0];
      int[][] b = (int[][]) res[1];
      for (int i = 0; i < h.length; i++)
        l.add(h[i] + "<-" + Results.sorted(b[i]) + " " + ((int[]) res[2])[i] + " "
            + ((int[]) res[3])[i] + " " + ((int[]) res[4])[i] + " " + ((double[]) res[5])[i]
            + " " + ((double[]) res[6])[i] + " " + ((double[]) res[7])[i]);
    } else {
      int[][] s = (int[][]) res[0];
      for (int i = 0; i < s.length; i++)
        l.add(Results.sorted(s[i]) + " " + ((int[]) res[1])[i] + " "
            + (res.length > 2 ? ((double[]) res[2])[i] : 0.0));
    }
    l.sort(null);
    return l;
  }

  static List<String> setLines(List<ItemSet> sets) {
    List<String> l = new ArrayList<>();
    for (ItemSet s : sets) l.add(Results.sorted(s.items()) + " " + s.support() + " " + s.evaluation());
    l.sort(null);
    return l;
  }

  static List<String> ruleLines(List<Rule> rules) {
    List<String> l = new ArrayList<>();
    for (Rule r : rules)
      l.add(r.head() + "<-" + Results.sorted(r.body()) + " " + r.support() + " "
          + r.bodySupport() + " " + r.headSupport() + " " + r.confidence() + " " + r.lift()
          + " " + r.evaluation());
    l.sort(null);
    return l;
  }

  @Test
  void everyEntryGivesTheRawEntrysResults() throws Exception {
    for (Row row : ROWS)
      for (long seed = 1; seed <= SEEDS; seed++) {
        Random r = new Random(seed * 31 + row.algo.ordinal());
        Reference.Data d = AgreementTest.data(seed, r, true);
        P p = new P(r, d, d.total(), row.targets, row.variants, row.measures);
        String ctx = row.algo + " seed " + seed + " " + p + "\n  data " + d;
        Miner m = Miner.of(row.algo);
        common(m, p);
        row.config.set(m, p);
        Transactions data = Transactions.of(d.tracts, d.wgts);
        boolean rules = p.target == Target.RULES;
        List<String> want = rawLines(row.raw.call(d.tracts, d.wgts, p), rules);
        List<String> got = rules ? ruleLines(m.rules(data)) : setLines(m.itemSets(data));
        assertEquals(want, got, ctx);
        if (row.algo.writesFiles()) {
          Path f = dir.resolve("out.txt");
          assertEquals(want.size(), m.toFile(data, f.toString(), LineFormat.DEFAULT), ctx);
          assertEquals(want.size(), Files.readAllLines(f).size(), ctx);
        }
      }
  }

  @Test
  void frequentSetsAgreeWithTheReference() throws Exception {
    for (long seed = 1; seed <= SEEDS; seed++) {
      Random r = new Random(seed);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Reference ref = new Reference(d);
      AgreementTest.Params p = new AgreementTest.Params(r, ref.total);
      int zmax = p.zmax < 0 ? -1 : Math.max(p.zmax, p.zmin);
      for (Target t : FCM) {
        List<Reference.ISet> want = AgreementTest.nonEmpty(
            ref.mine(t.code, p.supp, p.zmin, zmax, p.border));
        Miner m = Miner.of(Algorithm.TARVO).target(t).sizes(p.zmin, zmax).border(p.border);
        if (p.supp >= 0) m.supportPercent(p.supp); else m.supportAbsolute((int) -p.supp);
        List<Reference.ISet> got = new ArrayList<>();
        for (ItemSet s : m.itemSets(Transactions.of(d.tracts, d.wgts)))
          if (s.items().length > 0) got.add(new Reference.ISet(Results.sorted(s.items()), s.support()));
        Results.assertSame(want, got, "seed " + seed + " " + t + " " + p + "\n  data " + d);
      }
    }
  }

  /** A setting the entry cannot take fails in Java, with a message naming it. */
  @Test
  void badSettingsAreRejectedWithClearMessages() {
    Object[][] cases = {
        {(Consumer<Miner>) m -> m.supportPercent(120), Algorithm.FPGROWTH, "support percentage"},
        {(Consumer<Miner>) m -> m.supportPercent(Double.NaN), Algorithm.FPGROWTH, "support"},
        {(Consumer<Miner>) m -> m.supportAbsolute(0), Algorithm.SAM, "absolute support"},
        {(Consumer<Miner>) m -> m.confidence(-1), Algorithm.ARULES, "confidence"},
        {(Consumer<Miner>) m -> m.sizes(-1, 3), Algorithm.TARVO, "minimum size"},
        {(Consumer<Miner>) m -> m.sizes(3, 2), Algorithm.TARVO, "maximum size 2"},
        {(Consumer<Miner>) m -> m.target(Target.RULES), Algorithm.SAM, "does not mine RULES"},
        {(Consumer<Miner>) m -> m.target(Target.GENERATORS), Algorithm.JIM, "GENERATORS"},
        {(Consumer<Miner>) m -> m.variant(5), Algorithm.FPGROWTH, "variant of FPGROWTH"},
        {(Consumer<Miner>) m -> m.variant(2), Algorithm.RELIM, "0 to 1"},
        {(Consumer<Miner>) m -> m.variant(1), Algorithm.TARVO, "0 to 0"},
        {(Consumer<Miner>) m -> m.measure(Measure.LIFT, 1), Algorithm.TARVO, "no evaluation"},
        {(Consumer<Miner>) m -> m.noTailPruning(true), Algorithm.SAM, "noTailPruning"},
        {(Consumer<Miner>) m -> m.measure(Measure.LIFT, 1), Algorithm.CARPENTER, "LIFT"},
        {(Consumer<Miner>) m -> m.variant(3), Algorithm.ISTA, "0 to 2"},
        {(Consumer<Miner>) m -> m.noCollating(true), Algorithm.ISTA, "noCollating"},
        {(Consumer<Miner>) m -> m.noTreePruning(true), Algorithm.CARPENTER, "noTreePruning"},
        {(Consumer<Miner>) m -> m.target(Target.CLOSED), Algorithm.APRIACC, "does not mine"},
        {(Consumer<Miner>) m -> m.measure(Measure.LIFT, 1), Algorithm.APRIACC, "no evaluation"},
        {(Consumer<Miner>) m -> m.postPruning(true), Algorithm.APRIACC, "postPruning"},
        {(Consumer<Miner>) m -> m.insignificantUnlessAboveExpected(true), Algorithm.APRIORI,
            "insignificantUnlessAboveExpected"},
        {(Consumer<Miner>) m -> m.significance(Measure.CHI2PVAL, 5), Algorithm.APRIORI,
            "ACCRETION and APRIACC"},
        {(Consumer<Miner>) m -> m.variant(2), Algorithm.APRIORI, "0 to 1"},
        {(Consumer<Miner>) m -> m.ruleSupportOfBodyAndHead(true), Algorithm.JIM, "JIM"},
        {(Consumer<Miner>) m -> m.similarity(99, null, 1), Algorithm.JIM, "similarity"},
        {(Consumer<Miner>) m -> m.similarity(1, null, 1), Algorithm.SAM, "JIM only"},
        {(Consumer<Miner>) m -> m.significance(Measure.CHI2PVAL, 0, 1), Algorithm.ACCRETION,
            "significance level"},
        {(Consumer<Miner>) m -> m.faultTolerance(0, 2, null, null, 10, 0), Algorithm.FAULTTOL,
            "penalty"},
        {(Consumer<Miner>) m -> m.faultTolerance(0, 0, new int[1], null, 10, 0),
            Algorithm.FAULTTOL, "same length"},
    };
    for (Object[] c : cases) {
      @SuppressWarnings("unchecked") Consumer<Miner> set = (Consumer<Miner>) c[0];
      IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
          () -> set.accept(Miner.of((Algorithm) c[1])), (String) c[2]);
      assertTrue(e.getMessage().contains((String) c[2]), e.getMessage());
    }
    Transactions t = Transactions.of(new int[][] {{1}});
    assertThrows(IllegalStateException.class, () -> Miner.of(Algorithm.ARULES).itemSets(t));
    assertThrows(IllegalStateException.class, () -> Miner.of(Algorithm.SAM).rules(t));
    assertThrows(UnsupportedOperationException.class,
        () -> Miner.of(Algorithm.TARVO).toFile(t, null, LineFormat.DEFAULT));
    assertThrows(IllegalArgumentException.class,
        () -> Transactions.of(new int[][] {{1}}, new int[] {-1}), "negative");
    assertThrows(IllegalArgumentException.class,
        () -> Transactions.of(new int[][] {{1}}, new int[] {1, 2}));
    assertThrows(NullPointerException.class, () -> Transactions.of(new int[][] {null}));
  }

  @Test
  void namesRoundTripThroughMiningAndFiles() throws Exception {
    Transactions t = Transactions.ofNames(List.of(List.of("bread", "milk"),
        List.of("bread", "beer", "milk"), List.of("beer"), List.of("milk", "bread")));
    assertEquals(4, t.size());
    for (String n : List.of("bread", "milk", "beer")) assertEquals(n, t.name(t.value(n)));
    assertThrows(IllegalArgumentException.class, () -> t.value("wine"));
    List<ItemSet> sets = Miner.of(Algorithm.FPGROWTH).supportAbsolute(2).itemSets(t);
    List<String> got = new ArrayList<>();
    for (ItemSet s : sets) {
      List<String> n = new ArrayList<>(s.names());
      n.sort(null);
      got.add(n + " " + s.support());
    }
    got.sort(null);
    assertEquals(List.of("[beer] 2", "[bread, milk] 3", "[bread] 3", "[milk] 3"), got);
    Path f = dir.resolve("named.txt");
    assertEquals(4, Miner.of(Algorithm.SAM).supportAbsolute(2)
        .toFile(t, f.toString(), LineFormat.DEFAULT.withInfo(":%a")));
    List<String> lines = Files.readAllLines(f);
    assertTrue(lines.contains("beer:2"), lines.toString());

    // the tool's reader: integers stay item values, names are mapped both ways
    String text = "2 a b\n1 a\n3 b 7\n";
    Transactions r = Transactions.read(new ByteArrayInputStream(
        text.getBytes(StandardCharsets.UTF_8)), TransactionFile.WeightColumn.FIRST);
    assertEquals(3, r.size());
    assertEquals(2, r.weight(0));
    assertEquals(7, r.value("7"));
    assertEquals("a", r.name(r.value("a")));
    List<String> rs = new ArrayList<>();
    for (ItemSet s : Miner.of(Algorithm.TARVO).supportAbsolute(3).itemSets(r))
      rs.add(s.names().stream().sorted().toList() + " " + s.support());
    rs.sort(null);
    assertEquals(List.of("[7, b] 3", "[7] 3", "[a] 3", "[b] 5"), rs);
  }

  @Test
  void measureNamesAreTheTools() {
    for (String[] row : NativeTables.rows())
      if (row[0].equals("measure")) {
        Measure m = Measure.valueOf(row[1]);
        assertEquals(Integer.parseInt(row[2]), m.code, row[1]);
        assertEquals(row[3], m.toolName(), row[1]);
        assertEquals(m, Measure.byName(row[3]));
      }
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;
import org.junit.jupiter.api.Test;

/** Result layouts: report columns, rules, spectra, buffer growth. */
class ResultLayoutTest {
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 2, 3} };

  @Test
  void emptyReportGivesOnlyTheSets() throws Exception {
    Object[] r = JNITARVO.tarvo(T, null, 0, 1, -1, "", null, 50);
    assertEquals(1, r.length);
    assertTrue(r[0] instanceof int[][]);
  }

  @Test
  void columnsFollowTheReportCharacters() throws Exception {
    Object[] r = JNITARVO.tarvo(T, null, 0, 2, 2, "aSx", null, 50);
    assertEquals(4, r.length);
    int[][] sets = (int[][]) r[0];
    int[] a = (int[]) r[1];
    double[] pct = (double[]) r[2];
    int[] x = (int[]) r[3];             // not an item set character: zeros
    assertEquals(3, sets.length);       // {1,2}:3 {2,3}:3 {1,3}:2
    for (int i = 0; i < sets.length; i++) {
      assertEquals(2, sets[i].length);
      assertEquals(100.0 * a[i] / 4, pct[i]);
      assertEquals(0, x[i]);
      if (Results.sorted(sets[i]).equals(List.of(1, 2))) {
        assertEquals(3, a[i]);
        assertEquals(75.0, pct[i]);
      }
    }
  }

  @Test
  void ruleLayout() throws Exception {
    Object[] r = JNITARVO.arules(T, null, 2, 2, "xcb", 0, 0, null, 50, 90, 0);
    assertEquals(5, r.length);
    int[] heads = (int[]) r[0];
    int[][] bodies = (int[][]) r[1];
    double[] x = (double[]) r[2], c = (double[]) r[3];
    int[] b = (int[]) r[4];
    // rules of size 2 with confidence >= 90%: 1 -> 2 (3/3), 3 -> 2 (3/3)
    assertEquals(2, heads.length);
    for (int i = 0; i < heads.length; i++) {
      assertEquals(2, heads[i]);
      assertEquals(1, bodies[i].length);
      assertEquals(3, b[i]);
      assertEquals(0.75, x[i]);
      assertEquals(1.0, c[i]);
    }
  }

  @Test
  void spectrumModes() throws Exception {
    Reference.Data d = Reference.Data.random(42, 8, 30, true, false);
    Reference ref = new Reference(d);
    TreeMap<List<Integer>, Integer> want = Reference.spectrum(ref.mine(0, 10, 1, -1, null));
    for (String mode : new String[] {"#", "|ignored"}) {
      Object[] r = JNITARVO.tarvo(d.tracts, d.wgts, 0, 1, -1, mode, null, 10);
      assertEquals(3, r.length);
      int[] z = (int[]) r[0], s = (int[]) r[1];
      double[] f = (double[]) r[2];
      List<List<Integer>> cells = new ArrayList<>();
      for (int i = 0; i < z.length; i++) {
        cells.add(List.of(z[i], s[i]));
        assertEquals((double) want.get(List.of(z[i], s[i])), f[i], mode);
      }
      assertEquals(new ArrayList<>(want.keySet()), cells, mode + ": cells in order");
    }
    for (String mode : new String[] {"=", "-"}) {
      Object[] r = JNITARVO.tarvo(d.tracts, d.wgts, 0, 1, -1, mode, null, 10);
      assertEquals(want.size(), r.length);
      int i = 0;
      for (var e : want.entrySet()) {
        assertEquals(new PatSpecElem(e.getKey().get(0), e.getKey().get(1), e.getValue()),
                     r[i++], mode);
      }
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void spectrumOfRules() throws Exception {
    // a rule counts as its item set (body and head) with the rule support
    Reference.Data d = Reference.Data.random(43, 7, 30, false, false);
    Reference ref = new Reference(d);
    List<Reference.ISet> sets = new ArrayList<>();
    for (Reference.Rule x : ref.rules(20, 60, 1, Integer.MAX_VALUE, false)) {
      List<Integer> items = new ArrayList<>(x.body());
      items.add(x.head());
      sets.add(new Reference.ISet(items, x.supp()));
    }
    TreeMap<List<Integer>, Integer> want = Reference.spectrum(sets);
    Object[] r = JNITARVO.arules(d.tracts, d.wgts, 1, 0, "#", 0, 0, null, 20, 60, 0);
    int[] z = (int[]) r[0], s = (int[]) r[1];
    double[] f = (double[]) r[2];
    TreeMap<List<Integer>, Integer> got = new TreeMap<>(want.comparator());
    for (int i = 0; i < z.length; i++) got.put(List.of(z[i], s[i]), (int) f[i]);
    assertEquals(want, got);
  }

  @Test
  void manySetsGrowTheBuffers() throws Exception {
    // 13 items in every transaction: 8191 non-empty sets, past 1024, 2048,
    // 3072, 4608 and 6912 entries
    int[] all = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3};
    int[][] t = { all, all, {9, 8} };
    Reference ref = new Reference(dataOf(t));
    Object[] r = JNITARVO.fpgrowth(t, null, 0, 1, -1, "a", 0, 0, 0, 0,
                                   JNITARVO.NOPERFECT, null, null, -2, 100, 0);
    Results.assertSame(ref.mine(0, -2, 1, -1, null), Results.isets(r, 0), "many sets");
    r = JNITARVO.arules(t, null, 1, -1, "abh", 0, 0, null, -2, 0, 0);
    Results.assertSame(ref.rules(-2, 0, 1, Integer.MAX_VALUE, false), Results.rules(r),
                       "many rules");
    assertEquals(0, TestHooks.live());
  }

  static Reference.Data dataOf(int[][] t) {
    Reference.Data d = new Reference.Data();
    d.tracts = t;
    return d;
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;

/** Typed spectra: the same cells as the raw entries with the same seeds. */
class SpectrumTypedTest {
  static List<String> raw(Object[] r) {
    List<String> l = new ArrayList<>();
    if (r == null) return l;
    int[] z = (int[]) r[0], s = (int[]) r[1];
    double[] f = (double[]) r[2];
    for (int i = 0; i < z.length; i++) l.add(z[i] + " " + s[i] + " " + f[i]);
    return l;
  }

  static List<String> typed(Spectrum sp) {
    List<String> l = new ArrayList<>();
    for (Spectrum.Cell c : sp.cells()) l.add(c.size() + " " + c.support() + " " + c.frequency());
    return l;
  }

  @Test
  void cellsAreTheRawEntries() throws Exception {
    for (int seed = 1; seed <= 12; seed++) {
      Random r = new Random(seed);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Transactions t = Transactions.of(d.tracts, d.wgts);
      Target tg = Target.values()[r.nextInt(3)];
      Spectrum.Surrogates m = Spectrum.Surrogates.values()[r.nextInt(3)];
      int zmin = r.nextInt(3), n = 1 + r.nextInt(20);
      assertEquals(raw(JNITARVO.genpsp(d.tracts, d.wgts, tg.code, zmin, -1, "#", n, m.code, seed,
              1, null, -1)),
          typed(Spectrum.generate(t, tg, zmin, -1, -1, n, m, seed, 1, null)), "seed " + seed);
      assertEquals(raw(JNITARVO.estpsp(d.tracts, d.wgts, 0, zmin, -1, "#", n, 50, seed, -1, 1)),
          typed(Spectrum.estimate(t, zmin, -1, -1, n, 50, seed, 1, null)), "seed " + seed);
    }
    assertThrows(IllegalArgumentException.class, () -> Spectrum.generate(
        Transactions.of(new int[][] {{1}}), Target.RULES, 0, -1, 10, 1,
        Spectrum.Surrogates.SWAP, 1, 1, null));
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.List;
import org.junit.jupiter.api.Test;

/** Weights and supports at the ends of their ranges, through the entries. */
class WeightAndSupportTest {
  static final int[][] T = { {1, 2}, {1}, {2} };

  interface Call { Object[] run(int[] w, double supp) throws Exception; }

  static final List<Call> ENTRIES = List.of(
      (w, s) -> JNITARVO.tarvo(T, w, 0, 0, -1, "a", null, s),
      (w, s) -> JNITARVO.xtarvo(T, w, 0, 0, -1, "a", 0, 0, null, s, 10),
      (w, s) -> JNITARVO.fpgrowth(T, w, 0, 0, -1, "a", 0, 0, Integer.MIN_VALUE, 0, 0,
                                  null, null, s, 80, 10),
      (w, s) -> JNITARVO.arules(T, w, 1, 0, "a", 0, 0, null, s, 0, 10));

  @Test
  void negativeWeightsAndTotalsAboveAnIntAreRejected() {
    int m = Integer.MAX_VALUE;
    for (Call c : ENTRIES) {
      IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
          () -> c.run(new int[] {1, -2, 1}, -1));
      assertEquals("negative transaction weight", e.getMessage());
      e = assertThrows(IllegalArgumentException.class, () -> c.run(new int[] {m, m, 2}, -1));
      assertEquals("total transaction weight exceeds 2147483647", e.getMessage());
    }
    assertEquals(0, TestHooks.live());
  }

  @Test
  void aTotalOfExactlyTheLargestIntIsMinedExactly() throws Exception {
    int big = Integer.MAX_VALUE - 2;
    Object[] r = JNITARVO.tarvo(T, new int[] {big, 1, 1}, 0, 0, -1, "a", null, 50);
    // {} has the total, {1} and {2} have big + 1, {1, 2} has big
    List<Reference.ISet> got = Results.isets(r, 0);
    assertEquals(4, got.size());
    for (Reference.ISet s : got)
      assertEquals(big + 2 - s.items().size(), s.supp(), s.toString());
    // weight 0 counts for nothing
    r = JNITARVO.tarvo(T, new int[] {0, 3, 0}, 0, 0, -1, "a", null, -1);
    assertEquals(2, Results.isets(r, 0).size());   // {} and {1}
  }

  @Test
  void aNanSupportOrConfidenceIsRejected() {
    for (Call c : ENTRIES) {
      IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
          () -> c.run(null, Double.NaN));
      assertEquals("invalid support", e.getMessage());
    }
    IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
        () -> JNITARVO.arules(T, null, 1, 0, "a", 0, 0, null, 10, Double.NaN, 10));
    assertEquals("invalid confidence", e.getMessage());
  }
}

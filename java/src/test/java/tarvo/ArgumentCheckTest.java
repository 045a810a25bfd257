package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** The argument checks of the mining entries: order, classes, messages. */
class ArgumentCheckTest {
  static final int[][] T = { {1, 2, 3}, {1, 2}, {2, 3}, {1, 3} };

  interface Call { Object[] run() throws Exception; }

  record Case(String name, Call call, Class<? extends Throwable> type, String msg) {}

  static Case ok(String name, Call c) { return new Case(name, c, null, null); }
  static Case iae(String name, String msg, Call c) {
    return new Case(name, c, IllegalArgumentException.class, msg);
  }
  static Case npe(String name, String msg, Call c) {
    return new Case(name, c, NullPointerException.class, msg);
  }

  static Object[] tarvo(int[][] t, int target, int zmin, int zmax) throws Exception {
    return JNITARVO.tarvo(t, null, target, zmin, zmax, "a", null, 10);
  }
  static Object[] xtarvo(int[][] t, int target, int zmin, int zmax, int eval, int agg)
      throws Exception {
    return JNITARVO.xtarvo(t, null, target, zmin, zmax, "a", eval, agg, null, 10, 0);
  }
  static Object[] fpg(int[][] t, int target, double conf, int zmin, int zmax,
                      int eval, int agg, int algo) throws Exception {
    return JNITARVO.fpgrowth(t, null, target, zmin, zmax, "a", eval, agg, 0, algo,
                             0, null, null, 10, conf, 0);
  }
  static Object[] arules(int[][] t, double conf, int zmin, int zmax, int eval)
      throws Exception {
    return JNITARVO.arules(t, null, zmin, zmax, "a", eval, 0, null, 10, conf, 0);
  }

  static final Stream<Case> CASES = Stream.of(
    // tarvo: tracts, target, zmin, zmax
    npe("tarvo tracts null beats all", "tracts", () -> tarvo(null, 3, -1, -5)),
    iae("tarvo target 3", "invalid target type", () -> tarvo(T, 3, -1, -5)),
    iae("tarvo target 8", "invalid target type", () -> tarvo(T, 8, 0, -1)),
    iae("tarvo target -1", "invalid target type", () -> tarvo(T, -1, 0, -1)),
    iae("tarvo zmin -1", "zmin must be >= 0", () -> tarvo(T, 0, -1, 1)),
    iae("tarvo zmax < zmin", "zmax must be >= zmin", () -> tarvo(T, 0, 3, 2)),
    ok("tarvo zmax -1", () -> tarvo(T, 2, 5, -1)),
    ok("tarvo zmax 0 zmin 0", () -> tarvo(T, 0, 0, 0)),
    ok("tarvo generators", () -> tarvo(T, 4, 0, -1)),
    npe("tarvo report null", "report",
        () -> JNITARVO.tarvo(T, null, 0, 0, -1, null, null, 10)),
    // xtarvo: ... eval, agg
    npe("xtarvo tracts null", "tracts", () -> xtarvo(null, 3, 0, -1, 99, 9)),
    iae("xtarvo target first", "invalid target type", () -> xtarvo(T, 5, -1, -1, 99, 9)),
    iae("xtarvo zmax before eval", "zmax must be >= zmin", () -> xtarvo(T, 0, 2, 1, 99, 9)),
    iae("xtarvo eval 24", "invalid evaluation measure", () -> xtarvo(T, 0, 0, -1, 24, 9)),
    iae("xtarvo eval -1", "invalid evaluation measure", () -> xtarvo(T, 0, 0, -1, -1, 0)),
    iae("xtarvo agg 4", "invalid aggregation mode", () -> xtarvo(T, 0, 0, -1, 10, 4)),
    iae("xtarvo agg -1", "invalid aggregation mode", () -> xtarvo(T, 0, 0, -1, 0, -1)),
    ok("xtarvo eval 23 agg 3", () -> xtarvo(T, 0, 0, -1, 23, 3)),
    // fpgrowth: target, conf, zmin, zmax, eval, agg, algo
    npe("fpgrowth tracts null", "tracts", () -> fpg(null, 3, -1, -1, -1, -1, -1, -1)),
    iae("fpgrowth target 16", "invalid target type", () -> fpg(T, 16, -1, -1, 0, 0, 0, 9)),
    iae("fpgrowth conf -1", "invalid confidence", () -> fpg(T, JNITARVO.RULES, -1, -1, 0, 0, 0, 9)),
    iae("fpgrowth conf 101", "invalid confidence", () -> fpg(T, JNITARVO.RULES, 101, -1, 0, 0, 0, 9)),
    iae("fpgrowth conf NaN", "invalid confidence", () -> fpg(T, JNITARVO.RULES, Double.NaN, 0, 0, 0, 0, 0)),
    iae("fpgrowth zmin", "zmin must be >= 0", () -> fpg(T, 0, 50, -1, 0, 99, 9, 9)),
    iae("fpgrowth zmax", "zmax must be >= zmin", () -> fpg(T, 0, 50, 2, 1, 99, 9, 9)),
    iae("fpgrowth eval", "invalid evaluation measure", () -> fpg(T, 0, 50, 0, -1, 24, 9, 9)),
    iae("fpgrowth agg", "invalid aggregation mode", () -> fpg(T, 0, 50, 0, -1, 0, 4, 9)),
    iae("fpgrowth algo 5", "invalid FP-growth algorithm variant", () -> fpg(T, 0, 50, 0, -1, 0, 0, 5)),
    iae("fpgrowth algo -1", "invalid FP-growth algorithm variant", () -> fpg(T, 0, 50, 0, -1, 0, 0, -1)),
    ok("fpgrowth rules", () -> fpg(T, JNITARVO.RULES, 50, 1, -1, 0, 0, 4)),
    // arules: conf, zmin, zmax, eval
    npe("arules tracts null", "tracts", () -> arules(null, -1, 0, -5, 99)),
    iae("arules conf", "invalid confidence", () -> arules(T, 100.5, 0, -5, 99)),
    iae("arules zmin 0", "zmin must be > 0", () -> arules(T, 50, 0, -5, 99)),
    iae("arules zmax", "zmax must be >= zmin", () -> arules(T, 50, 3, 2, 99)),
    iae("arules eval", "invalid evaluation measure", () -> arules(T, 50, 1, 0, 24)),
    ok("arules zmax 0 is no limit", () -> arules(T, 50, 2, 0, 0)),
    ok("arules zmax -3 is no limit", () -> arules(T, 50, 2, -3, 23)));

  @TestFactory
  Stream<DynamicTest> checks() {
    return CASES.map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      if (c.type() == null) {
        assertNotNull(c.call().run());
      } else {
        Throwable e = assertThrows(c.type(), () -> c.call().run());
        assertEquals(c.msg(), e.getMessage());
      }
      assertEquals(0, TestHooks.live(), "native memory left allocated");
    }));
  }

  @Test
  void zmaxBelowZminRejectedOnlyWhenNonNegative() throws Exception {
    // zmax 0 with zmin 0 gives only the empty set
    Object[] r = tarvo(T, 0, 0, 0);
    assertEquals(1, ((int[][]) r[0]).length);
    assertEquals(0, ((int[][]) r[0])[0].length);
  }

  @Test
  void noFrequentItemGivesNullWithoutException() throws Exception {
    assertNull(JNITARVO.tarvo(T, null, 0, 1, -1, "a", null, -5));
    // rules: the items must reach the support lowered by the confidence
    assertNull(JNITARVO.arules(T, null, 1, -1, "a", 0, 0, null, -5, 100, 0));
    assertEquals(0, TestHooks.live());
  }
}

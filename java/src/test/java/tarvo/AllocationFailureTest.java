package tarvo;

import static org.junit.jupiter.api.Assertions.*;
import static tarvo.JNITARVO.*;

import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/**
 * Every native allocation of a call made to fail in turn (that allocation
 * alone, then it and every later one): the call throws
 * OutOfMemoryError "not enough memory" or (where the library can do
 * without the memory) returns the normal result, and leaves nothing
 * allocated.
 */
class AllocationFailureTest {
  interface Call { Object[] run() throws Exception; }

  record Case(String name, Call call) {}

  static final Reference.Data D = Reference.Data.random(7, 7, 14, true, true);
  static final int[] BORDER = { 0, 0, 3 };

  static Stream<Case> cases() {
    Stream.Builder<Case> b = Stream.builder();
    for (int target : new int[] {FREQUENT, CLOSED, MAXIMAL, GENERATORS}) {
      b.add(new Case("tarvo target " + target, () -> JNITARVO.tarvo(
          D.tracts, D.wgts, target, 0, -1, "aSe", BORDER, 20)));
    }
    b.add(new Case("xtarvo log ratio", () -> JNITARVO.xtarvo(
        D.tracts, D.wgts, 1, 1, 4, "aE", JNITARVO.LDRATIO, 0, null, 20, 10)));
    for (int algo = 0; algo <= 4; algo++) {
      int a = algo;
      b.add(new Case("fpgrowth algo " + algo, () -> JNITARVO.fpgrowth(
          D.tracts, D.wgts, a % 3, 1, -1, "a", 0, 0, 0, a, 0, BORDER, null, 20, 100, 0)));
    }
    b.add(new Case("fpgrowth rules", () -> JNITARVO.fpgrowth(
        D.tracts, D.wgts, RULES, 1, -1, "abh", 0, 0, 0, 0, 0, null, D.appear, 20, 50, 0)));
    b.add(new Case("arules with measure", () -> JNITARVO.arules(
        D.tracts, D.wgts, 1, 0, "abhcle", JNITARVO.LIFT, 0, D.appear, 20, 50, 100)));
    for (int target : new int[] {FREQUENT, MAXIMAL, RULES}) {
      b.add(new Case("fpgrowthToFile target " + target, () -> {
        java.nio.file.Path f = java.nio.file.Files.createTempFile("tarvo", ".txt");
        try {
          long n = JNITARVO.fpgrowthToFile(D.tracts, D.wgts, target, 1, -1, 0, 0, 0, 0, 0, null,
              D.appear, 20, 50, 0, f.toString(), new String[] {"a", null, "c"}, 80, "t\n", null,
              null, null, target == RULES ? " %a %b %h" : null);
          return new Object[] { n, java.nio.file.Files.readString(f) };
        } finally {
          java.nio.file.Files.delete(f);
        }
      }));
    }
    b.add(new Case("spectrum arrays", () -> JNITARVO.tarvo(
        D.tracts, D.wgts, 0, 1, -1, "#", null, 10)));
    b.add(new Case("spectrum objects", () -> JNITARVO.tarvo(
        D.tracts, D.wgts, 2, 1, -1, "=", null, 10)));
    // streams: their buffers, the growth of the item buffer (chunks of 3 sets)
    for (boolean flat : new boolean[] {true, false}) {
      b.add(new Case("stream " + (flat ? "flat" : "prefix"), () -> {
        java.util.List<Object> got = new java.util.ArrayList<>();
        Miner m = Miner.of(Algorithm.FPGROWTH).supportPercent(20).sizes(0, -1);
        Transactions t = Transactions.of(D.tracts, D.wgts);
        if (flat) m.forEachChunk(t, 3, null, (n, items, offs, supps, evals) ->
            got.add(Arrays.toString(Arrays.copyOf(items, offs[n])) + Arrays.toString(
                Arrays.copyOf(supps, n))));
        else m.forEachPrefixChunk(t, 3, null, (n, sizes, items, offs, supps, evals) ->
            got.add(Arrays.toString(Arrays.copyOf(items, offs[n])) + Arrays.toString(
                Arrays.copyOf(sizes, n))));
        return got.toArray();
      }));
    }
    return b.build();
  }

  @TestFactory
  Stream<DynamicTest> everyFailurePoint() {
    return cases().map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      assertEquals(0, TestHooks.live());
      Object[] want = c.call().run();
      assertNotNull(want);
      for (boolean from : new boolean[] {false, true})
      for (long n = 1; ; n++) {
        if (from) TestHooks.failFrom(n);
        else TestHooks.failAt(n);
        String at = (from ? "failures from " : "failure ") + n;
        Object[] got = null;
        OutOfMemoryError oom = null;
        try {
          got = c.call().run();
        } catch (OutOfMemoryError e) {
          oom = e;
        }
        boolean injected = TestHooks.failed();
        TestHooks.failAt(0);
        assertEquals(0, TestHooks.live(), at + ": memory left");
        if (!injected) {
          assertNull(oom, "no failure injected, still " + oom);
          break;
        }
        if (oom != null) assertEquals("not enough memory", oom.getMessage(), at);
        else assertTrue(Arrays.deepEquals(want, got), at + ": other result");
      }
    }));
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** Java transactions into a transaction bag, as every entry converts them. */
class TransactionInputTest {
  /** The bag, described: values by code, frequencies, appearances,
   *  {total, default appearance}, transactions, weights. */
  record Bag(int[] values, int[] frqs, int[] apps, int total, int defApp,
             int[][] tracts, int[] wgts) {
    static Bag of(int[][] t, int[] w, Object[] appear) {
      Object[] r = TestHooks.bag(t, w, appear);
      int[] tot = (int[]) r[3];
      return new Bag((int[]) r[0], (int[]) r[1], (int[]) r[2], tot[0], tot[1],
                     (int[][]) r[4], (int[]) r[5]);
    }
  }

  static Object[] appear(int[] items, int[] apps) { return new Object[] { items, apps }; }

  @Test
  void itemsInOrderOfFirstAppearanceRepeatsCountOnce() {
    Bag b = Bag.of(new int[][] { {3, 1, 3}, {}, {-7, 1} }, null, null);
    assertArrayEquals(new int[] {3, 1, -7}, b.values());
    assertArrayEquals(new int[] {1, 2, 1}, b.frqs());
    assertArrayEquals(new int[][] { {3, 1}, {}, {-7, 1} }, b.tracts());
    assertArrayEquals(new int[] {1, 1, 1}, b.wgts());
    assertEquals(3, b.total());
    assertEquals(0, TestHooks.live());
  }

  @Test
  void weightsAreTakenAsTheyAre() {
    Bag b = Bag.of(new int[][] { {4, 5}, {5} , {6} }, new int[] {2, 5, 0}, null);
    assertArrayEquals(new int[] {4, 5, 6}, b.values());
    assertArrayEquals(new int[] {2, 7, 0}, b.frqs());
    assertArrayEquals(new int[] {2, 5, 0}, b.wgts());
    assertEquals(7, b.total());
  }

  @Test
  void emptyInput() {
    Bag b = Bag.of(new int[0][], null, null);
    assertEquals(0, b.values().length);
    assertEquals(0, b.tracts().length);
    assertEquals(0, b.total());
  }

  @Test
  void appearanceDefaultAndFirstOccurrence() {
    // a negative value sets the default for the items entered later
    Bag b = Bag.of(new int[][] { {7, 8} }, null,
                   appear(new int[] {-1, 7}, new int[] {0, 3}));
    assertArrayEquals(new int[] {7, 8}, b.values());
    assertArrayEquals(new int[] {3, 0}, b.apps());
    assertEquals(0, b.defApp());
    // the first entry of an item decides; a later one is not even validated
    b = Bag.of(new int[][] { {5, 6} }, null,
               appear(new int[] {5, 5, 9}, new int[] {1, 9, 2}));
    assertArrayEquals(new int[] {5, 9, 6}, b.values());
    assertArrayEquals(new int[] {1, 2, 3}, b.apps());
    // elements after the first two are ignored
    b = Bag.of(new int[][] { {5} }, null,
               new Object[] { new int[] {5}, new int[] {2}, "anything" });
    assertArrayEquals(new int[] {2}, b.apps());
  }

  record Bad(String name, int[][] t, int[] w, Object[] appear,
             Class<? extends Throwable> type, String msg) {}

  static Bad iae(String name, int[][] t, int[] w, Object[] a, String msg) {
    return new Bad(name, t, w, a, IllegalArgumentException.class, msg);
  }

  @TestFactory
  Stream<DynamicTest> malformedInput() {
    int[][] t = { {1, 2}, {2} };
    return Stream.of(
      iae("weights too short", t, new int[] {1}, null,
          "tracts and wgts must have same length"),
      iae("weights too long", t, new int[] {1, 1, 1},
          new Object[0], "tracts and wgts must have same length"),
      iae("appear too short", t, null, new Object[] { new int[] {1} },
          "appear must have at least two elements"),
      iae("appear items null", t, null, new Object[] { null, new int[0] },
          "missing item array in 'appear"),
      iae("appear indicators null", t, null, new Object[] { new int[0], null },
          "missing item appearances in 'appear'"),
      iae("appear lengths differ", t, null, appear(new int[] {1, 2}, new int[] {1}),
          "arrays in 'appear' must have same length"),
      iae("indicator 4", t, null, appear(new int[] {1, 2}, new int[] {1, 4}),
          "invalid item appearance indicator"),
      iae("indicator -1", t, null, appear(new int[] {-3}, new int[] {-1}),
          "invalid item appearance indicator"),
      iae("appear of other types", t, null, new Object[] { "1", new int[] {1} },
          "elements of 'appear' must be int arrays"),
      iae("negative weight", t, new int[] {1, -1}, null, "negative transaction weight"),
      iae("total above an int", new int[][] { {1}, {1}, {2}, {2} },
          new int[] {Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE},
          null, "total transaction weight exceeds 2147483647"),
      new Bad("null transaction", new int[][] { {1}, null }, null, null,
              NullPointerException.class, "null transaction in tracts")
    ).map(c -> DynamicTest.dynamicTest(c.name(), () -> {
      Throwable e = assertThrows(c.type(), () -> TestHooks.bag(c.t(), c.w(), c.appear()));
      assertEquals(c.msg(), e.getMessage());
      assertEquals(0, TestHooks.live(), "native memory left allocated");
    }));
  }
}

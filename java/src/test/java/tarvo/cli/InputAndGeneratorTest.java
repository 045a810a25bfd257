package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.util.Arrays;
import org.junit.jupiter.api.Test;

class InputAndGeneratorTest {
  private static TransactionFile read(String text, TransactionFile.WeightColumn w) throws Exception {
    return TransactionFile.read(
        new java.io.ByteArrayInputStream(text.getBytes(java.nio.charset.StandardCharsets.UTF_8)), w);
  }

  @Test
  void integersStayAndNamesGetFreshValues() throws Exception {
    TransactionFile f = read("3 milk,bread \n\n7, milk\n", TransactionFile.WeightColumn.NONE);
    int[][] t = f.transactions();
    assertEquals(3, t.length);
    assertEquals(0, t[1].length, "an empty line is an empty transaction");
    assertEquals(3, t[0][0]);
    assertEquals(7, t[2][0]);
    // names take values above every integer item and map back
    assertTrue(t[0][1] > 7 && t[0][2] > 7 && t[0][1] != t[0][2]);
    assertEquals(t[0][1], t[2][1]);
    assertEquals("milk", f.name(t[0][1]));
    assertEquals("3", f.name(3));
    assertNull(f.weights());
  }

  @Test
  void weightColumns() throws Exception {
    TransactionFile last = read("a b 3\nc 0\n", TransactionFile.WeightColumn.LAST);
    assertArrayEquals(new int[] {3, 0}, last.weights());
    assertEquals(2, last.transactions()[0].length);
    TransactionFile first = read("2 a b\n5\n", TransactionFile.WeightColumn.FIRST);
    assertArrayEquals(new int[] {2, 5}, first.weights());
    assertEquals(0, first.transactions()[1].length);
  }

  @Test
  void malformedLinesNameTheirNumber() {
    String[][] cases = {
      {"a b 1\nc x\n", "LAST", "line 2: invalid weight 'x'"},
      {"a b 1\nc -1\n", "LAST", "line 2: invalid weight '-1'"},
      {"a,b\na,,b\n", "NONE", "line 2: empty item"},
      {"a,b,\n", "NONE", "line 1: empty item"},
      {"1 a\n\n", "FIRST", "line 2: missing weight"},
    };
    for (String[] c : cases) {
      TransactionFile.FormatException e = assertThrows(TransactionFile.FormatException.class,
          () -> read(c[0], TransactionFile.WeightColumn.valueOf(c[1])), c[0]);
      assertEquals(c[2], e.getMessage());
    }
  }

  private static String text(Generator.Data d) throws Exception {
    StringBuilder b = new StringBuilder();
    d.write(b);
    return b.toString();
  }

  @Test
  void generatorIsDeterministicPerSeed() throws Exception {
    Generator.Settings s = new Generator.Settings();
    s.transactions = 500;
    s.names = true;
    s.maxWeight = 3;
    String a = text(Generator.generate(s));
    assertEquals(a, text(Generator.generate(s)));
    s.seed = 2;
    assertNotEquals(a, text(Generator.generate(s)));
  }

  @Test
  void plantedPatternsOccurAtLeastAsOftenAsPlanted() {
    Generator.Settings s = new Generator.Settings();
    s.transactions = 2000;
    s.items = 200;
    s.patterns = 5;
    Generator.Data d = Generator.generate(s);
    long planted = 0;
    for (Generator.Pattern p : d.patterns) {
      long support = 0;
      for (int t = 0; t < d.transactions.size(); t++) {
        int[] tract = d.transactions.get(t).clone();
        Arrays.sort(tract);
        boolean all = true;
        for (int item : p.items) all &= Arrays.binarySearch(tract, item) >= 0;
        if (all) support += d.weights.get(t);
      }
      assertTrue(support >= p.planted, "pattern " + Arrays.toString(p.items));
      planted += p.planted;
    }
    // about half the transactions carry a pattern, 0.9^len of those complete
    assertTrue(planted > s.transactions / 5, "planted " + planted);
  }

  @Test
  void generatorRejectsBadSettings() {
    Generator.Settings s = new Generator.Settings();
    s.patternLength = 1;
    assertThrows(IllegalArgumentException.class, () -> Generator.generate(s));
  }
}

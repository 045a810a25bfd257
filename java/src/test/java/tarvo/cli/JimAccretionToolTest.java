package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's jim and accretion lines, through the real library. */
class JimAccretionToolTest {
  @TempDir Path dir;

  Path baskets() throws Exception {
    Path p = dir.resolve("b.txt");
    Files.writeString(p, ToolTest.BASKETS);
    return p;
  }

  @Test
  void jimWithNamedSimilarityAndCoefficients() throws Exception {
    String in = baskets().toString();
    // bread milk: support 4, cover 5 (Jaccard 0.8); bread butter 3 of 5 (0.6)
    ToolTest.Run r = ToolTest.run("-a", "jim", "--similarity", "jaccard", "--min-similarity",
        "70", "-s", "40", "-q", in);
    assertEquals(0, r.status(), r.err());
    assertEquals(Map.of("milk", 4, "bread", 5, "butter", 3, "bread milk", 4),
        ToolTest.parseText(r.out()));
    // generic s / n (coefficients g0 = 1, g6 = 1): 3/5 >= 0.6 keeps bread butter
    r = ToolTest.run("-a", "jim", "--similarity", "generic", "--coeffs", "1,0,0,0,0,0,1",
        "--min-similarity", "60", "-s", "40", "-q", "-t", "maximal", in);
    assertEquals(0, r.status(), r.err());
    assertEquals(Map.of("bread milk", 4, "bread butter", 3), ToolTest.parseText(r.out()));
    r = ToolTest.run("-a", "jim", "--similarity", "cosine", in);
    assertEquals(Main.EXIT_USAGE, r.status());
    assertTrue(r.err().contains("unknown cover similarity 'cosine'"), r.err());
    r = ToolTest.run("-a", "jim", "--coeffs", "1,x", in);
    assertEquals(Main.EXIT_USAGE, r.status());
  }

  @Test
  void similarityNamesAreTheNativeRows() throws Exception {
    int n = 0;
    for (String[] r : TablesTest.group("similarity")) {
      assertEquals(Integer.parseInt(r[2]), Similarity.index(r[3]), r[3]);
      n++;
    }
    assertEquals(Tables.SIMILARITIES.length, n);
  }

  @Test
  void accretionWithStatisticAndExtensionLimit() throws Exception {
    String in = baskets().toString();
    // without a test every extension passes: the maximal grown sets
    ToolTest.Run r = ToolTest.run("-a", "accretion", "--stat", "none", "--siglvl", "1",
        "--max-ext", "-1", "-s", "20", "-q", in);
    assertEquals(0, r.status(), r.err());
    assertEquals(Map.of("beer bread milk", 1, "bread butter milk", 2),
        ToolTest.parseText(r.out()));
    // nothing passes a strict test: the single items stay
    r = ToolTest.run("-a", "accretion", "--stat", "fetprob", "--siglvl", "0.001", "-s", "20",
        "-q", in);
    assertEquals(0, r.status(), r.err());
    assertEquals(4, ToolTest.parseText(r.out()).size(), r.out());
    r = ToolTest.run("-a", "accretion", "--stat", "lift", in);
    assertEquals(Main.EXIT_USAGE, r.status());
    assertTrue(r.err().contains("invalid statistic"), r.err());
  }
}

package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The spectrum and significant commands of the tool. */
class SpectrumToolTest {
  @TempDir Path dir;

  static ToolTest.Run run(String... argv) { return ToolTest.run(argv); }

  /** 300 random baskets over 25 items plus the pattern "x y z" in 40 of them */
  Path data() throws Exception {
    Random r = new Random(3);
    StringBuilder b = new StringBuilder();
    for (int t = 0; t < 300; t++) {
      java.util.Set<Integer> items = new java.util.TreeSet<>();
      int n = 2 + r.nextInt(4);
      while (items.size() < n) items.add(r.nextInt(25));
      for (int i : items) b.append('i').append(i).append(' ');
      if (t % 7 == 0 && t < 280) b.append("x y z");
      b.append('\n');
    }
    Path p = dir.resolve("d.txt");
    Files.writeString(p, b.toString());
    return p;
  }

  @Test
  void spectrumAsTextCsvAndSvgHoldTheSameCells() throws Exception {
    Path d = data(), svg = dir.resolve("s.svg");
    ToolTest.Run text = run("spectrum", "--abs", "10", "--surrogates", "40", "--method", "random",
                   "--svg", svg.toString(), d.toString());
    assertEquals(0, text.status(), text.err());
    String[] lines = text.out().split("\n");
    assertTrue(lines.length > 5);
    for (String l : lines) assertTrue(l.matches("\\d+ \\d+ [0-9.]+"), l);
    ToolTest.Run csv = run("spectrum", "--abs", "10", "--surrogates", "40", "--method", "random",
                  "-f", "csv", "--threads", "3", d.toString());
    assertEquals("size,support,frequency\n" + text.out().replace(' ', ','), csv.out());
    String pic = Files.readString(svg);
    assertTrue(pic.startsWith("<svg"));
    assertEquals(lines.length, pic.split("<title>size ").length - 1, "one cell per line");
  }

  @Test
  void estimateIsCloseToTheGeneratedSpectrum() throws Exception {
    Path d = data();
    ToolTest.Run gen = run("spectrum", "--abs", "10", "--surrogates", "100", "--method", "random", "-m", "2",
                  "-n", "2", d.toString());
    ToolTest.Run est = run("spectrum", "--abs", "10", "--estimate", "--surrogates", "100", "-m", "2",
                  "-n", "2", d.toString());
    assertEquals(0, est.status(), est.err());
    double g = sum(gen.out()), e = sum(est.out());   // a Poisson tail: a loose bound
    assertTrue(g > 1 && e > 0.5 * g && e < 2 * g, "generated " + g + ", estimated " + e);
  }

  static double sum(String out) {
    double s = 0;
    for (String l : out.split("\n")) if (!l.isEmpty()) s += Double.parseDouble(l.split(" ")[2]);
    return s;
  }

  @Test
  void significantKeepsThePlantedPatternOnly() throws Exception {
    ToolTest.Run r = run("significant", "--abs", "15", "--surrogates", "60", "--method", "swap", data().toString());
    assertEquals(0, r.status(), r.err());
    boolean found = false;
    for (String l : r.out().split("\n")) {
      String[] w = l.split(" ");
      java.util.Arrays.sort(w, 0, 3);
      found |= w.length == 5 && String.join(" ", w).equals("x y z (40) [0]");
    }
    assertTrue(found, r.out());
    for (String l : r.out().split("\n"))
      assertTrue(l.contains("x") || l.contains("y") || l.contains("z"), "chance set kept: " + l);
    assertTrue(run("significant", "--help").out().contains("fewer than ALPHA"));
  }

  @Test
  void toolMethodNamesGiveTheNativeCodes() throws Exception {
    int n = 0;
    for (String[] r : TablesTest.group("surrogate")) {
      assertEquals(Integer.parseInt(r[2]), SpectrumCommand.method(r[3]), r[3]);
      n++;
    }
    assertEquals(Tables.SURROGATES.length, n);
  }

  @Test
  void usageErrors() throws Exception {
    Path d = data();
    Path ragged = dir.resolve("r.txt");
    Files.writeString(ragged, "1 2\n3\n");
    Object[][] cases = {
      {new String[] {"spectrum", "--method", "magic", d.toString()}, "unknown surrogate method 'magic'"},
      {new String[] {"spectrum", "--estimate", "-t", "closed", d.toString()}, "--estimate gives"},
      {new String[] {"spectrum", "--surrogates", "0", d.toString()}, "--surrogates must be >= 1"},
      {new String[] {"spectrum", "--method", "shuffle", ragged.toString()},
       "for shuffle surrogates transactions must form a table"},
      {new String[] {"significant", "--svg", "x.svg", d.toString()}, "unknown option --svg"},
    };
    for (Object[] c : cases) {
      ToolTest.Run r = run((String[]) c[0]);
      assertEquals(2, r.status(), r.err());
      assertTrue(r.err().contains((String) c[1]), r.err());
    }
  }
}

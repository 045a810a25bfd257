package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's lines for Apriori and the statistical Apriori entry. */
class AprioriToolTest {
  @TempDir Path dir;

  Path input() throws Exception {
    Path p = dir.resolve("b.txt");
    Files.writeString(p, ToolTest.BASKETS);
    return p;
  }

  @Test
  void aprioriWritesWhatFpgrowthWrites() throws Exception {
    String in = input().toString();
    for (String t : new String[] {"s", "c", "m", "g", "r"})
      for (String f : new String[] {"text", "csv"}) {
        String c = t.equals("r") ? "50" : null;   // (a confidence only for rules)
        ToolTest.Run a = c == null
            ? ToolTest.run("-a", "apriori", "-t", t, "-f", f, "-s", "40", "-q", in)
            : ToolTest.run("-a", "apriori", "-t", t, "-f", f, "-s", "40", "-c", c, "-q", in);
        ToolTest.Run b = c == null
            ? ToolTest.run("-a", "fpgrowth", "-t", t, "-f", f, "-s", "40", "-q", in)
            : ToolTest.run("-a", "fpgrowth", "-t", t, "-f", f, "-s", "40", "-c", c, "-q", in);
        assertEquals(0, a.status(), a.err());
        assertEquals(sortedLines(b.out()), sortedLines(a.out()), "target " + t + " " + f);
      }
  }

  /** The lines with the words of every field (a rule: of its head and its
   *  body apart) in a canonical order: the miners order items differently. */
  static java.util.List<String> sortedLines(String s) {
    return s.lines().map(l -> {
      StringBuilder b = new StringBuilder();
      for (String field : l.split(",", -1)) {
        String[] sides = field.split(" <- ", -1);
        for (int k = 0; k < sides.length; k++)
          b.append(k > 0 ? " <- " : "").append(ToolTest.sorted(sides[k].split(" ")));
        b.append(',');
      }
      return b.toString();
    }).sorted().toList();
  }

  @Test
  void apriaccTakesTheStatisticAndTheLevel() throws Exception {
    String in = input().toString();
    ToolTest.Run r = ToolTest.run("-a", "apriacc", "--stat", "none", "-s", "40", "-q", in);
    ToolTest.Run m = ToolTest.run("-t", "m", "-s", "40", "-q", in);
    assertEquals(0, r.status(), r.err());
    assertEquals(sortedLines(m.out()), sortedLines(r.out()));
    // at a level above every p-value each set is significant: the maximal sets again
    r = ToolTest.run("-a", "apriacc", "--stat", "fetprob", "--siglvl=200", "-s", "40", "-q", in);
    assertEquals(sortedLines(m.out()), sortedLines(r.out()));
    r = ToolTest.run("-a", "apriacc", "--stat", "19", "--siglvl", "0.001", "-s", "40", "-q", in);
    assertEquals(0, r.status(), r.err());
    assertEquals("", r.out());
  }

  @Test
  void badStatisticsAndLevelsAreUsageErrors() throws Exception {
    String in = input().toString();
    for (String[] args : new String[][] {
        {"-a", "apriacc", "--stat", "lift", in}, {"-a", "apriacc", "--stat", "13", in},
        {"-a", "apriacc", "--siglvl", "0", in}, {"-a", "apriacc", "--siglvl", "x", in}}) {
      ToolTest.Run r = ToolTest.run(args);
      assertEquals(Main.EXIT_USAGE, r.status(), String.join(" ", args));
      assertTrue(r.err().contains("stat") || r.err().contains("siglvl"), r.err());
    }
    ToolTest.Run h = ToolTest.run("--help");
    assertTrue(h.out().contains("--stat NAME") && h.out().contains("chi2pval, yatespval, "
        + "infopval, fetprob, fetchi2, fetinfo, fetsupp"), h.out());
    assertTrue(h.out().contains("apriori, apriacc"), h.out());
  }
}

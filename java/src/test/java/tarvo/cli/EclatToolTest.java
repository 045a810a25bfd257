package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's eclat line: every variant and target writes the lines that
 *  fpgrowth writes, and the help names the variants. */
class EclatToolTest {
  @TempDir Path dir;

  /** The lines with the items of every set (head, body) in sorted order,
   *  sorted: variants add the items of a set in different orders. */
  static String normal(String text) {
    java.util.List<String> lines = new java.util.ArrayList<>();
    for (String line : text.split("\n")) {
      int p = line.lastIndexOf(" (");
      String items = p < 0 ? line : line.substring(0, p), rest = p < 0 ? "" : line.substring(p);
      String[] parts = items.split(" <- ", -1);
      for (int i = 0; i < parts.length; i++)
        parts[i] = ToolTest.sorted(parts[i].trim().split(" "));
      lines.add(String.join(" <- ", parts) + rest);
    }
    java.util.Collections.sort(lines);
    return String.join("\n", lines);
  }

  @Test
  void everyVariantWritesFpgrowthsLines() throws Exception {
    Path in = dir.resolve("b.txt");
    Files.writeString(in, ToolTest.BASKETS + "milk beer\nbeer bread butter\n");
    for (String target : new String[] {"frequent", "closed", "maximal", "generators", "rules"}) {
      String[] common = target.equals("rules")      // -c only where it applies
          ? new String[] {"-q", "-t", target, "--abs", "2", "-c", "50", in.toString()}
          : new String[] {"-q", "-t", target, "--abs", "2", in.toString()};
      String want = normal(ToolTest.run(ToolTest.concat(
          new String[] {"-a", "fpgrowth"}, common)).out());
      assertFalse(want.isEmpty(), target);
      for (int v = 0; v <= 8; v++) {
        ToolTest.Run r = ToolTest.run(ToolTest.concat(
            new String[] {"-a", "eclat", "--variant", Integer.toString(v)}, common));
        assertEquals(0, r.status(), r.err());
        assertEquals(want, normal(r.out()), target + " variant " + v);
      }
    }
    ToolTest.Run bad = ToolTest.run("-q", "-a", "eclat", "--variant", "9", in.toString());
    assertNotEquals(0, bad.status());
    assertTrue(bad.err().contains("invalid Eclat algorithm variant"), bad.err());
  }

  @Test
  void helpListsTheVariants() {
    String help = ToolTest.run("--help").out();
    assertTrue(help.contains("eclat"), help);
    assertTrue(help.contains("7 occurrence deliver"), help);
  }
}

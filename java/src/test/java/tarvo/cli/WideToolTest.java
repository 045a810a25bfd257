package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's lines for Carpenter and IsTa: every variant, text and file output. */
class WideToolTest {
  @TempDir Path dir;

  @Test
  void carpenterAndIstaMineClosedAndMaximalSets() throws Exception {
    Path in = dir.resolve("b.txt");
    Files.writeString(in, ToolTest.BASKETS);
    Map<String, Integer> closed = Map.of("bread", 5, "bread milk", 4, "bread butter", 3);
    Map<String, Integer> maximal = Map.of("bread milk", 4, "bread butter", 3);
    for (String algo : new String[] { "carpenter", "ista" })
      for (String variant : new String[] { "0", "1", "2" }) {
        for (String target : new String[] { "frequent", "closed" }) {
          ToolTest.Run r = ToolTest.run("-a", algo, "--variant", variant, "-t", target,
              "-s", "60", "-q", in.toString());
          assertEquals(0, r.status(), r.err());
          assertEquals(closed, ToolTest.parseText(r.out()), algo + " " + variant + " " + target);
        }
        Path out = dir.resolve(algo + variant + ".txt");
        ToolTest.Run r = ToolTest.run("-a", algo, "--variant", variant, "-t", "maximal",
            "-s", "60", "-q", in.toString(), out.toString());
        assertEquals(0, r.status(), r.err());
        assertEquals(maximal, ToolTest.parseText(Files.readString(out)), algo + " " + variant);
      }
  }

  @Test
  void reportsWhatTheEntriesReject() throws Exception {
    Path in = dir.resolve("b.txt");
    Files.writeString(in, ToolTest.BASKETS);
    ToolTest.Run r = ToolTest.run("-a", "carpenter", "--variant", "3", "-q", in.toString());
    assertNotEquals(0, r.status());
    assertTrue(r.err().contains("invalid Carpenter algorithm variant"), r.err());
    r = ToolTest.run("-a", "ista", "-t", "generators", "-q", in.toString());
    assertNotEquals(0, r.status());
    assertTrue(r.err().contains("invalid target type"), r.err());
  }
}

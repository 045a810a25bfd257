package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's SaM, RElim and fault-tolerant lines, through the real library. */
class SamRelimToolTest {
  @TempDir Path dir;

  Path file(String name, String text) throws Exception {
    Path p = dir.resolve(name);
    Files.writeString(p, text);
    return p;
  }

  @Test
  void everyVariantMinesTheSameSets() throws Exception {
    Path in = file("b.txt", ToolTest.BASKETS);
    Map<String, Integer> want = ToolTest.parseText(ToolTest.run("-s", "40", "-q", in.toString()).out());
    for (String[] a : new String[][] {
        {"-a", "sam"}, {"-a", "sam", "--variant", "1"}, {"-a", "sam", "--variant", "3"},
        {"-a", "sam", "--variant", "4"}, {"-a", "relim"}, {"-a", "relim", "--variant", "1"},
        {"-a", "sam", "--insert-penalty", "0"} }) {
      String[] argv = new String[a.length + 4];
      System.arraycopy(a, 0, argv, 0, a.length);
      System.arraycopy(new String[] {"-s", "40", "-q", in.toString()}, 0, argv, a.length, 4);
      ToolTest.Run r = ToolTest.run(argv);
      assertEquals(0, r.status(), String.join(" ", a) + ": " + r.err());
      assertEquals(want, ToolTest.parseText(r.out()), String.join(" ", a));
    }
  }

  @Test
  void faultTolerantOptions() throws Exception {
    // {a, b, c} is in one transaction; two more lack b and c, which cost
    // 0.5 each: 2 in all with the minimum, 1.5 with the product
    Path in = file("t.txt", "a b c\na\na\nb c\n");
    Path pen = file("p.txt", "# penalties\nb 0.5\nc, 0.5\nnothing 1\n");
    for (String algo : new String[] {"sam", "relim"}) {
      ToolTest.Run r = ToolTest.run("-a", algo, "--abs", "1", "--penalties", pen.toString(),
          "--min-weighted", "-1.8", "-m", "3", "-q", in.toString());
      assertEquals(0, r.status(), r.err());
      assertEquals(Map.of("a b c", 1), ToolTest.parseText(r.out()), algo);
      r = ToolTest.run("-a", algo, "--abs", "1", "--penalties", pen.toString(), "--tnorm", "prod",
          "--min-weighted", "-1.8", "-m", "3", "-q", in.toString());
      assertEquals(0, r.status(), r.err());
      assertEquals(Map.of(), ToolTest.parseText(r.out()), algo + " product");
      r = ToolTest.run("-a", algo, "--abs", "1", "--insert-penalty", "0.5", "--insert-limit", "0.6",
          "--min-weighted", "-1.8", "-m", "3", "-q", in.toString());
      assertEquals(0, r.status(), r.err());
      assertEquals(Map.of(), ToolTest.parseText(r.out()), algo + " limit");
    }
  }

  @Test
  void refusesBadFaultTolerantOptions() throws Exception {
    Path in = file("b.txt", ToolTest.BASKETS);
    Path bad = file("p.txt", "milk 2\n");
    String[][] cases = {
      {"--insert-penalty", "0.5"},                         // needs sam or relim
      {"-a", "sam", "--tnorm", "max"},
      {"-a", "sam", "--penalties", bad.toString()},
      {"-a", "relim", "--insert-limit", "2"},
      {"-a", "relim", "--variant", "2"},
    };
    for (String[] c : cases) {
      String[] argv = new String[c.length + 2];
      System.arraycopy(c, 0, argv, 0, c.length);
      argv[c.length] = "-q";
      argv[c.length + 1] = in.toString();
      ToolTest.Run r = ToolTest.run(argv);
      assertEquals(Main.EXIT_USAGE, r.status(), String.join(" ", c) + ": " + r.err());
      assertFalse(r.err().isEmpty());
    }
  }
}

package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import java.util.zip.GZIPOutputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's input (compression, bytes, weights), its option checks and its interruption. */
class ToolInputTest {
  @TempDir Path dir;

  record Run(int status, byte[] out, String err) {
    String text() { return new String(out, StandardCharsets.ISO_8859_1); }
  }

  static Run run(String... argv) {
    ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
    int status = Main.run(argv, new PrintStream(out, true), new PrintStream(err, true, StandardCharsets.UTF_8));
    return new Run(status, out.toByteArray(), err.toString(StandardCharsets.UTF_8));
  }

  Path file(String name, byte[] bytes) throws Exception {
    Path p = dir.resolve(name);
    Files.write(p, bytes);
    return p;
  }

  static byte[] latin1(String s) { return s.getBytes(StandardCharsets.ISO_8859_1); }

  @Test
  void optionsAnEntryDoesNotUseAreRefused() throws Exception {
    Path in = file("in.txt", latin1("a b\na c\n"));
    String f = in.toString();
    String[][] cases = {
      {"the arules entry mines rules only", "-a", "arules", "-t", "closed", f},
      {"the tarvo entry does not use --variant", "-a", "tarvo", "--variant", "9", f},
      {"the tarvo entry does not use --eval", "-a", "tarvo", "-e", "1", f},
      {"the xtarvo entry does not use --confidence", "-a", "xtarvo", "-c", "50", f},
      {"the arules entry does not use --agg", "-a", "arules", "--agg", "1", f},
      {"the sam entry does not use --threads", "-a", "sam", "--threads", "2", f},
      {"the accretion entry does not use --target", "-a", "accretion", "-t", "m", f},
      {"--confidence applies to rules only", "-c", "50", f},
      {"--rule-support applies to rules only", "--rule-support", "both", f},
      {"the output file is the input file", f, f},
      {"the output file is the input file", "-o", dir.resolve("x/../in.txt").toString(), f},
    };
    for (String[] c : cases) {
      String[] argv = java.util.Arrays.copyOfRange(c, 1, c.length);
      Run r = run(argv);
      assertEquals(2, r.status(), String.join(" ", argv));
      assertTrue(r.err().contains(c[0]), r.err());
    }
    assertArrayEquals(latin1("a b\na c\n"), Files.readAllBytes(in));
  }

  @Test
  void ruleSupportOfBodyOrOfTheWholeRule() throws Exception {
    Path in = file("r.txt", latin1("a b c\na b\nb c\na c\n"));
    for (String entry : new String[] {"fpgrowth", "arules", "eclat"}) {
      String body = run("-q", "-a", entry, "-t", "rules", "-s", "50", "-c", "0", in.toString()).text();
      String both = run("-q", "-a", entry, "-t", "rules", "-s", "50", "-c", "0",
                        "--rule-support", "both", in.toString()).text();
      assertTrue(body.contains("(1, 50, "), entry + ": " + body);   // body {b, c}: 2 of 4
      assertFalse(both.contains("(1, "), entry + ": " + both);
      assertEquals(9, both.split("\n").length, both);
    }
  }

  @Test
  void gzipInputIsRecognisedByItsFirstBytes() throws Exception {
    byte[] text = latin1("a b\na c\nb c\na b c\n");
    ByteArrayOutputStream z = new ByteArrayOutputStream();
    try (GZIPOutputStream g = new GZIPOutputStream(z)) { g.write(text); }
    Run plain = run("-q", "-s", "50", file("t.txt", text).toString());
    Run packed = run("-q", "-s", "50", file("t.dat", z.toByteArray()).toString());
    assertEquals(0, packed.status(), packed.err());
    assertEquals(plain.text(), packed.text());
    assertEquals(6, plain.text().split("\n").length, plain.text());
  }

  @Test
  void namesAreBytesAndComeBackAsTheyWere() throws Exception {
    // two Latin-1 names that are no UTF-8, one UTF-8 name, a stray byte
    Path in = file("n.txt", latin1("caf\u00e9 x\ncaf\u00e8 x\nna\u00c3\u00afve x\n\u00ff x\n"));
    for (String entry : new String[] {"fpgrowth", "tarvo"}) {
      for (String format : new String[] {"text", "csv", "json"}) {
        Run r = run("-q", "-a", entry, "-f", format, "--abs", "1", "-m", "2", in.toString());
        assertEquals(0, r.status(), r.err());
        String out = r.text();
        for (String name : new String[] {"caf\u00e9", "caf\u00e8", "na\u00c3\u00afve", "\u00ff"})
          assertTrue(out.contains(name), entry + " " + format + ": " + name + " in " + out);
        assertFalse(out.contains("\u00ef\u00bf\u00bd"), "replacement character in " + out);
        assertEquals(format.equals("csv") ? 5 : 4, out.split("\n").length, out);
      }
    }
    Run nul = run("-q", file("z.txt", latin1("a\u0000b c\n")).toString());
    assertEquals(1, nul.status());
    assertTrue(nul.err().contains("line 1: NUL byte in an item name"), nul.err());
  }

  @Test
  void theWeightColumnIsNoItemAndItsTotalMustFitAnInt() throws Exception {
    Run r = run("-q", "-w", "last", "--abs", "1", file("w.txt", latin1("x 2147483647\n")).toString());
    assertEquals(0, r.status(), r.err());
    assertEquals("x (2147483647)\n", r.text());
    r = run("-q", "-w", "first", "-s", "1", file("v.txt", latin1("2000000000 x\n2000000000 y\n")).toString());
    assertEquals(1, r.status());
    assertTrue(r.err().contains("line 2: total weight exceeds 2147483647"), r.err());
  }

  @Test
  void patternSpectrumReports() throws Exception {
    Path in = file("p.txt", latin1("a b c\na b\nb c\na c\n"));
    for (String rep : new String[] {"#", "|", "-", "="}) {
      Run r = run("-q", "--abs", "1", "-R", rep, in.toString());
      assertEquals(0, r.status(), rep + ": " + r.err());
      assertEquals("1 3 3\n2 2 3\n3 1 1\n", r.text(), rep);
    }
    Run csv = run("-q", "--abs", "1", "-R", "#", "-f", "csv", in.toString());
    assertEquals("size,support,count\n1,3,3\n2,2,3\n3,1,1\n", csv.text());
  }

  /** SIGINT stops the tool promptly with status 130, and the output it began is gone. */
  @Test
  void sigintEndsTheToolWith130AndRemovesItsOutput() throws Exception {
    StringBuilder dense = new StringBuilder();
    Random rnd = new Random(5);
    for (int t = 0; t < 60; t++) {
      for (int i = 0; i < 40; i++) if (rnd.nextDouble() < 0.85) dense.append(i).append(' ');
      dense.append('\n');
    }
    Path in = file("dense.txt", latin1(dense.toString()));
    String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    for (String entry : new String[] {"fpgrowth", "tarvo"}) {
      // A SIGINT that comes before the library call (a slow start of the virtual machine
      // on a loaded machine) ends the tool through the JVM's own handler, without the
      // message: try again with a longer wait before the signal.
      for (long wait : new long[] {800, 3000, 8000}) {
        if (interruptedWhileMining(java, entry, in, wait, wait == 8000)) break;
      }
    }
  }

  /** One run stopped by SIGINT after wait ms; false if the signal came before the mining. */
  private boolean interruptedWhileMining(String java, String entry, Path in, long wait,
                                         boolean last) throws Exception {
    Path out = dir.resolve(entry + ".out");
    Process p = new ProcessBuilder(java, "-jar", System.getProperty("tarvo.jar"), "-q", "-a", entry,
                                   "--abs", "1", in.toString(), out.toString())
        .redirectErrorStream(true).start();
    try {
      long deadline = System.nanoTime() + 20_000_000_000L;
      // the library creates the file at the start of the fpgrowth call
      while (entry.equals("fpgrowth") && !Files.exists(out) && System.nanoTime() < deadline)
        Thread.sleep(20);
      Thread.sleep(wait);
      new ProcessBuilder("sh", "-c", "kill -INT " + p.pid()).inheritIO().start().waitFor();
      long t0 = System.nanoTime();
      assertTrue(p.waitFor(10, TimeUnit.SECONDS), entry + ": still running");
      long ms = (System.nanoTime() - t0) / 1_000_000;
      String msg = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
      assertEquals(130, p.exitValue(), entry + ": " + msg);
      assertFalse(Files.exists(out), entry + ": partial output left");
      if (!msg.contains("interrupted") && !last) return false;
      assertTrue(msg.contains("interrupted"), entry + ": " + msg);
      assertTrue(ms < 5000, entry + ": exit " + ms + " ms after SIGINT");
      return true;
    } finally {
      p.destroyForcibly();
    }
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.JarOutputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Calls in a JVM of their own, started with the product jar and no library
 * path: the library comes out of the jar, SIGINT stops a running call and
 * afterwards reaches the JVM again, a missing PatSpecElem class is reported.
 */
class ProcessTest {
  static final String JAR = System.getProperty("tarvo.jar");
  static final String TESTJAR = System.getProperty("tarvo.testjar");

  static Process start(String classpath, String mode) throws IOException {
    String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    return new ProcessBuilder(java, "-Xcheck:jni", "-cp", classpath, "tarvo.Child", mode)
        .redirectErrorStream(true).start();
  }

  /** Sends a signal with the shell's own kill (no kill program needed). */
  static void kill(Process p, String signal) throws Exception {
    new ProcessBuilder("sh", "-c", "kill -" + signal + " " + p.pid()).inheritIO()
        .start().waitFor();
  }

  /** The tool as users run it: the library writes the lines to the
   *  process's standard output itself, and they arrive whole, once. */
  @Test
  void toolWritesToItsStandardOutput(@TempDir Path dir) throws Exception {
    Path in = dir.resolve("b.txt"), out = dir.resolve("out.csv");
    StringBuilder data = new StringBuilder();
    for (int t = 0; t < 400; t++) data.append("a").append(t % 7).append(" b").append(t % 5).append(" 9\n");
    Files.writeString(in, data);
    String javaBin = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    Process p = new ProcessBuilder(javaBin, "-jar", JAR, "-s", "1", "-f", "csv", in.toString())
        .redirectError(ProcessBuilder.Redirect.DISCARD).start();
    String stdout = new String(p.getInputStream().readAllBytes(), java.nio.charset.StandardCharsets.UTF_8);
    assertTrue(p.waitFor(20, TimeUnit.SECONDS));
    assertEquals(0, p.exitValue());
    Process q = new ProcessBuilder(javaBin, "-jar", JAR, "-q", "-s", "1", "-f", "csv", in.toString(),
                                   out.toString()).inheritIO().start();
    assertTrue(q.waitFor(20, TimeUnit.SECONDS));
    assertEquals(Files.readString(out), stdout);
    assertTrue(stdout.startsWith("items,support\n"), stdout);
    // header; 13 items, 35 + 7 + 5 pairs, 35 triples {a b 9}
    assertEquals(1 + 13 + 47 + 35, stdout.split("\n").length, stdout);
  }

  @Test
  void sigintStopsACallAndThenReachesTheJvm() throws Exception {
    Process p = start(JAR + ":" + TESTJAR, "sigint");
    List<String> lines = new ArrayList<>();
    try (BufferedReader in = new BufferedReader(new InputStreamReader(p.getInputStream()))) {
      String line;
      while ((line = in.readLine()) != null) {
        lines.add(line);
        if (line.equals("mining")) { Thread.sleep(500); kill(p, "INT"); }
        if (line.equals("waiting")) { Thread.sleep(200); kill(p, "INT"); }
      }
      assertTrue(p.waitFor(20, TimeUnit.SECONDS), "child still running: " + lines);
    } finally {
      p.destroyForcibly();
    }
    assertEquals(List.of("loaded 7", "mining", "aborted user abort", "waiting", "hook"),
                 lines);
    assertEquals(130, p.exitValue());
  }

  @Test
  void missingPatSpecElemClass(@TempDir Path dir) throws Exception {
    // the product jar without tarvo/PatSpecElem.class
    Path jar = dir.resolve("nopatspec.jar");
    try (JarFile src = new JarFile(JAR);
         JarOutputStream out = new JarOutputStream(Files.newOutputStream(jar))) {
      for (JarEntry e : java.util.Collections.list(src.entries())) {
        if (e.getName().equals("tarvo/PatSpecElem.class")) continue;
        out.putNextEntry(new JarEntry(e.getName()));
        src.getInputStream(e).transferTo(out);
        out.closeEntry();
      }
    }
    Process p = start(jar + ":" + TESTJAR, "nopatspec");
    String output;
    try {
      output = new String(p.getInputStream().readAllBytes()).trim();
      assertTrue(p.waitFor(20, TimeUnit.SECONDS));
    } finally {
      p.destroyForcibly();
    }
    assertEquals("loaded 7\njava.lang.ClassNotFoundException tarvo/PatSpecElem", output);
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Where the native library comes from, in JVMs of their own. */
class LoaderTest {
  static final String JAR = System.getProperty("tarvo.jar");
  static final String STALE = System.getProperty("tarvo.stalelib");

  record Run(int status, String output) {}

  /** Runs the tool from the jar on a three-line file, with JVM options. */
  static Run tool(Path dir, Path jar, List<String> env, String... jvm) throws Exception {
    Path in = dir.resolve("in.txt");
    Files.writeString(in, "a b\na c\nb\n");
    List<String> cmd = new ArrayList<>();
    cmd.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
    cmd.addAll(List.of(jvm));
    cmd.addAll(List.of("-jar", jar.toString(), "-q", "--abs", "2", in.toString()));
    ProcessBuilder pb = new ProcessBuilder(cmd).redirectErrorStream(true);
    pb.environment().remove("TARVO_LIBRARY");
    pb.environment().remove("TARVO_TMPDIR");
    for (int i = 0; i < env.size(); i += 2) pb.environment().put(env.get(i), env.get(i + 1));
    Process p = pb.start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    assertTrue(p.waitFor(30, TimeUnit.SECONDS));
    return new Run(p.exitValue(), out);
  }

  @Test
  void aLibraryBesideTheJarIsUsedOnlyWhenNamed(@TempDir Path dir) throws Exception {
    Path jar = dir.resolve("tarvo.jar"), beside = dir.resolve("libtarvo.so");
    Files.copy(Path.of(JAR), jar);
    Files.writeString(beside, "not a library");
    Run r = tool(dir, jar, List.of());
    assertEquals(0, r.status(), r.output());
    assertEquals("a (2)\nb (2)\n", r.output());
    // named by the property or the variable: that file and nothing else
    for (Run named : List.of(tool(dir, jar, List.of(), "-Dtarvo.library=" + beside),
                             tool(dir, jar, List.of("TARVO_LIBRARY", beside.toString())))) {
      assertNotEquals(0, named.status(), named.output());
      assertTrue(named.output().contains("cannot load libtarvo.so; tried " + beside), named.output());
      assertTrue(named.output().contains("Suppressed: java.lang.UnsatisfiedLinkError"), named.output());
    }
  }

  @Test
  void aLibraryOfAnotherVersionIsRefused(@TempDir Path dir) throws Exception {
    Run r = tool(dir, Path.of(JAR), List.of(), "-Dtarvo.library=" + STALE);
    assertNotEquals(0, r.status());
    assertTrue(r.output().contains("has version 0.0.0-stale, but this tarvo.jar needs "
        + Version.VERSION), r.output());
  }

  @Test
  void theUnpackedCopyGoesToTheNamedDirectoryAndIsRemoved(@TempDir Path dir) throws Exception {
    Path tmp = Files.createDirectory(dir.resolve("exec-tmp"));
    Run r = tool(dir, Path.of(JAR), List.of(), "-Dtarvo.tmpdir=" + tmp);
    assertEquals(0, r.status(), r.output());
    r = tool(dir, Path.of(JAR), List.of("TARVO_TMPDIR", tmp.toString()));
    assertEquals(0, r.status(), r.output());
    try (var left = Files.list(tmp)) { assertEquals(0, left.count(), "left behind"); }
    // a directory that cannot be used: every place tried is named
    r = tool(dir, Path.of(JAR), List.of(), "-Dtarvo.tmpdir=" + dir.resolve("missing"));
    assertNotEquals(0, r.status());
    assertTrue(r.output().contains("tried java.library.path, the copy in the jar"), r.output());
    assertTrue(r.output().contains("Suppressed: java.nio.file.NoSuchFileException"), r.output());
  }
}

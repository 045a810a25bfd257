package tarvo.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFileAttributes;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A run that fails to write its output removes what it wrote only from a
 * regular file: an output that is a device (here /dev/full, where every
 * write fails) stays in place, in both tools, which report the same error.
 */
class DeviceOutputTest {
  @TempDir Path dir;

  static boolean isDevice(Path p) throws Exception {
    PosixFileAttributes a = Files.readAttributes(p, PosixFileAttributes.class,
                                                 java.nio.file.LinkOption.NOFOLLOW_LINKS);
    return a.isOther();
  }

  @Test
  void aFailedWriteLeavesADeviceInPlace() throws Exception {
    Path full = Path.of("/dev/full");
    assumeTrue(Files.exists(full) && isDevice(full), "no /dev/full device");
    StringBuilder b = new StringBuilder();
    for (int t = 0; t < 3000; t++) b.append(t % 7).append(' ').append(t % 11).append(" 20\n");
    Path in = dir.resolve("in.txt");
    Files.write(in, b.toString().getBytes(StandardCharsets.US_ASCII));
    String[] argv = {"-q", "-s", "1", in.toString(), full.toString()};

    ByteArrayOutputStream o = new ByteArrayOutputStream(), e = new ByteArrayOutputStream();
    int status;
    try (PrintStream out = new PrintStream(o, true); PrintStream err = new PrintStream(e, true)) {
      status = Main.run(argv, out, err);
    }
    assertTrue(isDevice(full), "the Java tool removed /dev/full");
    assertEquals(1, status);
    assertEquals("tarvo: cannot write /dev/full: No space left on device\n",
                 e.toString(StandardCharsets.UTF_8));

    String tool = System.getProperty("tarvo.tool");
    List<String> cmd = new ArrayList<>(List.of(tool));
    cmd.addAll(List.of(argv));
    Path err = dir.resolve("stderr.txt");
    Process p = new ProcessBuilder(cmd).redirectError(err.toFile())
        .redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
    assertEquals(1, p.waitFor());
    assertTrue(isDevice(full), "the native tool removed /dev/full");
    assertEquals(e.toString(StandardCharsets.UTF_8), Files.readString(err));
  }
}

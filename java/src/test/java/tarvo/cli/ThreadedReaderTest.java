package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's reader on several threads gives what it gives on one. */
class ThreadedReaderTest {
  @TempDir Path dir;

  /** About a megabyte of lines: integers, names (some not UTF-8), weights last. */
  private static byte[] text(Random rnd) {
    ByteArrayOutputStream b = new ByteArrayOutputStream();
    byte[][] names = {"beer".getBytes(), {(byte) 0xff, 'x'}, "caf\u00e9".getBytes(
        java.nio.charset.StandardCharsets.UTF_8)};
    for (int l = 0; l < 120000; l++) {
      int n = rnd.nextInt(6);
      for (int k = 0; k < n; k++) {
        if (rnd.nextInt(8) == 0) b.writeBytes(names[rnd.nextInt(names.length)]);
        else b.writeBytes(Integer.toString(rnd.nextInt(300)).getBytes());
        b.write(' ');
      }
      b.writeBytes(Integer.toString(rnd.nextInt(4)).getBytes());
      b.write('\n');
    }
    return b.toByteArray();
  }

  @Test
  void sameTransactionsNamesAndErrors() throws Exception {
    byte[] good = text(new Random(3));
    Path p = Files.write(dir.resolve("data.txt"), good);
    TransactionFile one = TransactionFile.open(p.toString(), TransactionFile.WeightColumn.LAST, 1);
    TransactionFile four = TransactionFile.open(p.toString(), TransactionFile.WeightColumn.LAST, 4);
    try {
      assertArrayEquals(one.transactions(), four.transactions());
      assertArrayEquals(one.weights(), four.weights());
      for (int v : new int[] {300, 301, 302}) assertEquals(one.name(v), four.name(v));
    } finally {
      one.close();
      four.close();
    }
    // a malformed line late in the file: the same line and message
    byte[] bad = java.util.Arrays.copyOf(good, good.length + 6);
    System.arraycopy("a,,b\n".getBytes(), 0, bad, good.length, 5);
    Path q = Files.write(dir.resolve("bad.txt"), java.util.Arrays.copyOf(bad, good.length + 5));
    TransactionFile.FormatException e = assertThrows(TransactionFile.FormatException.class,
        () -> TransactionFile.open(q.toString(), TransactionFile.WeightColumn.LAST, 0));
    assertEquals(120001, e.line);
    assertEquals("line 120001: empty item", e.getMessage());
  }
}

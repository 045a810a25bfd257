package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.zip.GZIPOutputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The tool's reader through the library: files by path, gzip, names as bytes. */
class NativeReaderTest {
  @TempDir Path dir;

  @Test
  void gzipAndPlainFilesGiveTheSameTransactions() throws Exception {
    byte[] text = "1 beer 2\n1\ncaf\u00e9 \u00ff beer 0\n".getBytes(java.nio.charset.StandardCharsets.UTF_8);
    ByteArrayOutputStream z = new ByteArrayOutputStream();
    try (GZIPOutputStream g = new GZIPOutputStream(z)) { g.write(text); }
    Path plain = Files.write(dir.resolve("plain.txt"), text);
    Path gz = Files.write(dir.resolve("data.any"), z.toByteArray());  // found by its magic bytes
    TransactionFile a = TransactionFile.read(plain.toString(), TransactionFile.WeightColumn.LAST);
    TransactionFile b = TransactionFile.read(gz.toString(), TransactionFile.WeightColumn.LAST);
    assertArrayEquals(a.transactions(), b.transactions());
    assertArrayEquals(new int[] {2, 1, 0}, b.weights());
    int[][] t = b.transactions();
    assertEquals("beer", b.name(t[0][1]));
    assertEquals("caf\u00e9", b.name(t[2][0]));
    assertEquals(t[0][1], b.value("beer"));
  }

  @Test
  void namesThatAreNotUtf8StayDistinctAndShowInMessages() throws Exception {
    byte[] text = {'a', ' ', (byte) 0xff, '\n', (byte) 0xfe, ' ', 'a', '\n', 'a', ' ', (byte) 0xc3, '\n'};
    TransactionFile f = TransactionFile.read(new java.io.ByteArrayInputStream(text),
                                             TransactionFile.WeightColumn.NONE);
    int[][] t = f.transactions();
    assertNotEquals(t[0][1], t[1][0]);
    assertTrue(TransactionFile.rawByte(f.name(t[0][1]).charAt(0)));
    TransactionFile.FormatException e = assertThrows(TransactionFile.FormatException.class,
        () -> TransactionFile.read(new java.io.ByteArrayInputStream(text),
                                   TransactionFile.WeightColumn.LAST));
    assertEquals("line 1: invalid weight '\udcff'", e.getMessage());
    assertEquals(1, e.line);
  }

  @Test
  void unreadableFilesAreIoErrors() {
    java.io.IOException e = assertThrows(java.io.IOException.class,
        () -> TransactionFile.read(dir.resolve("missing").toString(), TransactionFile.WeightColumn.NONE));
    assertEquals("no such file", e.getMessage());
    java.io.IOException g = assertThrows(java.io.IOException.class,
        () -> TransactionFile.read(new java.io.ByteArrayInputStream(new byte[] {0x1f, (byte) 0x8b, 8, 0}),
                                   TransactionFile.WeightColumn.NONE));
    assertEquals("corrupt gzip data", g.getMessage());
  }
}

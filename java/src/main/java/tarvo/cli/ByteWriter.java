package tarvo.cli;

import java.io.IOException;
import java.io.OutputStream;
import java.io.Writer;

/**
 * UTF-8 output that gives item names back byte for byte: the characters
 * U+DC80 to U+DCFF, which the reader uses for bytes that are not UTF-8
 * ({@link TransactionFile#rawByte}), are written as those bytes; any other
 * unpaired surrogate as '?'. Buffered; closing closes the stream.
 */
final class ByteWriter extends Writer {
  private final OutputStream out;
  private final byte[] buf = new byte[1 << 16];
  private int n;
  private char high;          // a high surrogate waiting for its partner

  ByteWriter(OutputStream out) { this.out = out; }

  @Override
  public void write(char[] c, int off, int len) throws IOException {
    for (int i = off, end = off + len; i < end; i++) put(c[i]);
  }

  @Override
  public void write(String s, int off, int len) throws IOException {
    for (int i = off, end = off + len; i < end; i++) put(s.charAt(i));
  }

  @Override
  public void write(int c) throws IOException { put((char) c); }

  private void put(char c) throws IOException {
    if (n > buf.length - 4) drain();
    if (high != 0) {
      char h = high;
      high = 0;
      if (Character.isLowSurrogate(c)) {
        int cp = Character.toCodePoint(h, c);
        buf[n++] = (byte) (0xf0 | cp >> 18);
        buf[n++] = (byte) (0x80 | (cp >> 12 & 0x3f));
        buf[n++] = (byte) (0x80 | (cp >> 6 & 0x3f));
        buf[n++] = (byte) (0x80 | (cp & 0x3f));
        return;
      }
      buf[n++] = '?';
      put(c);
      return;
    }
    if (c < 0x80) buf[n++] = (byte) c;
    else if (c < 0x800) {
      buf[n++] = (byte) (0xc0 | c >> 6);
      buf[n++] = (byte) (0x80 | (c & 0x3f));
    } else if (Character.isHighSurrogate(c)) high = c;
    else if (TransactionFile.rawByte(c)) buf[n++] = (byte) c;
    else if (Character.isLowSurrogate(c)) buf[n++] = '?';
    else {
      buf[n++] = (byte) (0xe0 | c >> 12);
      buf[n++] = (byte) (0x80 | (c >> 6 & 0x3f));
      buf[n++] = (byte) (0x80 | (c & 0x3f));
    }
  }

  private void drain() throws IOException {
    out.write(buf, 0, n);
    n = 0;
  }

  @Override
  public void flush() throws IOException {
    drain();
    out.flush();
  }

  @Override
  public void close() throws IOException {
    if (high != 0) { high = 0; put('?'); }
    flush();
    out.close();
  }
}

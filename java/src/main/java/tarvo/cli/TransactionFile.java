package tarvo.cli;

import java.io.InputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * Transactions read from a text file: one transaction per line, items
 * separated by white space or commas, optionally a weight column. Tokens that
 * are decimal integers are used as item values as they are; any other token
 * is a name, mapped to an integer not used by any integer token, and mapped
 * back by {@link #name(int)}. Names are bytes: a name that is valid UTF-8 is
 * decoded as such; every byte of a name that is not part of a valid UTF-8
 * sequence becomes the lone surrogate U+DC80 to U+DCFF ({@link #rawByte}),
 * so different byte strings stay different names, and the tool's writers
 * turn those characters back into the original bytes. A name holding a NUL
 * byte is refused. Input compressed with gzip is recognised by its first
 * two bytes and read as the text it holds. The library reads and parses the
 * file ({@link tarvo.JNITARVO#readFile}), so this tool and the native one
 * read every file alike; here the names' bytes become strings for output.
 * The mine command leaves the transactions in the library ({@link #open}):
 * only the names come to Java.
 */
public final class TransactionFile {
  /** Where the weight column stands on a line. */
  public enum WeightColumn { NONE, FIRST, LAST }

  /** A malformed line, with its number (1-based). */
  public static final class FormatException extends Exception {
    private static final long serialVersionUID = 1L;
    /** the number of the offending line */
    public final long line;

    FormatException(long line, String message) {
      super("line " + line + ": " + message);
      this.line = line;
    }
  }

  private int[][] tracts;
  private int[] weights;
  private long handle;                // the file in native memory, 0 once closed
  private final int count;
  private final Map<String, Integer> ids = new HashMap<>();
  private final Map<Integer, String> names = new HashMap<>();
  private int first;

  private TransactionFile(long handle, int count) {
    this.handle = handle;
    this.count = count;
  }

  /**
   * @return the transactions as item values (fetched from the library on
   *         first use; the mine command never asks for them)
   */
  public int[][] transactions() {
    if (tracts == null) fetch();
    return tracts;
  }

  /** @return the weights, or null when the file had no weight column */
  public int[] weights() {
    if (tracts == null) fetch();
    return weights;
  }

  private void fetch() {
    if (handle == 0) throw new IllegalStateException("closed");
    Object[] r = tarvo.JNITARVO.fileTransactions(handle);
    tracts = (int[][]) r[0];
    weights = (int[]) r[1];
  }

  /** @return the handle of the transactions in native memory (JNITARVO.toolMine) */
  long handle() { return handle; }

  /** Frees the transactions in native memory. */
  public void close() {
    if (handle != 0) tarvo.JNITARVO.closeFile(handle);
    handle = 0;
  }

  /** @return the number of transactions */
  public int size() { return count; }

  /** @return whether any item was given by name */
  public boolean hasNames() { return !names.isEmpty(); }

  /** @return the item value of the first name (names are first, first + 1, ...) */
  int firstName() { return first; }

  /** @return the number of distinct names */
  int nameCount() { return names.size(); }

  /**
   * @param item an item value as passed to the library
   * @return the item's text: its name, or the integer itself
   */
  public String name(int item) {
    String n = names.get(item);
    return n != null ? n : Integer.toString(item);
  }

  /**
   * @param token an item as written in the file: an integer or a name
   * @return its item value, or null for a name the file does not hold
   */
  public Integer value(String token) {
    Integer v = parseInt(token);
    return v != null ? v : ids.get(token);
  }

  /** @return whether the value stands for a named item */
  public boolean isNamed(int item) { return names.containsKey(item); }

  /**
   * Reads transactions (into Java arrays; the native copy is freed).
   *
   * @param in the text (plain or gzip)
   * @param weightColumn where the weight column stands
   * @return the transactions
   * @throws IOException if reading fails or the gzip data are corrupt
   * @throws FormatException for a malformed line
   */
  public static TransactionFile read(InputStream in, WeightColumn weightColumn)
      throws IOException, FormatException {
    return materialised(make(tarvo.JNITARVO.openFile(null, in.readAllBytes(), weightColumn.ordinal())));
  }

  /**
   * Reads transactions from a file, or from standard input for "-", into
   * Java arrays (the native copy is freed).
   *
   * @param input the file's name
   * @param weightColumn where the weight column stands
   * @return the transactions
   * @throws IOException if the file cannot be read or its gzip data are corrupt
   * @throws FormatException for a malformed line
   */
  public static TransactionFile read(String input, WeightColumn weightColumn)
      throws IOException, FormatException {
    return materialised(open(input, weightColumn));
  }

  private static TransactionFile materialised(TransactionFile f) {
    try {
      f.fetch();
    } finally {
      f.close();
    }
    return f;
  }

  /**
   * Reads transactions from a file, or from standard input for "-", and
   * keeps them in native memory: the library reads the file, and the mine
   * command mines it there ({@link #handle}); only the names come to Java,
   * for the output.  {@link #close} frees it.
   *
   * @param input the file's name
   * @param weightColumn where the weight column stands
   * @return the transactions
   * @throws IOException if the file cannot be read or its gzip data are corrupt
   * @throws FormatException for a malformed line
   */
  public static TransactionFile open(String input, WeightColumn weightColumn)
      throws IOException, FormatException {
    return open(input, weightColumn, 1);
  }

  /**
   * {@link #open(String, WeightColumn)} read on up to {@code threads}
   * threads (0: one per processor).
   */
  public static TransactionFile open(String input, WeightColumn weightColumn, int threads)
      throws IOException, FormatException {
    int w = weightColumn.ordinal();
    return make(input.equals("-")
        ? tarvo.JNITARVO.openFileThreads(null, System.in.readAllBytes(), w, threads)
        : tarvo.JNITARVO.openFileThreads(input, null, w, threads));
  }

  private static TransactionFile make(Object[] r) throws IOException, FormatException {
    long[] code = (long[]) r[0];
    if (r.length == 2) {
      byte[] b = (byte[]) r[1];
      String msg = decodeName(b, 0, b.length);
      if (code[0] == -3) throw new FormatException(code[1], msg.substring(msg.indexOf(": ") + 2));
      throw new IOException(msg);
    }
    TransactionFile f = new TransactionFile(code[0], (int) code[1]);
    byte[][] names = (byte[][]) r[1];
    f.first = ((int[]) r[2])[0];
    for (int k = 0; k < names.length; k++) {
      String name = decodeName(names[k], 0, names[k].length);
      f.ids.put(name, f.first + k);
      f.names.put(f.first + k, name);
    }
    return f;
  }

  /** @return whether the character stands for a byte of a name that is not UTF-8 */
  public static boolean rawByte(char c) { return c >= 0xdc80 && c <= 0xdcff; }

  /**
   * Decodes name bytes: valid UTF-8 sequences as such, every other byte b
   * as the character 0xdc00 + b.
   */
  static String decodeName(byte[] text, int from, int to) {
    boolean ascii = true;
    for (int i = from; i < to && ascii; i++) ascii = text[i] >= 0;
    if (ascii) return new String(text, from, to - from, StandardCharsets.ISO_8859_1);
    StringBuilder b = new StringBuilder(to - from);
    for (int i = from; i < to; ) {
      int c = text[i] & 0xff, n = c < 0x80 ? 0 : c >= 0xc2 && c < 0xe0 ? 1
            : c >= 0xe0 && c < 0xf0 ? 2 : c >= 0xf0 && c < 0xf5 ? 3 : -1;
      int cp = n == 1 ? c & 0x1f : n == 2 ? c & 0x0f : c & 0x07;
      boolean ok = n >= 0 && i + n < to;
      for (int k = 1; ok && k <= n; k++) {
        int d = text[i + k] & 0xff;
        ok = (d & 0xc0) == 0x80;
        cp = cp << 6 | (d & 0x3f);
      }
      if (n == 0) cp = c;
      ok &= n != 2 || (cp >= 0x800 && (cp < 0xd800 || cp > 0xdfff));
      ok &= n != 3 || (cp >= 0x10000 && cp <= 0x10ffff);
      if (!ok) { b.append((char) (0xdc00 | c)); i++; continue; }
      b.appendCodePoint(cp);
      i += n + 1;
    }
    return b.toString();
  }

  /** @return the integer value of a decimal token, or null if it is a name */
  static Integer parseInt(String t) {
    int n = t.length(), i = (n > 0 && t.charAt(0) == '-') ? 1 : 0;
    if (i == n || n - i > 10) return null;
    for (int k = i; k < n; k++) {
      char c = t.charAt(k);
      if (c < '0' || c > '9') return null;
    }
    long v = Long.parseLong(t);
    if (v < Integer.MIN_VALUE + 1 || v > Integer.MAX_VALUE) return null;
    return (int) v;
  }
}

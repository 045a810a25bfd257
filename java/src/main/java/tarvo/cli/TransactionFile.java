package tarvo.cli;

import java.io.InputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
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
 * two bytes and read as the text it holds.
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

  private final List<int[]> tracts = new ArrayList<>();
  private final List<Integer> weights = new ArrayList<>();
  private final Map<String, Integer> ids = new HashMap<>();
  private final Map<Integer, String> names = new HashMap<>();
  private boolean weighted;

  private TransactionFile() {}

  /** @return the transactions as item values */
  public int[][] transactions() { return tracts.toArray(new int[0][]); }

  /** @return the weights, or null when the file had no weight column */
  public int[] weights() {
    if (!weighted) return null;
    int[] w = new int[weights.size()];
    for (int i = 0; i < w.length; i++) w[i] = weights.get(i);
    return w;
  }

  /** @return the number of transactions */
  public int size() { return tracts.size(); }

  /** @return whether any item was given by name */
  public boolean hasNames() { return !names.isEmpty(); }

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
   * Reads transactions.
   *
   * @param in the text (UTF-8)
   * @param weightColumn where the weight column stands
   * @return the transactions
   * @throws IOException if reading fails
   * @throws FormatException for a malformed line
   */
  public static TransactionFile read(InputStream in, WeightColumn weightColumn)
      throws IOException, FormatException {
    return new Parser(gunzip(in).readAllBytes(), weightColumn).parse();
  }

  /** @return the stream itself, or the text inside it when it starts with gzip's magic bytes */
  static InputStream gunzip(InputStream in) throws IOException {
    java.io.BufferedInputStream b = new java.io.BufferedInputStream(in, 1 << 16);
    b.mark(2);
    int m0 = b.read(), m1 = b.read();
    b.reset();
    return (m0 == 0x1f && m1 == 0x8b) ? new java.util.zip.GZIPInputStream(b, 1 << 16) : b;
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

  /**
   * The reader proper: one pass over the bytes. Integer tokens become item
   * values without a String; names get provisional numbers (their index in
   * the order of first appearance) that are moved above the largest integer
   * item once the whole file is known.
   */
  private static final class Parser {
    private final byte[] text;
    private final WeightColumn weightColumn;
    private final TransactionFile f = new TransactionFile();
    private final List<String> nameList = new ArrayList<>();
    private final List<boolean[]> nameMarks = new ArrayList<>();  // per transaction, or null
    private int[] items = new int[64];
    private boolean[] isName = new boolean[64];
    private int count;
    private long maxInt = -1;
    private long lineNo;
    private long total;

    Parser(byte[] text, WeightColumn weightColumn) {
      this.text = text;
      this.weightColumn = weightColumn;
      f.weighted = weightColumn != WeightColumn.NONE;
    }

    TransactionFile parse() throws FormatException {
      int pos = 0, n = text.length;
      while (pos < n) {
        int end = pos;
        while (end < n && text[end] != '\n') end++;
        lineNo++;
        line(pos, end);
        pos = end + 1;
      }
      renumberNames();
      return f;
    }

    private static boolean blank(byte b) {
      return b == ' ' || b == '\t' || b == '\r' || b == 0x0b || b == '\f';
    }

    // One line: tokens separated by blanks and commas; with commas an empty
    // field (",," or a comma at either end) is a mistake rather than an item.
    private void line(int from, int to) throws FormatException {
      count = 0;
      boolean afterComma = true, names = false, comma = false;
      for (int i = from; i < to; ) {
        byte b = text[i];
        if (blank(b)) { i++; continue; }
        if (b == ',') {
          if (afterComma) throw new FormatException(lineNo, "empty item");
          afterComma = comma = true;
          i++;
          continue;
        }
        int j = i;
        while (j < to && text[j] != ',' && !blank(text[j])) j++;
        names |= token(i, j);
        afterComma = false;
        i = j;
      }
      if (comma && afterComma) throw new FormatException(lineNo, "empty item");
      int weight = 1;
      if (f.weighted) {
        if (count == 0) throw new FormatException(lineNo, "missing weight");
        int k = weightColumn == WeightColumn.FIRST ? 0 : count - 1;
        if (isName[k] || items[k] < 0)
          throw new FormatException(lineNo, "invalid weight '" + tokenText(k) + "'");
        weight = items[k];
        total += weight;
        if (total > Integer.MAX_VALUE)
          throw new FormatException(lineNo, "total weight exceeds " + Integer.MAX_VALUE);
        if (k == 0) {
          System.arraycopy(items, 1, items, 0, count - 1);
          System.arraycopy(isName, 1, isName, 0, count - 1);
        }
        count--;
        names = false;
        for (int q = 0; q < count; q++) names |= isName[q];
      }
      for (int q = 0; q < count; q++)     // the weight is no item
        if (!isName[q] && items[q] > maxInt) maxInt = items[q];
      f.tracts.add(Arrays.copyOf(items, count));
      nameMarks.add(names ? Arrays.copyOf(isName, count) : null);
      f.weights.add(weight);
    }

    private String tokenText(int k) {
      return isName[k] ? nameList.get(items[k]) : Integer.toString(items[k]);
    }

    /** Stores the token text[i..j) as an item; returns whether it is a name. */
    private boolean token(int i, int j) throws FormatException {
      if (count == items.length) {
        items = Arrays.copyOf(items, 2 * count);
        isName = Arrays.copyOf(isName, 2 * count);
      }
      long v = decimal(i, j);
      if (v != Long.MIN_VALUE) {
        items[count] = (int) v;
        isName[count++] = false;
        return false;
      }
      for (int k = i; k < j; k++)
        if (text[k] == 0) throw new FormatException(lineNo, "NUL byte in an item name");
      String name = decodeName(text, i, j);
      Integer idx = f.ids.get(name);
      if (idx == null) {
        idx = nameList.size();
        nameList.add(name);
        f.ids.put(name, idx);
      }
      items[count] = idx;
      isName[count++] = true;
      return true;
    }

    /** The value of a decimal int token, or Long.MIN_VALUE for a name. */
    private long decimal(int i, int j) {
      int k = i;
      boolean neg = text[k] == '-';
      if (neg) k++;
      if (k == j || j - k > 10) return Long.MIN_VALUE;
      long v = 0;
      for (; k < j; k++) {
        int d = text[k] - '0';
        if (d < 0 || d > 9) return Long.MIN_VALUE;
        v = 10 * v + d;
      }
      if (neg) v = -v;
      return (v < Integer.MIN_VALUE + 1 || v > Integer.MAX_VALUE) ? Long.MIN_VALUE : v;
    }

    // names take the values above every integer item, so the two never collide
    private void renumberNames() throws FormatException {
      if (nameList.isEmpty()) return;
      long first = maxInt + 1;
      if (first + nameList.size() - 1 > Integer.MAX_VALUE)
        throw new FormatException(lineNo, "too many distinct item names");
      for (int t = 0; t < f.tracts.size(); t++) {
        boolean[] marks = nameMarks.get(t);
        if (marks == null) continue;
        int[] tract = f.tracts.get(t);
        for (int k = 0; k < tract.length; k++) if (marks[k]) tract[k] += (int) first;
      }
      for (Map.Entry<String, Integer> e : f.ids.entrySet()) {
        int v = e.getValue() + (int) first;
        e.setValue(v);
        f.names.put(v, e.getKey());
      }
    }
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

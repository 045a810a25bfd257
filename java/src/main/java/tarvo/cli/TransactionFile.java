package tarvo.cli;

import java.io.BufferedReader;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Transactions read from a text file: one transaction per line, items
 * separated by white space or commas, optionally a weight column. Tokens that
 * are decimal integers are used as item values as they are; any other token
 * is a name, mapped to an integer not used by any integer token, and mapped
 * back by {@link #name(int)}.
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

  /** @return whether the value stands for a named item */
  public boolean isNamed(int item) { return names.containsKey(item); }

  /**
   * Reads transactions.
   *
   * @param in the text
   * @param weightColumn where the weight column stands
   * @return the transactions
   * @throws IOException if reading fails
   * @throws FormatException for a malformed line
   */
  public static TransactionFile read(BufferedReader in, WeightColumn weightColumn)
      throws IOException, FormatException {
    TransactionFile f = new TransactionFile();
    f.weighted = weightColumn != WeightColumn.NONE;
    List<List<String>> lines = new ArrayList<>();
    List<String> tokens = new ArrayList<>();
    Map<String, Boolean> seenInt = new HashMap<>();
    long lineNo = 0;
    int maxInt = -1;
    for (String line; (line = in.readLine()) != null; ) {
      lineNo++;
      tokens.clear();
      split(line, tokens, lineNo);
      int weight = 1;
      if (f.weighted) {
        if (tokens.isEmpty()) throw new FormatException(lineNo, "missing weight");
        String w = weightColumn == WeightColumn.FIRST ? tokens.remove(0)
                                                      : tokens.remove(tokens.size() - 1);
        weight = parseWeight(w, lineNo);
      }
      for (String t : tokens) {
        Integer v = parseInt(t);
        if (v != null && seenInt.put(t, Boolean.TRUE) == null) maxInt = Math.max(maxInt, v);
      }
      lines.add(new ArrayList<>(tokens));
      f.weights.add(weight);
    }
    // names get the values above every integer item, so the two never collide
    int next = maxInt + 1;
    for (List<String> line : lines) {
      int[] t = new int[line.size()];
      for (int k = 0; k < t.length; k++) {
        String tok = line.get(k);
        Integer v = parseInt(tok);
        if (v == null) {
          v = f.ids.get(tok);
          if (v == null) {
            if (next < 0) throw new FormatException(lineNo, "too many distinct item names");
            v = next++;
            f.ids.put(tok, v);
            f.names.put(v, tok);
          }
        }
        t[k] = v;
      }
      f.tracts.add(t);
    }
    return f;
  }

  private static final java.util.regex.Pattern SEPARATORS =
      java.util.regex.Pattern.compile("[\\s,]+");
  private static final java.util.regex.Pattern EMPTY_FIELD =
      java.util.regex.Pattern.compile("^\\s*,|,\\s*,|,\\s*$");

  // Splits a line at white space and commas; with commas, an empty field
  // (",," or a comma at either end) is a mistake rather than an item.
  private static void split(String line, List<String> out, long lineNo) throws FormatException {
    if (line.indexOf(',') >= 0 && EMPTY_FIELD.matcher(line).find())
      throw new FormatException(lineNo, "empty item");
    for (String t : SEPARATORS.split(line.trim())) if (!t.isEmpty()) out.add(t);
  }

  private static int parseWeight(String w, long lineNo) throws FormatException {
    Integer v = parseInt(w);
    if (v == null || v < 0) throw new FormatException(lineNo, "invalid weight '" + w + "'");
    return v;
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

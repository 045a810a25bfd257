package tarvo;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.AbstractList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import tarvo.cli.TransactionFile;

/**
 * The input of a mining call: transactions of {@code int} item values,
 * optional weights, and optional item names mapped both ways. Immutable;
 * the arrays given to the factories are taken over, not copied.
 */
public final class Transactions {
  private final int[][] tracts;
  private final int[] weights;
  private final Map<Integer, String> names;   // item value -> name
  private final Map<String, Integer> values;  // name -> item value

  private Transactions(int[][] tracts, int[] weights, Map<Integer, String> names,
                       Map<String, Integer> values) {
    if (tracts == null) throw new NullPointerException("transactions must not be null");
    for (int i = 0; i < tracts.length; i++)
      if (tracts[i] == null) throw new NullPointerException("transaction " + i + " is null");
    if (weights != null) {
      if (weights.length != tracts.length)
        throw new IllegalArgumentException("got " + weights.length + " weights for "
            + tracts.length + " transactions");
      for (int i = 0; i < weights.length; i++)
        if (weights[i] < 0)
          throw new IllegalArgumentException("weight " + i + " is negative: " + weights[i]);
    }
    this.tracts = tracts;
    this.weights = weights;
    this.names = names;
    this.values = values;
  }

  /**
   * @param tracts one array of item values per transaction
   * @return the transactions, each with weight 1
   */
  public static Transactions of(int[][] tracts) {
    return new Transactions(tracts, null, Map.of(), Map.of());
  }

  /**
   * @param tracts  one array of item values per transaction
   * @param weights one weight (at least 0) per transaction, or null for 1 each
   * @return the weighted transactions
   */
  public static Transactions of(int[][] tracts, int[] weights) {
    return new Transactions(tracts, weights, Map.of(), Map.of());
  }

  /**
   * Builds transactions of named items. The names get the item values 0,
   * 1, ... in the order of their first appearance.
   *
   * @param tracts one list of item names per transaction
   * @return the transactions, each with weight 1
   */
  public static Transactions ofNames(List<? extends List<String>> tracts) {
    Map<String, Integer> values = new LinkedHashMap<>();
    Map<Integer, String> names = new HashMap<>();
    int[][] t = new int[tracts.size()][];
    for (int i = 0; i < t.length; i++) {
      List<String> l = tracts.get(i);
      if (l == null) throw new NullPointerException("transaction " + i + " is null");
      t[i] = new int[l.size()];
      for (int j = 0; j < t[i].length; j++) {
        String n = l.get(j);
        if (n == null) throw new NullPointerException("transaction " + i + " holds a null name");
        Integer v = values.get(n);
        if (v == null) {
          v = values.size();
          values.put(n, v);
          names.put(v, n);
        }
        t[i][j] = v;
      }
    }
    return new Transactions(t, null, names, values);
  }

  /**
   * Reads transactions in the command line tool's format (one transaction
   * per line, items separated by blanks, integers or names), with the tool's
   * reader.
   *
   * @param file   the file (UTF-8)
   * @param weight where the weight column stands on a line
   * @return the transactions with the names the file used
   * @throws IOException if reading fails
   * @throws TransactionFile.FormatException for a malformed line
   */
  public static Transactions read(Path file, TransactionFile.WeightColumn weight)
      throws IOException, TransactionFile.FormatException {
    try (InputStream in = Files.newInputStream(file)) {
      return read(in, weight);
    }
  }

  /**
   * Reads transactions like {@link #read(Path, TransactionFile.WeightColumn)}.
   *
   * @param in     the text (UTF-8)
   * @param weight where the weight column stands on a line
   * @return the transactions with the names the text used
   * @throws IOException if reading fails
   * @throws TransactionFile.FormatException for a malformed line
   */
  public static Transactions read(InputStream in, TransactionFile.WeightColumn weight)
      throws IOException, TransactionFile.FormatException {
    TransactionFile f = TransactionFile.read(in, weight);
    int[][] t = f.transactions();
    Map<Integer, String> names = new HashMap<>();
    Map<String, Integer> values = new HashMap<>();
    if (f.hasNames())
      for (int[] tr : t)
        for (int v : tr)
          if (f.isNamed(v) && !names.containsKey(v)) {
            String n = f.name(v);
            names.put(v, n);
            values.put(n, v);
          }
    return new Transactions(t, f.weights(), names, values);
  }

  /**
   * @param weights one weight (at least 0) per transaction, or null for 1 each
   * @return these transactions with other weights
   */
  public Transactions withWeights(int[] weights) {
    return new Transactions(tracts, weights, names, values);
  }

  /** @return the number of transactions */
  public int size() { return tracts.length; }

  /** @return the transactions as handed to the library (not a copy) */
  int[][] arrays() { return tracts; }

  /** @return the weights as handed to the library, or null for 1 each (not a copy) */
  int[] weightArray() { return weights; }

  /**
   * @param i a transaction index
   * @return a copy of the item values of transaction {@code i}
   */
  public int[] transaction(int i) { return tracts[i].clone(); }

  /**
   * @param i a transaction index
   * @return the weight of transaction {@code i}
   */
  public int weight(int i) { return weights == null ? 1 : weights[i]; }

  /** @return whether any item has a name */
  public boolean hasNames() { return !names.isEmpty(); }

  /**
   * @param item an item value
   * @return its name, or its decimal value when it has none
   */
  public String name(int item) {
    String n = names.get(item);
    return n != null ? n : Integer.toString(item);
  }

  /**
   * @param name an item name, or the decimal value of an unnamed item
   * @return the item value
   * @throws IllegalArgumentException when no item has that name
   */
  public int value(String name) {
    Integer v = values.get(name);
    if (v != null) return v;
    try {
      int i = Integer.parseInt(name);
      if (!names.containsKey(i)) return i;
    } catch (NumberFormatException e) {
      // not a number either
    }
    throw new IllegalArgumentException("unknown item '" + name + "'");
  }

  /**
   * @param items item values
   * @return a view of their names (made when an element is read)
   */
  public List<String> names(int[] items) {
    return new AbstractList<String>() {
      @Override public String get(int i) { return name(items[i]); }
      @Override public int size() { return items.length; }
    };
  }

  /**
   * The names as the native file writer takes them.
   *
   * @return {@code {String[] names, Integer first}} covering every named
   *         value, or {@code {null, 0}} without names
   */
  Object[] nameTable() {
    if (names.isEmpty()) return new Object[] {null, 0};
    int lo = Integer.MAX_VALUE, hi = Integer.MIN_VALUE;
    for (int v : names.keySet()) {
      lo = Math.min(lo, v);
      hi = Math.max(hi, v);
    }
    String[] n = new String[hi - lo + 1];
    for (Map.Entry<Integer, String> e : names.entrySet()) n[e.getKey() - lo] = e.getValue();
    return new Object[] {n, lo};
  }
}

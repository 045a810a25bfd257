package tarvo.cli;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/**
 * A seeded generator of synthetic market-basket data: item popularity follows
 * a Zipf-like law, and a number of patterns (small item sets) are planted into
 * a share of the transactions on top of the noise, so that mining the result
 * finds something. The same seed and settings always give the same data.
 */
public final class Generator {
  /** Settings of one generated data set. */
  public static final class Settings {
    /** number of transactions */
    public int transactions = 10000;
    /** number of distinct items */
    public int items = 500;
    /** mean number of noise items per transaction */
    public double avgLength = 8;
    /** Zipf exponent of the item popularity (0: uniform) */
    public double skew = 1.0;
    /** number of planted patterns */
    public int patterns = 20;
    /** mean size of a planted pattern (at least 2) */
    public int patternLength = 4;
    /** share of the transactions that carry a planted pattern */
    public double patternShare = 0.5;
    /** seed of the random generator */
    public long seed = 1;
    /** item names instead of integers */
    public boolean names;
    /** a weight column (last on each line, 1 to maxWeight) */
    public int maxWeight;
  }

  /** A planted pattern and the number of transactions it was planted into. */
  public static final class Pattern {
    /** the items of the pattern, ascending */
    public final int[] items;
    /** transactions (weighted) that received the pattern complete */
    public long planted;

    Pattern(int[] items) { this.items = items; }
  }

  /** The generated data: transactions, weights, planted patterns. */
  public static final class Data {
    /** the transactions as item numbers 0 .. items-1 */
    public final List<int[]> transactions = new ArrayList<>();
    /** transaction weights (all 1 unless a weight column was asked for) */
    public final List<Integer> weights = new ArrayList<>();
    /** the planted patterns */
    public final List<Pattern> patterns = new ArrayList<>();
    private final Settings settings;

    Data(Settings settings) { this.settings = settings; }

    /** @return the text name of an item under the settings (integer or word) */
    public String name(int item) {
      return settings.names ? itemName(item) : Integer.toString(item);
    }

    /** Writes the data in the tool's input format, one transaction a line. */
    public void write(Appendable out) throws java.io.IOException {
      StringBuilder line = new StringBuilder();
      for (int t = 0; t < transactions.size(); t++) {
        line.setLength(0);
        for (int item : transactions.get(t)) {
          if (line.length() > 0) line.append(' ');
          line.append(name(item));
        }
        if (settings.maxWeight > 0) {
          if (line.length() > 0) line.append(' ');
          line.append(weights.get(t));
        }
        line.append('\n');
        out.append(line);
      }
    }
  }

  private static final String[] PRODUCTS = {
    "milk", "bread", "butter", "eggs", "cheese", "apples", "bananas", "coffee", "tea", "sugar",
    "rice", "pasta", "tomatoes", "onions", "potatoes", "yogurt", "chicken", "beef", "fish",
    "beer", "wine", "water", "juice", "cereal", "flour", "salt", "pepper", "oil", "chocolate",
    "cookies", "chips", "soap", "shampoo", "tissues", "diapers", "batteries", "candles", "honey",
    "jam", "nuts"
  };

  private Generator() {}

  /** @return a product name for an item number ("milk", ..., "milk_1", ...) */
  public static String itemName(int item) {
    String base = PRODUCTS[item % PRODUCTS.length];
    int round = item / PRODUCTS.length;
    return round == 0 ? base : base + "_" + round;
  }

  /**
   * Generates a data set.
   *
   * @param s the settings
   * @return the data with its planted patterns
   * @throws IllegalArgumentException if a setting is out of range
   */
  public static Data generate(Settings s) {
    check(s);
    Random rnd = new Random(s.seed);
    double[] cumulative = popularity(s.items, s.skew);
    Data data = new Data(s);
    for (int p = 0; p < s.patterns; p++) {
      data.patterns.add(new Pattern(drawPattern(rnd, cumulative, s)));
    }
    boolean[] in = new boolean[s.items];
    int[] buf = new int[s.items];
    for (int t = 0; t < s.transactions; t++) {
      int n = 0;
      int weight = s.maxWeight > 0 ? 1 + rnd.nextInt(s.maxWeight) : 1;
      if (!data.patterns.isEmpty() && rnd.nextDouble() < s.patternShare) {
        // pattern popularity is skewed too: earlier patterns are planted more often
        Pattern p = data.patterns.get(Math.min(data.patterns.size() - 1,
            (int) (data.patterns.size() * rnd.nextDouble() * rnd.nextDouble())));
        boolean complete = true;
        for (int item : p.items) {
          if (rnd.nextDouble() < 0.1) { complete = false; continue; }  // corruption
          if (!in[item]) { in[item] = true; buf[n++] = item; }
        }
        if (complete) p.planted += weight;
      }
      int noise = poisson(rnd, s.avgLength);
      for (int k = 0; k < noise && n < s.items; k++) {
        int item = draw(rnd, cumulative);
        if (!in[item]) { in[item] = true; buf[n++] = item; }
      }
      int[] tract = Arrays.copyOf(buf, n);
      for (int item : tract) in[item] = false;
      shuffle(rnd, tract);
      data.transactions.add(tract);
      data.weights.add(weight);
    }
    return data;
  }

  private static void check(Settings s) {
    if (s.transactions < 0) throw new IllegalArgumentException("transactions must be >= 0");
    if (s.items < 1) throw new IllegalArgumentException("items must be >= 1");
    if (!(s.avgLength >= 0)) throw new IllegalArgumentException("average length must be >= 0");
    if (!(s.skew >= 0)) throw new IllegalArgumentException("skew must be >= 0");
    if (s.patterns < 0) throw new IllegalArgumentException("patterns must be >= 0");
    if (s.patternLength < 2 || s.patternLength > s.items)
      throw new IllegalArgumentException("pattern length must be between 2 and the number of items");
    if (!(s.patternShare >= 0 && s.patternShare <= 1))
      throw new IllegalArgumentException("pattern share must be between 0 and 1");
    if (s.maxWeight < 0) throw new IllegalArgumentException("maximum weight must be >= 0");
  }

  // Cumulative Zipf-like distribution over the items: P(i) ~ 1 / (i+1)^skew.
  private static double[] popularity(int items, double skew) {
    double[] c = new double[items];
    double sum = 0;
    for (int i = 0; i < items; i++) {
      sum += 1.0 / Math.pow(i + 1, skew);
      c[i] = sum;
    }
    for (int i = 0; i < items; i++) c[i] /= sum;
    return c;
  }

  private static int draw(Random rnd, double[] cumulative) {
    int i = Arrays.binarySearch(cumulative, rnd.nextDouble());
    return Math.min(cumulative.length - 1, i < 0 ? -i - 1 : i);
  }

  // Patterns mix popular and rare items so that they are not just the
  // combinations of the most popular items that noise produces anyway.
  private static int[] drawPattern(Random rnd, double[] cumulative, Settings s) {
    int len = Math.max(2, Math.min(s.items, s.patternLength - 1 + rnd.nextInt(3)));
    int[] items = new int[len];
    boolean[] used = new boolean[s.items];
    for (int k = 0; k < len; k++) {
      int item;
      do {
        item = rnd.nextBoolean() ? draw(rnd, cumulative) : rnd.nextInt(s.items);
      } while (used[item]);
      used[item] = true;
      items[k] = item;
    }
    Arrays.sort(items);
    return items;
  }

  private static int poisson(Random rnd, double mean) {
    if (mean <= 0) return 0;
    if (mean > 30) {  // normal approximation for large means
      return Math.max(0, (int) Math.round(mean + Math.sqrt(mean) * rnd.nextGaussian()));
    }
    double limit = Math.exp(-mean), p = 1;
    int k = -1;
    do { k++; p *= rnd.nextDouble(); } while (p > limit);
    return k;
  }

  private static void shuffle(Random rnd, int[] a) {
    for (int i = a.length - 1; i > 0; i--) {
      int j = rnd.nextInt(i + 1);
      int t = a[i]; a[i] = a[j]; a[j] = t;
    }
  }
}

package tarvo;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;

/**
 * One mining call, configured step by step and run on {@link Transactions}:
 *
 * <pre>{@code
 * List<ItemSet> sets = Miner.of(Algorithm.FPGROWTH)
 *     .target(Target.CLOSED).supportPercent(20).sizes(2, 4)
 *     .itemSets(data);
 * }</pre>
 *
 * Every setting is checked when it is made or, where settings depend on
 * each other, when the call runs, and an {@link IllegalArgumentException}
 * names the setting at fault before any native code runs. A miner may be
 * reused and run on other data; it is not safe for concurrent changes.
 */
public final class Miner {
  private final Algorithm algo;
  private Target target;
  private int variant;
  private double supp = 10;           // percent, or negated absolute support
  private double wsupp = Double.NaN;  // fault-tolerant: minimum weighted support
  private double conf = 80;
  private int zmin = 1, zmax = -1;
  private Measure measure = Measure.NONE;
  private Aggregation agg = Aggregation.NONE;
  private double thresh = 10;
  private int prune = Integer.MIN_VALUE;
  private int[] border;
  private Object[] appear;
  private int mode;
  private int threads = 1;
  private int similarity = JNITARVO.SIM_JACCARD;
  private double[] coeffs;
  private double simthr = 10;
  private Measure stat = Measure.CHI2PVAL;
  private int maxext = 2;
  private double siglvl = 1;
  private int tnorm = JNITARVO.T_MIN;
  private int[] penItems;
  private double[] penValues;
  private double penalty, limit;

  private Miner(Algorithm algo) {
    this.algo = algo;
    this.target = algo.defaultTarget();
  }

  /**
   * @param algo the algorithm to mine with
   * @return a miner with the defaults: frequent item sets (rules for
   *         {@link Algorithm#ARULES}), support 10 %, confidence 80 %, at least
   *         one item, no size limit, no evaluation
   */
  public static Miner of(Algorithm algo) {
    if (algo == null) throw new NullPointerException("algorithm must not be null");
    return new Miner(algo);
  }

  /** @return the algorithm */
  public Algorithm algorithm() { return algo; }

  /**
   * @param t what to mine; the algorithm must mine it
   * @return this miner
   */
  public Miner target(Target t) {
    if (t == null) throw new NullPointerException("target must not be null");
    if (!algo.mines(t))
      throw new IllegalArgumentException(algo + " does not mine " + t + " (it mines "
          + algo.targets() + ")");
    target = t;
    return this;
  }

  /**
   * @param v the algorithm's variant ({@code JNITARVO.FPG_*}, {@code ECL_*},
   *          {@code SAM_*}, {@code RELIM_*}, {@code FT_*}, {@code CARP_*},
   *          {@code ISTA_*}, {@code APR_*}; 0 for algorithms without variants)
   * @return this miner
   */
  public Miner variant(int v) {
    if (v < 0 || v > algo.maxVariant)
      throw new IllegalArgumentException("variant of " + algo + " must be 0 to "
          + algo.maxVariant + ", got " + v);
    variant = v;
    return this;
  }

  /**
   * @param pct minimum support, percent of the total transaction weight (0 to 100)
   * @return this miner
   */
  public Miner supportPercent(double pct) {
    if (!(pct >= 0 && pct <= 100))
      throw new IllegalArgumentException("support percentage must be 0 to 100, got " + pct);
    supp = pct;
    return this;
  }

  /**
   * @param n minimum absolute support, at least 1
   * @return this miner
   */
  public Miner supportAbsolute(int n) {
    if (n < 1) throw new IllegalArgumentException("absolute support must be >= 1, got " + n);
    supp = -(double) n;
    return this;
  }

  /**
   * @param pct minimum rule confidence in percent (0 to 100)
   * @return this miner
   */
  public Miner confidence(double pct) {
    if (!(pct >= 0 && pct <= 100))
      throw new IllegalArgumentException("confidence must be 0 to 100, got " + pct);
    conf = pct;
    return this;
  }

  /**
   * @param min minimum number of items of a set or rule (body and head)
   * @param max maximum number of items; negative for no limit
   * @return this miner
   */
  public Miner sizes(int min, int max) {
    if (min < 0) throw new IllegalArgumentException("minimum size must be >= 0, got " + min);
    if (max >= 0 && max < min)
      throw new IllegalArgumentException("maximum size " + max + " is below minimum size " + min);
    zmin = min;
    zmax = max < 0 ? -1 : max;
    return this;
  }

  /**
   * @param m       the evaluation measure; the algorithm must take measures
   * @param thresh  the threshold of the measure, in percent
   * @return this miner
   */
  public Miner measure(Measure m, double thresh) {
    if (m == null) throw new NullPointerException("measure must not be null");
    if (!algo.takes(m))
      throw new IllegalArgumentException(algo + " takes no evaluation measure " + m);
    if (Double.isNaN(thresh)) throw new IllegalArgumentException("threshold must be a number");
    measure = m;
    this.thresh = thresh;
    return this;
  }

  /**
   * @param a how the rule evaluations of an item set are aggregated
   *          ({@link Algorithm#FPGROWTH}, {@link Algorithm#XTARVO})
   * @return this miner
   */
  public Miner aggregation(Aggregation a) {
    if (a == null) throw new NullPointerException("aggregation must not be null");
    agg = a;
    return this;
  }

  /**
   * @param size with a measure, FP-growth, Eclat and Apriori prune with the
   *             evaluation from this set size on (see {@link JNITARVO#fpgrowth},
   *             {@link JNITARVO#apriori}); APRIACC prunes with its test in
   *             the same way (see {@link JNITARVO#apriacc}; by default it does not)
   * @return this miner
   */
  public Miner evaluationPruning(int size) {
    prune = size;
    return this;
  }

  /**
   * @param minSupp minimum absolute support per set size (entry {@code i}
   *                for sets of {@code i} items), or null for none
   * @return this miner
   */
  public Miner border(int... minSupp) {
    border = minSupp == null ? null : minSupp.clone();
    return this;
  }

  /**
   * @param items where each item may appear in a rule
   * @param other the appearance of every item not in {@code items}
   * @return this miner
   */
  public Miner appearance(Map<Integer, Appearance> items, Appearance other) {
    int n = items.size();
    int[] v = new int[n + 1], a = new int[n + 1];
    int i = 0;
    for (Map.Entry<Integer, Appearance> e : items.entrySet()) {
      if (e.getKey() < 0)
        throw new IllegalArgumentException("appearance item values must be >= 0, got "
            + e.getKey());
      v[i] = e.getKey();
      a[i++] = e.getValue().code;
    }
    v[n] = -1;
    a[n] = other.code;
    appear = new Object[] {v, a};
    return this;
  }

  private Miner flag(int bit, boolean on, String name) {
    if (on && (algo.modes & bit) == 0)
      throw new IllegalArgumentException(name + " has no effect with " + algo);
    mode = on ? mode | bit : mode & ~bit;
    return this;
  }

  /** @param on whether not to pack the most frequent items @return this miner */
  public Miner noPacking(boolean on) { return flag(JNITARVO.NOPACK, on, "noPacking"); }

  /** @param on whether not to prune with perfect extensions @return this miner */
  public Miner noPerfectExtensions(boolean on) {
    return flag(JNITARVO.NOPERFECT, on, "noPerfectExtensions");
  }

  /** @param on whether not to reorder the items in conditional databases @return this miner */
  public Miner noReordering(boolean on) { return flag(JNITARVO.NOREORDER, on, "noReordering"); }

  /** @param on whether not to use the head union tail pruning @return this miner */
  public Miner noTailPruning(boolean on) { return flag(JNITARVO.NOTAIL, on, "noTailPruning"); }

  /**
   * @param on whether the minimum support of a rule is that of body and
   *           head together instead of the body's
   * @return this miner
   */
  public Miner ruleSupportOfBodyAndHead(boolean on) {
    return flag(JNITARVO.ORIGSUPP, on, "ruleSupportOfBodyAndHead");
  }

  /**
   * @param on whether Eclat checks closed and maximal sets through the transactions
   * @return this miner
   */
  public Miner closedCheckHorizontal(boolean on) {
    return flag(JNITARVO.HORZ, on, "closedCheckHorizontal");
  }

  /**
   * @param on whether Eclat checks closed and maximal sets through the stored lists
   * @return this miner
   */
  public Miner closedCheckVertical(boolean on) {
    return flag(JNITARVO.VERT, on, "closedCheckVertical");
  }

  /**
   * @param on whether Carpenter and IsTa drop the stored sets below the minimum
   *           support before choosing the maximal ones (only with
   *           {@link Target#MAXIMAL}; the result is the same either way)
   * @return this miner
   */
  public Miner maximalCheckAll(boolean on) {
    return flag(JNITARVO.MAXONLY, on, "maximalCheckAll");
  }

  /** @param on whether Carpenter does not combine equal transactions @return this miner */
  public Miner noCollating(boolean on) { return flag(JNITARVO.NOCOLLATE, on, "noCollating"); }

  /** @param on whether IsTa does not prune its tree from time to time @return this miner */
  public Miner noTreePruning(boolean on) { return flag(JNITARVO.NOPRUNE, on, "noTreePruning"); }

  /**
   * @param on whether Apriori counts the transactions without a transaction tree
   * @return this miner
   */
  public Miner noTransactionTree(boolean on) {
    return flag(JNITARVO.NOTATREE, on, "noTransactionTree");
  }

  /**
   * @param on whether Apriori removes the infrequent sets of each level before the next
   * @return this miner
   */
  public Miner postPruning(boolean on) { return flag(JNITARVO.POSTPRUNE, on, "postPruning"); }

  /**
   * @param on whether APRIACC counts a rule whose support is not above the
   *           one expected under independence as not significant
   * @return this miner
   */
  public Miner insignificantUnlessAboveExpected(boolean on) {
    return flag(JNITARVO.INVBXS, on, "insignificantUnlessAboveExpected");
  }

  /**
   * With more than one thread the sets are the same as with one, in an
   * order that may differ; written to a file ({@code toFile}), the lines of
   * sets the workers decide finally are written by the workers themselves,
   * in an order that depends on the threads.
   *
   * @param n FP-growth's or Eclat's worker threads: 1 mines on the calling
   *          thread alone, 0 or negative one per processor
   * @return this miner
   */
  public Miner threads(int n) {
    if (algo != Algorithm.FPGROWTH && algo != Algorithm.ECLAT && n != 1)
      throw new IllegalArgumentException("threads are for FPGROWTH and ECLAT only");
    threads = n;
    return this;
  }

  /**
   * JIM's similarity of covers.
   *
   * @param simidx the measure, {@code JNITARVO.SIM_CONSTANT} to {@code SIM_GENERIC}
   * @param coeffs the coefficients of {@code SIM_GENERIC}, or null
   * @param minPct the minimum similarity in percent
   * @return this miner
   */
  public Miner similarity(int simidx, double[] coeffs, double minPct) {
    if (algo != Algorithm.JIM) throw new IllegalArgumentException("similarity is for JIM only");
    if (simidx < JNITARVO.SIM_CONSTANT || simidx > JNITARVO.SIM_GENERIC)
      throw new IllegalArgumentException("similarity must be SIM_CONSTANT to SIM_GENERIC, got "
          + simidx);
    similarity = simidx;
    this.coeffs = coeffs == null ? null : coeffs.clone();
    simthr = minPct;
    return this;
  }

  /**
   * The test of Accretion's extensions or of APRIACC's rules.
   *
   * @param test     the statistic ({@link Measure#NONE}, a p-value or a Fisher test)
   * @param levelPct the significance level in percent, above 0
   * @return this miner
   */
  public Miner significance(Measure test, double levelPct) {
    if (algo != Algorithm.ACCRETION && algo != Algorithm.APRIACC)
      throw new IllegalArgumentException("significance is for ACCRETION and APRIACC only");
    return setSignificance(test, levelPct, maxext);
  }

  /**
   * Accretion's test of extensions.
   *
   * @param test     the statistic ({@link Measure#NONE}, a p-value or a Fisher test)
   * @param levelPct the significance level in percent, above 0
   * @param maxExt   extensions tried per set; negative for no limit
   * @return this miner
   */
  public Miner significance(Measure test, double levelPct, int maxExt) {
    if (algo != Algorithm.ACCRETION)
      throw new IllegalArgumentException("significance is for ACCRETION only");
    return setSignificance(test, levelPct, maxExt);
  }

  private Miner setSignificance(Measure test, double levelPct, int maxExt) {
    if (test == null) throw new NullPointerException("test must not be null");
    if (!(levelPct > 0)) throw new IllegalArgumentException("significance level must be > 0");
    stat = test;
    siglvl = levelPct;
    maxext = maxExt;
    return this;
  }

  /**
   * Fault-tolerant mining's penalties.
   *
   * @param tnorm     the t-norm, {@code JNITARVO.T_MIN} to {@code T_HAMA}
   * @param penalty   the penalty of an inserted item (0 to 1)
   * @param items     items with their own penalty, or null
   * @param penalties their penalties, or null
   * @param wsuppPct  minimum weighted support, percent if {@code >= 0},
   *                  absolute if negative; NaN for the minimum support
   * @param limit     insertion limit, 0 for none
   * @return this miner
   */
  public Miner faultTolerance(int tnorm, double penalty, int[] items, double[] penalties,
                              double wsuppPct, double limit) {
    if (algo != Algorithm.FAULTTOL)
      throw new IllegalArgumentException("faultTolerance is for FAULTTOL only");
    if (tnorm < JNITARVO.T_MIN || tnorm > JNITARVO.T_HAMA)
      throw new IllegalArgumentException("t-norm must be T_MIN to T_HAMA, got " + tnorm);
    if (!(penalty >= 0 && penalty <= 1))
      throw new IllegalArgumentException("penalty must be 0 to 1, got " + penalty);
    if ((items == null) != (penalties == null)
        || items != null && items.length != penalties.length)
      throw new IllegalArgumentException("items and penalties must have the same length");
    this.tnorm = tnorm;
    this.penalty = penalty;
    penItems = items == null ? null : items.clone();
    penValues = penalties == null ? null : penalties.clone();
    wsupp = wsuppPct;
    this.limit = limit;
    return this;
  }

  private void check(boolean rules) {
    if (rules != (target == Target.RULES))
      throw new IllegalStateException(rules ? "the miner mines " + target + ", not RULES"
          : "the miner mines RULES; call rules()");
    if (rules && zmin < 1)
      throw new IllegalArgumentException("rules need a minimum size >= 1");
  }

  private String report(boolean rules) {
    boolean e = measure != Measure.NONE
        || (algo == Algorithm.ACCRETION || algo == Algorithm.APRIACC) && stat != Measure.NONE;
    return rules ? (e ? "abhcle" : "abhcl") : (e ? "ae" : "a");
  }

  /**
   * Mines item sets.
   *
   * @param data the transactions
   * @return the item sets, an unmodifiable list (empty when no item is frequent)
   * @throws IllegalArgumentException when the library rejects a setting
   * @throws IllegalStateException    when the target is {@link Target#RULES}
   * @throws OutOfMemoryError         when native memory runs out
   * @throws InterruptedException     when the call was aborted
   */
  public List<ItemSet> itemSets(Transactions data) throws InterruptedException {
    return itemSets(data, null);
  }

  /**
   * Mines item sets; {@code handle.cancel()} stops the call.
   *
   * @param data   the transactions
   * @param handle the call's handle, or null
   * @return the item sets, an unmodifiable list (empty when no item is frequent)
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   * @see #itemSets(Transactions)
   */
  public List<ItemSet> itemSets(Transactions data, CancelHandle handle)
      throws InterruptedException {
    check(false);
    String rep = report(false);
    Object[] r = CancelHandle.<Object[], RuntimeException>run(handle, f -> raw(data, rep));
    if (r == null) return Collections.emptyList();
    int[][] sets = (int[][]) r[0];
    int[] s = (int[]) r[1];
    double[] e = r.length > 2 ? (double[]) r[2] : null;
    return new ItemSetList(sets, s, e, data);
  }

  /**
   * Induces association rules.
   *
   * @param data the transactions
   * @return the rules, an unmodifiable list (empty when no item is frequent)
   * @throws IllegalArgumentException when the library rejects a setting
   * @throws IllegalStateException    when the target is not {@link Target#RULES}
   * @throws OutOfMemoryError         when native memory runs out
   * @throws InterruptedException     when the call was aborted
   */
  public List<Rule> rules(Transactions data) throws InterruptedException {
    return rules(data, null);
  }

  /**
   * Induces association rules; {@code handle.cancel()} stops the call.
   *
   * @param data   the transactions
   * @param handle the call's handle, or null
   * @return the rules, an unmodifiable list (empty when no item is frequent)
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   * @see #rules(Transactions)
   */
  public List<Rule> rules(Transactions data, CancelHandle handle) throws InterruptedException {
    check(true);
    String rep = report(true);
    Object[] r = CancelHandle.<Object[], RuntimeException>run(handle, f -> raw(data, rep));
    if (r == null) return Collections.emptyList();
    int[] heads = (int[]) r[0];
    int[][] bodies = (int[][]) r[1];
    int[] a = (int[]) r[2], b = (int[]) r[3], h = (int[]) r[4];
    double[] c = (double[]) r[5], lift = (double[]) r[6];
    double[] e = r.length > 7 ? (double[]) r[7] : null;
    // a view over the result arrays, as for item sets (ItemSetList)
    return new java.util.AbstractList<Rule>() {
      @Override public Rule get(int i) {
        return new Rule(heads[i], bodies[i], a[i], b[i], h[i], c[i], lift[i],
            e != null ? e[i] : 0);
      }

      @Override public int size() { return heads.length; }
    };
  }

  /** The default number of item sets per chunk of a stream. */
  public static final int CHUNK = 16384;

  /**
   * Mines item sets and hands them to a consumer in chunks of flat arrays
   * while the mining runs, so that outputs larger than the heap can be
   * consumed. A consumer that throws stops the mining; its exception
   * reaches the caller (wrapped in a {@link RuntimeException} when it is a
   * checked one).
   *
   * @param data     the transactions
   * @param chunk    the number of sets per chunk, at least 1
   * @param handle   the call's handle, or null
   * @param consumer receives the chunks on the calling thread
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   * @throws OutOfMemoryError     when the Java heap or native memory runs out
   */
  public void forEachChunk(Transactions data, int chunk, CancelHandle handle,
                           ChunkConsumer consumer) throws InterruptedException {
    if (consumer == null) throw new NullPointerException("consumer must not be null");
    stream(data, chunk, handle, true, (n, sizes, items, offs, supps, evals) ->
        consumer.accept(n, items, offs, supps, evals));
  }

  /**
   * Streams like {@link #forEachChunk}, with the sets of a chunk sharing
   * their prefixes (layout: {@link PrefixChunkConsumer}): the fastest way
   * through a large output, since a set costs little more than its support.
   *
   * @param data     the transactions
   * @param chunk    the number of sets per chunk, at least 1
   * @param handle   the call's handle, or null
   * @param consumer receives the chunks on the calling thread
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   * @throws OutOfMemoryError     when the Java heap or native memory runs out
   */
  public void forEachPrefixChunk(Transactions data, int chunk, CancelHandle handle,
                                 PrefixChunkConsumer consumer) throws InterruptedException {
    stream(data, chunk, handle, false, consumer);
  }

  private void stream(Transactions data, int chunk, CancelHandle handle, boolean flat,
                      PrefixChunkConsumer consumer) throws InterruptedException {
    check(false);
    if (chunk < 1) throw new IllegalArgumentException("chunk size must be >= 1, got " + chunk);
    if (consumer == null) throw new NullPointerException("consumer must not be null");
    String rep = report(false);
    Sink sink = new Sink(consumer);
    CancelHandle.<Object, RuntimeException>run(handle, f -> {
      long s = NativeStream.enter(sink, chunk, f, flat);
      int st;
      InterruptedException stopped = null;
      try {
        raw(data, rep);
      } catch (InterruptedException e) {
        stopped = e;
      } finally {
        st = NativeStream.leave(s);
      }
      if (sink.failure != null) {
        if (sink.failure instanceof RuntimeException r) throw r;
        if (sink.failure instanceof Error e) throw e;
        throw new RuntimeException(sink.failure);
      }
      if (st == 2) throw new OutOfMemoryError("not enough memory");
      if (stopped != null) throw stopped;
      return null;
    });
  }

  /**
   * Mines item sets and hands each to the consumer while the mining runs
   * (in chunks of {@link #CHUNK} sets, so that outputs larger than the heap
   * can be consumed). A consumer that throws stops the mining and its
   * exception reaches the caller.
   *
   * @param data     the transactions
   * @param consumer receives the item sets on the calling thread
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   */
  public void forEach(Transactions data, java.util.function.Consumer<? super ItemSet> consumer)
      throws InterruptedException {
    forEach(data, null, consumer);
  }

  /**
   * Streams like {@link #forEach(Transactions, java.util.function.Consumer)};
   * {@code handle.cancel()} stops the call.
   *
   * @param data     the transactions
   * @param handle   the call's handle, or null
   * @param consumer receives the item sets on the calling thread
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   */
  public void forEach(Transactions data, CancelHandle handle,
                      java.util.function.Consumer<? super ItemSet> consumer)
      throws InterruptedException {
    if (consumer == null) throw new NullPointerException("consumer must not be null");
    forEachPrefixChunk(data, CHUNK, handle, new Typed(data) {
      @Override void set(ItemSet x) { consumer.accept(x); }
    });
  }

  /**
   * The item sets as a stream that runs while the mining runs: a thread of
   * the call's own mines and hands chunks of sets ahead to the consuming
   * thread (at most a few chunks, so outputs larger than the heap stream
   * through). Close the stream (try-with-resources): closing it before its
   * end cancels the mining and waits until the call has freed everything.
   * A cancelled or interrupted call ends the stream with a {@link
   * java.util.concurrent.CancellationException}, interrupting the consuming
   * thread while it waits for sets cancels the call; other failures of the
   * call (an {@link OutOfMemoryError}, say) are thrown by the stream.
   * The miner's settings must not change while the stream is open.
   *
   * <pre>{@code
   * try (Stream<ItemSet> s = miner.stream(data)) {
   *   long big = s.filter(x -> x.items().length > 5).count();
   * }
   * }</pre>
   *
   * @param data the transactions
   * @return the item sets, in the order of {@link #forEach(Transactions, java.util.function.Consumer)}
   * @throws IllegalArgumentException for settings that do not fit together
   */
  public java.util.stream.Stream<ItemSet> stream(Transactions data) {
    return stream(data, null);
  }

  /**
   * Streams like {@link #stream(Transactions)}; {@code handle.cancel()}
   * stops the call (closing the stream early cancels the handle).
   *
   * @param data   the transactions
   * @param handle the call's handle, or null
   * @return the item sets
   */
  public java.util.stream.Stream<ItemSet> stream(Transactions data, CancelHandle handle) {
    check(false);
    if (data == null) throw new NullPointerException("data must not be null");
    return ItemSetStream.open(this, data, handle);
  }

  /**
   * Turns chunks with shared prefixes into typed sets, handed one by one to
   * {@link #set(ItemSet)}, each chunk closed by {@link #end()}.
   */
  abstract static class Typed implements PrefixChunkConsumer {
    private final Transactions data;
    private int[] cur = new int[16];   // the items of the last set

    Typed(Transactions data) { this.data = data; }

    abstract void set(ItemSet s);

    void end() {}

    @Override public void accept(int n, int[] sizes, int[] items, int[] offsets,
                                 int[] supports, double[] evals) {
      for (int i = 0; i < n; i++) {
        int k = sizes[i], m = offsets[i + 1] - offsets[i];
        if (k > cur.length) cur = Arrays.copyOf(cur, Math.max(k, 2 * cur.length));
        System.arraycopy(items, offsets[i], cur, k - m, m);
        set(new ItemSet(Arrays.copyOf(cur, k), supports[i], evals[i], data));
      }
      end();
    }
  }

  /** The Java end of a native stream: catches what the consumer throws. */
  private static final class Sink {
    private final PrefixChunkConsumer consumer;
    Throwable failure;

    Sink(PrefixChunkConsumer consumer) { this.consumer = consumer; }

    @SuppressWarnings("unused")   // called by the native stream
    boolean chunk(int n, int[] sizes, int[] items, int[] offsets, int[] supports,
                  double[] evals) {
      try {
        consumer.accept(n, sizes, items, offsets, supports, evals);
        return true;
      } catch (Throwable t) {
        failure = t;
        return false;
      }
    }
  }

  /** APRIACC prunes with its test only when asked to (the other miners' default is none). */
  private int accPrune() { return prune == Integer.MIN_VALUE ? 0 : prune; }

  private double wsupp() { return Double.isNaN(wsupp) ? supp : wsupp; }

  private Object[] raw(Transactions d, String rep) throws InterruptedException {
    int[][] t = d.arrays();
    int[] w = d.weightArray();
    int tg = target.code, ev = measure.code;
    switch (algo) {
      case FPGROWTH:
        if (threads != 1)
          return JNITARVO.fpgrowthThreads(t, w, tg, zmin, zmax, rep, ev, agg.code, prune,
              variant, mode, border, appear, supp, conf, thresh, threads);
        return JNITARVO.fpgrowth(t, w, tg, zmin, zmax, rep, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh);
      case ECLAT:
        if (threads != 1)
          return JNITARVO.eclatThreads(t, w, tg, zmin, zmax, rep, ev, agg.code, prune,
              variant, mode, border, appear, supp, conf, thresh, threads);
        return JNITARVO.eclat(t, w, tg, zmin, zmax, rep, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh);
      case ARULES:
        return JNITARVO.arules(t, w, zmin, zmax < 0 ? 0 : zmax, rep, ev, mode, appear, supp, conf,
            thresh);
      case TARVO:
        return JNITARVO.tarvo(t, w, tg, zmin, zmax, rep, border, supp);
      case XTARVO:
        return JNITARVO.xtarvo(t, w, tg, zmin, zmax, rep, ev, agg.code, border, supp, thresh);
      case JIM:
        return JNITARVO.jim(t, w, tg, zmin, zmax, rep, ev, similarity, coeffs, variant, mode,
            border, supp, thresh, simthr);
      case ACCRETION:
        return JNITARVO.accretion(t, w, zmin, zmax, rep, stat.code, maxext, mode, border, supp,
            siglvl);
      case SAM:
        return JNITARVO.sam(t, w, tg, zmin, zmax, rep, ev, variant, mode, border, supp, thresh);
      case RELIM:
        return JNITARVO.relim(t, w, tg, zmin, zmax, rep, ev, variant, mode, border, supp,
            thresh);
      case FAULTTOL:
        return JNITARVO.faulttol(t, w, tg, zmin, zmax, rep, ev, variant, tnorm, mode, border,
            penItems, penValues, supp, wsupp(), limit, penalty, thresh);
      case CARPENTER:
        return JNITARVO.carpenter(t, w, tg, zmin, zmax, rep, ev, variant, mode, border, supp,
            thresh);
      case ISTA:
        return JNITARVO.ista(t, w, tg, zmin, zmax, rep, ev, variant, mode, border, supp, thresh);
      case APRIORI:
        return JNITARVO.apriori(t, w, tg, zmin, zmax, rep, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh);
      case APRIACC:
        return JNITARVO.apriacc(t, w, zmin, zmax, rep, stat.code, accPrune(), mode, border, supp,
            siglvl);
      default:
        throw new AssertionError(algo);
    }
  }

  /**
   * Mines and lets the library write the results to a text file, one line
   * per item set or rule, in the given format.
   *
   * @param data the transactions; their item names are written
   * @param file the file (created or truncated); null for standard output
   * @param fmt  the line format
   * @return the number of item sets or rules written
   * @throws UnsupportedOperationException when the algorithm does not write files
   * @throws IOException          when the file cannot be created or written
   * @throws InterruptedException when the call was aborted
   */
  public long toFile(Transactions data, String file, LineFormat fmt)
      throws InterruptedException, IOException {
    return toFile(data, file, fmt, null);
  }

  /**
   * Writes like {@link #toFile(Transactions, String, LineFormat)};
   * {@code handle.cancel()} stops the call.
   *
   * @param data   the transactions; their item names are written
   * @param file   the file (created or truncated); null for standard output
   * @param fmt    the line format
   * @param handle the call's handle, or null
   * @return the number of item sets or rules written
   * @throws IOException          when the file cannot be created or written
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   */
  public long toFile(Transactions data, String file, LineFormat fmt, CancelHandle handle)
      throws InterruptedException, IOException {
    if (!algo.writesFiles)
      throw new UnsupportedOperationException(algo + " does not write files; collect the "
          + "results and write them in Java");
    if (target == Target.RULES && zmin < 1)
      throw new IllegalArgumentException("rules need a minimum size >= 1");
    return CancelHandle.<Long, IOException>run(handle, f -> rawToFile(data, file, fmt));
  }

  private long rawToFile(Transactions data, String file, LineFormat fmt)
      throws InterruptedException, IOException {
    int[][] t = data.arrays();
    int[] w = data.weightArray();
    Object[] nt = data.nameTable();
    String[] n = (String[]) nt[0];
    int f = (Integer) nt[1];
    int tg = target.code, ev = measure.code;
    String ti = fmt.title(), hd = fmt.header(), sp = fmt.separator(), im = fmt.implication(),
        in = fmt.info();
    switch (algo) {
      case FPGROWTH:
        if (threads != 1)
          return JNITARVO.fpgrowthThreadsToFile(t, w, tg, zmin, zmax, ev, agg.code, prune,
              variant, mode, border, appear, supp, conf, thresh, threads, file, n, f, ti, hd, sp,
              im, in);
        return JNITARVO.fpgrowthToFile(t, w, tg, zmin, zmax, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh, file, n, f, ti, hd, sp, im, in);
      case ECLAT:
        if (threads != 1)
          return JNITARVO.eclatThreadsToFile(t, w, tg, zmin, zmax, ev, agg.code, prune,
              variant, mode, border, appear, supp, conf, thresh, threads, file, n, f, ti, hd, sp,
              im, in);
        return JNITARVO.eclatToFile(t, w, tg, zmin, zmax, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh, file, n, f, ti, hd, sp, im, in);
      case JIM:
        return JNITARVO.jimToFile(t, w, tg, zmin, zmax, ev, similarity, coeffs, variant, mode,
            border, supp, thresh, simthr, file, n, f, ti, hd, sp, im, in);
      case ACCRETION:
        return JNITARVO.accretionToFile(t, w, zmin, zmax, stat.code, maxext, mode, border, supp,
            siglvl, file, n, f, ti, hd, sp, im, in);
      case SAM:
        return JNITARVO.samToFile(t, w, tg, zmin, zmax, ev, variant, mode, border, supp, thresh,
            file, n, f, ti, hd, sp, im, in);
      case RELIM:
        return JNITARVO.relimToFile(t, w, tg, zmin, zmax, ev, variant, mode, border, supp,
            thresh, file, n, f, ti, hd, sp, im, in);
      case FAULTTOL:
        return JNITARVO.faulttolToFile(t, w, tg, zmin, zmax, ev, variant, tnorm, mode, border,
            penItems, penValues, supp, wsupp(), limit, penalty, thresh, file, n, f, ti, hd, sp,
            im, in);
      case CARPENTER:
        return JNITARVO.carpenterToFile(t, w, tg, zmin, zmax, ev, variant, mode, border, supp,
            thresh, file, n, f, ti, hd, sp, im, in);
      case ISTA:
        return JNITARVO.istaToFile(t, w, tg, zmin, zmax, ev, variant, mode, border, supp,
            thresh, file, n, f, ti, hd, sp, im, in);
      case APRIORI:
        return JNITARVO.aprioriToFile(t, w, tg, zmin, zmax, ev, agg.code, prune, variant, mode,
            border, appear, supp, conf, thresh, file, n, f, ti, hd, sp, im, in);
      case APRIACC:
        return JNITARVO.apriaccToFile(t, w, zmin, zmax, stat.code, accPrune(), mode, border,
            supp, siglvl, file, n, f, ti, hd, sp, im, in);
      default:
        throw new AssertionError(algo);
    }
  }

  @Override public String toString() {
    return algo + " " + target + " variant " + variant + " supp " + supp + " sizes " + zmin
        + ".." + zmax + " " + measure + (border != null ? " border " + Arrays.toString(border)
        : "");
  }
}

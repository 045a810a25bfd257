package tarvo;

/**
 * Frequent item set mining and association rule induction in native code.
 *
 * <h2>Input</h2>
 * Every mining method takes the transactions as an {@code int[][]}: element
 * {@code i} holds the item values of transaction {@code i} (any {@code int}
 * values, also negative ones; repetitions inside a transaction count once).
 * Optional transaction weights come as an {@code int[]} of the same length
 * ({@code null}: weight 1 each). Where a method takes an item appearance
 * table {@code appear}, it is an {@code Object[]} whose element 0 is
 * an {@code int[]} of item values and element 1 an {@code int[]} of the same
 * length with one of the {@code APP_*} indicators per item; a negative item
 * value sets the indicator of every item not listed.
 *
 * <h2>Supports</h2>
 * A minimum (or maximum) support {@code supp} that is zero or positive is a
 * percentage of the total transaction weight; a negative value is an absolute
 * support, negated ({@code -3} means "at least 3").
 *
 * <h2>Parameter order</h2>
 * In every method the integer and reference parameters come first, in the
 * documented order, and the floating-point parameters ({@code supp}, then
 * {@code conf}, then {@code thresh}, as far as a method has them) come last.
 * Later methods of this class keep that rule.
 *
 * <h2>Results</h2>
 * The {@code report} string selects the values returned with each item set or
 * rule, one column per character (see the {@code REP_*} constants; unknown
 * characters give an {@code int[]} of zeros). For item sets the result is an
 * {@code Object[]} of length {@code n+1} for a report of {@code n}
 * characters: element 0 is an {@code int[][]} of the item sets (item values),
 * element {@code 1+i} the {@code int[]} or {@code double[]} column of
 * character {@code i}. For rules it has length {@code n+2}: element 0 is an
 * {@code int[]} of the head items, element 1 the {@code int[][]} of the rule
 * bodies, element {@code 2+i} the column of character {@code i}. A report
 * starting with {@link #PSP_ARRAYS} ({@code '#'} or {@code '|'}) returns the
 * pattern spectrum as {@code {int[] sizes, int[] supports, double[]
 * frequencies}}, one with {@link #PSP_OBJECTS} ({@code '-'} or {@code '='})
 * as an array of {@link PatSpecElem}.
 *
 * <h2>Errors</h2>
 * A method returns {@code null} without an exception when no item reaches the
 * minimum support. {@code tracts == null} (or a null transaction, or a null
 * {@code report}) throws {@link NullPointerException}; a bad argument throws
 * {@link IllegalArgumentException} before anything is computed; exhausted
 * native memory throws {@link OutOfMemoryError} "not enough memory"; a call
 * stopped by {@link velune.JNIVelune#abort(int)} or by SIGINT throws
 * {@link InterruptedException} "user abort"; the abort flag is clear again
 * afterwards.
 *
 * <p>The native library is loaded when the class is initialised, from
 * {@code java.library.path} or else from the copy packed into the jar.
 */
public final class JNITARVO {
  static { NativeLoader.load(); }

  private JNITARVO() {}

  // ---- targets ----------------------------------------------------------
  /** Target: all frequent item sets. */
  public static final int FREQUENT = 0;
  /** Target: closed item sets (no superset has the same support). */
  public static final int CLOSED = 1;
  /** Target: maximal item sets (no superset is frequent). */
  public static final int MAXIMAL = 2;
  /** Target: generators (no subset has the same support). */
  public static final int GENERATORS = 4;
  /** Target: association rules. */
  public static final int RULES = 8;

  // ---- evaluation measures (the {@code eval} index) ----------------------
  /** Measure: none. */
  public static final int NONE = 0;
  /** Measure: rule support (body and head). */
  public static final int RULESUPP = 1;
  /** Measure: rule confidence. */
  public static final int CONFIDENCE = 2;
  /** Measure: absolute confidence difference to prior. */
  public static final int CONFDIFF = 3;
  /** Measure: lift (confidence divided by prior). */
  public static final int LIFT = 4;
  /** Measure: absolute difference of the lift to 1. */
  public static final int LIFTDIFF = 5;
  /** Measure: difference of the lift quotient to 1. */
  public static final int LIFTQUOT = 6;
  /** Measure: conviction. */
  public static final int CONVICTION = 7;
  /** Measure: absolute difference of the conviction to 1. */
  public static final int CVCTDIFF = 8;
  /** Measure: difference of the conviction quotient to 1. */
  public static final int CVCTQUOT = 9;
  /** Measure: conditional probability ratio. */
  public static final int CPROBRATIO = 10;
  /** Measure: importance (binary logarithm of the conditional probability ratio). */
  public static final int IMPORTANCE = 11;
  /** Measure: certainty factor (relative confidence change). */
  public static final int CERTAINTY = 12;
  /** Measure: normalised chi^2 measure. */
  public static final int CHI2 = 13;
  /** Measure: p-value from the chi^2 measure. */
  public static final int CHI2PVAL = 14;
  /** Measure: normalised chi^2 measure with Yates' correction. */
  public static final int YATES = 15;
  /** Measure: p-value from the Yates-corrected chi^2 measure. */
  public static final int YATESPVAL = 16;
  /** Measure: information difference to prior. */
  public static final int INFO = 17;
  /** Measure: p-value from the G statistic. */
  public static final int INFOPVAL = 18;
  /** Measure: Fisher's exact test (table probability). */
  public static final int FETPROB = 19;
  /** Measure: Fisher's exact test (chi^2 measure). */
  public static final int FETCHI2 = 20;
  /** Measure: Fisher's exact test (information gain). */
  public static final int FETINFO = 21;
  /** Measure: Fisher's exact test (support). */
  public static final int FETSUPP = 22;
  /** Measure: binary logarithm of support over the support expected under independence. */
  public static final int LDRATIO = 23;

  // ---- aggregation modes of an item set evaluation -------------------------
  /** Aggregation: the rule with the last item as head. */
  public static final int AGG_NONE = 0;
  /** Aggregation: minimum over the rules with one item as head. */
  public static final int AGG_MIN = 1;
  /** Aggregation: maximum over the rules with one item as head. */
  public static final int AGG_MAX = 2;
  /** Aggregation: average over the rules with one item as head. */
  public static final int AGG_AVG = 3;

  // ---- item appearance indicators ----------------------------------------
  /** Appearance: the item is ignored. */
  public static final int APP_NONE = 0;
  /** Appearance: rule body only. */
  public static final int APP_BODY = 1;
  /** Appearance: rule head only. */
  public static final int APP_HEAD = 2;
  /** Appearance: body and head (the default). */
  public static final int APP_BOTH = 3;

  // ---- FP-growth variants (the {@code algo} argument) ----------------------
  /** FP-growth variant: automatic choice (the simple one). */
  public static final int FPG_AUTO = 0;
  /** FP-growth variant: simple tree processing. */
  public static final int FPG_SIMPLE = 1;
  /** FP-growth variant: complex tree processing. */
  public static final int FPG_COMPLEX = 2;
  /** FP-growth variant: a single tree with extended nodes. */
  public static final int FPG_SINGLE = 3;
  /** FP-growth variant: top-down processing. */
  public static final int FPG_TOPDOWN = 4;

  // ---- mode flags (the {@code mode} argument) ----------------------------
  /** Mode flag: do not pack the most frequent items (no 16-items machine). */
  public static final int NOPACK = 0x1;
  /** Mode flag: no perfect extension pruning. */
  public static final int NOPERFECT = 0x2;
  /** Mode flag: FP-growth does not reorder items in conditional trees. */
  public static final int NOREORDER = 0x4;
  /** Mode flag: no tail pruning for maximal item sets. */
  public static final int NOTAIL = 0x8;
  /** Mode flag: a rule's support is the support of body and head together. */
  public static final int ORIGSUPP = 0x80;

  // ---- report characters -----------------------------------------------------
  /** Report: absolute support ({@code int}). */
  public static final String REP_ABSSUPP = "a";
  /** Report: rules only, absolute body support ({@code int}). */
  public static final String REP_BODYSUPP = "b";
  /** Report: rules only, absolute head support ({@code int}). */
  public static final String REP_HEADSUPP = "h";
  /** Report: total transaction weight ({@code int}). */
  public static final String REP_TOTAL = "Q";
  /** Report: support as a fraction of the total weight ({@code double}). */
  public static final String REP_RELSUPP = "s";
  /** Report: support in percent of the total weight ({@code double}). */
  public static final String REP_PCTSUPP = "S";
  /** Report: rules only, body support as a fraction ({@code double}). */
  public static final String REP_RELBODY = "x";
  /** Report: rules only, body support in percent ({@code double}). */
  public static final String REP_PCTBODY = "X";
  /** Report: rules only, head support as a fraction ({@code double}). */
  public static final String REP_RELHEAD = "y";
  /** Report: rules only, head support in percent ({@code double}). */
  public static final String REP_PCTHEAD = "Y";
  /** Report: rules only, confidence as a fraction ({@code double}). */
  public static final String REP_CONF = "c";
  /** Report: rules only, confidence in percent ({@code double}). */
  public static final String REP_PCTCONF = "C";
  /** Report: rules only, lift ({@code double}). */
  public static final String REP_LIFT = "l";
  /** Report: rules only, lift in percent ({@code double}). */
  public static final String REP_PCTLIFT = "L";
  /** Report: value of the evaluation measure ({@code double}; also "p"). */
  public static final String REP_EVAL = "e";
  /** Report: value of the evaluation measure times 100 ({@code double}; also "P"). */
  public static final String REP_PCTEVAL = "E";
  /** Report: item sets only, the set's weight ({@code double}). */
  public static final String REP_WEIGHT = "w";
  /** Report: item sets only, the set's weight times 100 ({@code double}). */
  public static final String REP_PCTWEIGHT = "W";
  /** Report (first character): the pattern spectrum as three arrays. */
  public static final String PSP_ARRAYS = "#";
  /** Report (first character): the pattern spectrum as {@link PatSpecElem} objects. */
  public static final String PSP_OBJECTS = "=";

  // ---- mining methods ------------------------------------------------------

  /**
   * Mines frequent, closed or maximal item sets or generators with FP-growth.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, one per transaction, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL} or {@link #GENERATORS}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items of a set; negative for no limit
   * @param report the report format (class comment)
   * @param border minimum absolute support per set size (entry {@code i} for
   *               sets of {@code i} items), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @return the item sets with their report columns (class comment), or null
   *         when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException "invalid target type", "zmin must be >= 0",
   *         "zmax must be >= zmin", or a message about the weights
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] tarvo(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int[] border, double supp)
      throws InterruptedException;

  /**
   * Mines item sets like {@link #tarvo} and evaluates each set with a measure.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL} or {@link #GENERATORS}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items of a set; negative for no limit
   * @param report the report format; {@code e}/{@code E} give the evaluation
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param thresh threshold of the evaluation measure, in percent
   * @return the item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException the messages of {@link #tarvo}, then
   *         "invalid evaluation measure", "invalid aggregation mode"
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] xtarvo(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int[] border,
      double supp, double thresh)
      throws InterruptedException;

  /**
   * Mines item sets or association rules with a chosen FP-growth variant.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL},
   *               {@link #GENERATORS} or {@link #RULES}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format (rule characters for {@link #RULES})
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param prune  pruning size of the evaluation (used only with a measure)
   * @param algo   variant, {@link #FPG_AUTO} to {@link #FPG_TOPDOWN}
   * @param mode   mode flags: {@link #NOPACK}, {@link #NOPERFECT},
   *               {@link #NOREORDER}, {@link #NOTAIL}, {@link #ORIGSUPP}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @return item sets or rules with their report columns, or null when no
   *         item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "invalid confidence", "zmin must be >= 0", "zmax must be >= zmin",
   *         "invalid evaluation measure", "invalid aggregation mode",
   *         "invalid FP-growth algorithm variant"; then messages about
   *         {@code wgts} and {@code appear}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] fpgrowth(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int prune, int algo,
      int mode, int[] border, Object[] appear, double supp, double conf,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #fpgrowth} and writes the item sets or rules straight
   * to a text file, one line each, instead of returning them as arrays.
   * An item set line is {@code header}, the item texts separated by
   * {@code sep}, then {@code info}; a rule line is {@code header}, the head,
   * {@code imp}, the body items separated by {@code sep}, then {@code info}.
   * In {@code info} a {@code %} with a letter writes a value (an optional
   * precision of up to two digits may stand between them, default 6):
   * for item sets {@code a} support, {@code Q} total weight, {@code i}
   * number of items, {@code s}/{@code S} support as a fraction/percentage of
   * the total, {@code e}/{@code E} evaluation; for rules in addition
   * {@code b}/{@code h} body/head support, {@code x}, {@code y} their
   * fractions, {@code c} confidence, {@code l} lift, with the upper-case
   * letters 100 times the value; {@code %%} writes a percent sign. Numbers
   * are written as C's {@code printf("%.6g")} does, integers in decimal.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL},
   *               {@link #GENERATORS} or {@link #RULES}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param prune  pruning size of the evaluation (used only with a measure)
   * @param algo   variant, {@link #FPG_AUTO} to {@link #FPG_TOPDOWN}
   * @param mode   mode flags as for {@link #fpgrowth}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @param file   the file to write (created or truncated); null or empty for
   *               standard output (flush {@code System.out} before the call)
   * @param names  {@code names[i]} is the text of the item value
   *               {@code first + i}; other values, null entries and a null
   *               array are written as decimal integers
   * @param first  the item value of {@code names[0]}
   * @param title  text written once at the start of the file, or null
   * @param header text at the start of every line, or null for none
   * @param sep    separator between items, or null for {@code " "}
   * @param imp    between the head and the body of a rule, or null for {@code " <- "}
   * @param info   information after the items, or null for {@code " (%a)"}
   * @return the number of item sets or rules written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #fpgrowth}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long fpgrowthToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int agg, int prune, int algo, int mode,
      int[] border, Object[] appear, double supp, double conf, double thresh,
      String file, String[] names, int first, String title, String header,
      String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Induces association rules (one head item each) with FP-growth.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param zmin   minimum number of items of a rule (body and head), at least 1
   * @param zmax   maximum number of items of a rule; 0 or negative for no limit
   * @param report the report format (rule characters)
   * @param eval   evaluation measure of the rules, {@link #NONE} to {@link #LDRATIO}
   * @param mode   mode flags; {@link #ORIGSUPP} makes {@code supp} the support
   *               of body and head together instead of the body's
   * @param appear item appearance table, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @return {@code {int[] heads, int[][] bodies, columns...}}, or null when no
   *         item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid confidence",
   *         "zmin must be > 0", "zmax must be >= zmin", "invalid evaluation
   *         measure"; then messages about {@code wgts} and {@code appear}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] arules(int[][] tracts, int[] wgts, int zmin,
      int zmax, String report, int eval, int mode, Object[] appear,
      double supp, double conf, double thresh)
      throws InterruptedException;

  // ---- JIM and Accretion ---------------------------------------------------
  /** JIM evaluation: the set's size times its similarity. */
  public static final int SIZEWGT = 24;
  /** JIM similarity: constant 0 (no similarity pruning). */
  public static final int SIM_CONSTANT = 0;
  /** JIM similarity: Russel-Rao s/n. */
  public static final int SIM_RUSSEL_RAO = 1;
  /** JIM similarity: Kulczynski s/(c-s). */
  public static final int SIM_KULCZYNSKI = 2;
  /** JIM similarity: Jaccard s/c. */
  public static final int SIM_JACCARD = 3;
  /** JIM similarity: Dice 2s/(s+c). */
  public static final int SIM_DICE = 4;
  /** JIM similarity: Sokal-Sneath 1 s/(2c-s). */
  public static final int SIM_SOKAL_SNEATH_1 = 5;
  /** JIM similarity: Sokal-Michener (s+n-c)/n. */
  public static final int SIM_SOKAL_MICHENER = 6;
  /** JIM similarity: Faith (s+(n-c)/2)/n. */
  public static final int SIM_FAITH = 7;
  /** JIM similarity: Rogers-Tanimoto (n-c+s)/(n+c-s). */
  public static final int SIM_ROGERS_TANIMOTO = 8;
  /** JIM similarity: Sokal-Sneath 2 2(s+n-c)/(n+s+n-c). */
  public static final int SIM_SOKAL_SNEATH_2 = 9;
  /** JIM similarity: Sokal-Sneath 3 (n-c+s)/(c-s). */
  public static final int SIM_SOKAL_SNEATH_3 = 10;
  /** JIM similarity: Baroni-Urbani-Buser (s+r)/(c+r), r = sqrt(s(n-c)). */
  public static final int SIM_BARONI_BUSER = 11;
  /** JIM similarity: generic measure with eight coefficients. */
  public static final int SIM_GENERIC = 12;

  /**
   * Mines item sets whose items have similar covers (JIM). For a set with
   * support s (weight of the transactions containing all its items), cover
   * c (weight of those containing at least one) and total weight n, the
   * measure {@code simidx} ({@link #SIM_CONSTANT} to {@link #SIM_GENERIC})
   * gives the similarity; a frequent set is found when its similarity is at
   * least {@code simthr} percent and the two sets it is combined from (the
   * set without its last and without its last but one item in the miner's
   * order) were found. For every measure but the generic one this is
   * simply every frequent set that meets the minimum. Infinite similarities
   * (Kulczynski and Sokal-Sneath 3 for s = c, a vanishing denominator of the
   * generic measure) meet every minimum, a value that is not a number none.
   * The generic measure is (g0 s + g1 d + g2 n + g3 sqrt(sc)) / (g4 s + g5 d
   * + g6 n + g7 sqrt(sc)) with d = n - c; without {@code coeffs} it is s/c.
   * {@link #CLOSED} and {@link #MAXIMAL} are decided among the sets found:
   * a set is closed if no found superset has its support, maximal if no
   * superset is found; a superset that fails the similarity does not count.
   * The similarity is the set's weight (report character {@code w}); the
   * empty set is never reported.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED} or {@link #MAXIMAL}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format ({@code w}: the similarity)
   * @param eval   {@link #NONE}, {@link #LDRATIO} or {@link #SIZEWGT}
   * @param simidx similarity measure, {@link #SIM_CONSTANT} to {@link #SIM_GENERIC}
   * @param coeffs with {@link #SIM_GENERIC}: up to eight coefficients g0, g1, ...
   *               (missing ones 0), or null for s/c; ignored otherwise
   * @param algo   variant, 0 or 1 (no effect)
   * @param mode   mode flags: {@link #NOPERFECT}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param thresh threshold of the evaluation, in percent
   * @param simthr minimum similarity, in percent
   * @return the item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "zmin must be >= 0", "zmax must be >= zmin", "invalid evaluation
   *         measure", "invalid cover similarity", "invalid similarity
   *         threshold" (negative or not a number), "invalid JIM algorithm
   *         variant"; then messages about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] jim(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, String report, int eval, int simidx, double[] coeffs, int algo, int mode,
      int[] border, double supp, double thresh, double simthr)
      throws InterruptedException;

  /**
   * Mines like {@link #jim} and writes the item sets straight to a text
   * file, as {@link #fpgrowthToFile} does ({@code %w} in {@code info}
   * writes the similarity).
   *
   * @param tracts the transactions
   * @param wgts   the transaction weights, or null
   * @param target as for {@link #jim}
   * @param zmin   as for {@link #jim}
   * @param zmax   as for {@link #jim}
   * @param eval   as for {@link #jim}
   * @param simidx as for {@link #jim}
   * @param coeffs as for {@link #jim}
   * @param algo   as for {@link #jim}
   * @param mode   as for {@link #jim}
   * @param border as for {@link #jim}
   * @param supp   as for {@link #jim}
   * @param thresh as for {@link #jim}
   * @param simthr as for {@link #jim}
   * @param file   as for {@link #fpgrowthToFile}
   * @param names  as for {@link #fpgrowthToFile}
   * @param first  as for {@link #fpgrowthToFile}
   * @param title  as for {@link #fpgrowthToFile}
   * @param header as for {@link #fpgrowthToFile}
   * @param sep    as for {@link #fpgrowthToFile}
   * @param imp    as for {@link #fpgrowthToFile}
   * @param info   as for {@link #fpgrowthToFile}
   * @return the number of item sets written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #jim}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long jimToFile(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, int eval, int simidx, double[] coeffs, int algo, int mode, int[] border,
      double supp, double thresh, double simthr, String file, String[] names, int first,
      String title, String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Grows item sets by statistically significant extensions (Accretion).
   * Every frequent item is a start; a set S is extended by the items u with
   * a frequent S + u, tested as the rule S -> u with the statistic
   * {@code stat}, in the order of ascending p-value (ties: descending
   * support), at most {@code maxext} of them, and only as long as the
   * p-value is at most {@code siglvl} percent. The result holds the maximal
   * grown sets (those from which no extension was tried), each once, with
   * the smallest p-value by which it was grown as its evaluation (report
   * character {@code e}; single items 0, the empty set 1). Sets are grown
   * to {@code zmax} + 1 items, so that a set of {@code zmax} items with a
   * significant extension is not reported as maximal.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format ({@code e}: the p-value)
   * @param stat   the test: {@link #NONE} (every extension passes),
   *               {@link #CHI2PVAL}, {@link #YATESPVAL}, {@link #INFOPVAL},
   *               {@link #FETPROB}, {@link #FETCHI2}, {@link #FETINFO} or
   *               {@link #FETSUPP}
   * @param maxext extensions tried per set (0 counts as 1); negative for no
   *               limit, which may take long with strongly correlated items
   * @param mode   no effect
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param siglvl the significance level (maximum p-value), in percent
   * @return the item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "zmin must be >= 0",
   *         "zmax must be >= zmin", "invalid statistic", "siglvl must be > 0";
   *         then messages about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] accretion(int[][] tracts, int[] wgts, int zmin, int zmax,
      String report, int stat, int maxext, int mode, int[] border, double supp, double siglvl)
      throws InterruptedException;

  /**
   * Mines like {@link #accretion} and writes the item sets straight to a
   * text file, as {@link #fpgrowthToFile} does ({@code %e} in {@code info}
   * writes the p-value).
   *
   * @param tracts the transactions
   * @param wgts   the transaction weights, or null
   * @param zmin   as for {@link #accretion}
   * @param zmax   as for {@link #accretion}
   * @param stat   as for {@link #accretion}
   * @param maxext as for {@link #accretion}
   * @param mode   as for {@link #accretion}
   * @param border as for {@link #accretion}
   * @param supp   as for {@link #accretion}
   * @param siglvl as for {@link #accretion}
   * @param file   as for {@link #fpgrowthToFile}
   * @param names  as for {@link #fpgrowthToFile}
   * @param first  as for {@link #fpgrowthToFile}
   * @param title  as for {@link #fpgrowthToFile}
   * @param header as for {@link #fpgrowthToFile}
   * @param sep    as for {@link #fpgrowthToFile}
   * @param imp    as for {@link #fpgrowthToFile}
   * @param info   as for {@link #fpgrowthToFile}
   * @return the number of item sets written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #accretion}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long accretionToFile(int[][] tracts, int[] wgts, int zmin, int zmax,
      int stat, int maxext, int mode, int[] border, double supp, double siglvl, String file,
      String[] names, int first, String title, String header, String sep, String imp,
      String info)
      throws InterruptedException, java.io.IOException;

  // ---- SaM and RElim ------------------------------------------------------
  /** SaM variant: automatic choice (the optimised merge). */
  public static final int SAM_AUTO = 0;
  /** SaM variant: basic split and merge. */
  public static final int SAM_BASIC = 1;
  /** SaM variant: merge of small blocks by binary search. */
  public static final int SAM_BSEARCH = 2;
  /** SaM variant: double source buffering. */
  public static final int SAM_DOUBLE = 3;
  /** SaM variant: prefix tree. */
  public static final int SAM_TREE = 4;
  /** RElim variant: transaction lists. */
  public static final int RELIM_BASIC = 0;
  /** RElim variant: prefix tree. */
  public static final int RELIM_TREE = 1;
  /** Fault-tolerant mining with SaM. */
  public static final int FT_SAM = 0;
  /** Fault-tolerant mining with RElim. */
  public static final int FT_RELIM = 1;
  /** T-norm: minimum. */
  public static final int T_MIN = 0;
  /** T-norm: nilpotent minimum (0 where the arguments sum to at most 1). */
  public static final int T_NILP = 1;
  /** T-norm: product. */
  public static final int T_PROD = 2;
  /** T-norm: Lukasiewicz ({@code max(a + b - 1, 0)}). */
  public static final int T_LUKA = 3;
  /** T-norm: Hamacher product ({@code ab / (a + b - ab)}). */
  public static final int T_HAMA = 4;

  /**
   * Finds frequent, closed or maximal item sets with SaM (split and merge):
   * the transactions as one sorted array, the leading item split off with
   * its transactions, which are merged back into the rest.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED} or {@link #MAXIMAL}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format
   * @param eval   {@link #NONE} or {@link #LDRATIO}
   * @param algo   variant, {@link #SAM_AUTO} to {@link #SAM_TREE}
   * @param mode   mode flags: {@link #NOPACK}, {@link #NOPERFECT}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param thresh threshold of the evaluation, in percent
   * @return item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "zmin must be >= 0", "zmax must be >= zmin", "invalid evaluation
   *         measure", "invalid SaM algorithm variant"; then messages about
   *         {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] sam(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, String report, int eval, int algo, int mode, int[] border, double supp,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #sam} and writes the item sets to a text file, with
   * the names and line formats of {@link #fpgrowthToFile}.
   *
   * @return the number of item sets written (0 when no item is frequent)
   * @throws IllegalArgumentException as for {@link #sam}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long samToFile(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, int eval, int algo, int mode, int[] border, double supp, double thresh,
      String file, String[] names, int first, String title, String header, String sep,
      String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Finds frequent, closed or maximal item sets with RElim (recursive
   * elimination): one list of transactions per leading item, each list
   * redistributed by the next items to form the conditional database and
   * then to eliminate its item.
   *
   * @param algo   variant: {@link #RELIM_BASIC} or {@link #RELIM_TREE}
   * @return item sets with their report columns, or null when no item is frequent
   * @throws IllegalArgumentException as for {@link #sam}, with "invalid RElim
   *         algorithm variant"
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   * @see #sam for the other parameters
   */
  public static native Object[] relim(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, String report, int eval, int algo, int mode, int[] border, double supp,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #relim} and writes the item sets to a text file, as
   * {@link #samToFile} does.
   *
   * @return the number of item sets written (0 when no item is frequent)
   * @throws IllegalArgumentException as for {@link #relim}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long relimToFile(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, int eval, int algo, int mode, int[] border, double supp, double thresh,
      String file, String[] names, int first, String title, String header, String sep,
      String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Finds fault-tolerant item sets with SaM or RElim: a transaction that
   * lacks some items of a set still counts, with the factor obtained by
   * combining the insertion penalties of the missing items with the t-norm
   * ({@code T(...T(1, p1)..., pk)}; an item with penalty 0 cannot be
   * inserted). A set qualifies when its exact support (the weight of the
   * transactions containing it) reaches {@code supp} and its weighted
   * support (the sum of weight times factor over all transactions) reaches
   * {@code wsupp}; the support columns report the exact support, the
   * weight column ({@code 'w'}) the weighted support. Closed and maximal
   * refer to the qualifying sets: closed if no qualifying superset has the
   * same exact support, maximal if no superset qualifies. With every
   * penalty 0 the result is that of exact mining.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED} or {@link #MAXIMAL}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format
   * @param eval   {@link #NONE} or {@link #LDRATIO}
   * @param algo   {@link #FT_SAM} or {@link #FT_RELIM} (the same results)
   * @param tnorm  {@link #T_MIN} to {@link #T_HAMA}
   * @param mode   mode flags: {@link #NOPERFECT}
   * @param border minimum absolute (exact) support per set size, or null
   * @param items  item values with their own penalty, or null
   * @param pens   the penalties of {@code items} (0 to 1), or null
   * @param supp   minimum exact support: percent if {@code >= 0}, absolute if negative
   * @param wsupp  minimum weighted support, the same convention (not rounded)
   * @param limit  insertion limit: 0 for none, else the smallest factor that
   *               still counts (up to 1)
   * @param pen    the penalty of every item not in {@code items} (0 to 1)
   * @param thresh threshold of the evaluation, in percent
   * @return item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "zmin must be >= 0", "zmax must be >= zmin", "invalid evaluation
   *         measure", "invalid fault-tolerant algorithm", "invalid t-norm",
   *         "invalid insertion limit", "invalid insertion penalty", "items
   *         and penalties differ in length", "invalid insertion penalty"
   *         (for an element of {@code pens}); then messages about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] faulttol(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, String report, int eval, int algo, int tnorm, int mode, int[] border,
      int[] items, double[] pens, double supp, double wsupp, double limit, double pen,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #faulttol} and writes the item sets to a text file, as
   * {@link #samToFile} does.
   *
   * @return the number of item sets written (0 when no item is frequent)
   * @throws IllegalArgumentException as for {@link #faulttol}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long faulttolToFile(int[][] tracts, int[] wgts, int target, int zmin,
      int zmax, int eval, int algo, int tnorm, int mode, int[] border, int[] items,
      double[] pens, double supp, double wsupp, double limit, double pen, double thresh,
      String file, String[] names, int first, String title, String header, String sep,
      String imp, String info)
      throws InterruptedException, java.io.IOException;

  // ---- Apriori -------------------------------------------------------------

  /** Apriori variant: the default (the miner has one procedure). */
  public static final int APR_AUTO = 0;
  /** Apriori variant: basic (the same procedure as {@link #APR_AUTO}). */
  public static final int APR_BASIC = 1;
  /** Apriori mode flag: count the transactions without a transaction tree. */
  public static final int NOTATREE = 0x100;
  /** Apriori mode flag: remove the infrequent sets of each level before the next. */
  public static final int POSTPRUNE = 0x200;
  /** apriacc mode flag: a rule whose support is not above the one expected
   *  under independence counts as not significant. */
  public static final int INVBXS = 0x40;

  /**
   * Mines item sets or association rules with Apriori: the sets are found
   * level by level, candidates of one size at a time, counted against the
   * transactions (kept in a prefix tree unless {@link #NOTATREE} is given),
   * which are shrunk to the items still in use when that pays.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL},
   *               {@link #GENERATORS} or {@link #RULES}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format (rule characters for {@link #RULES})
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param prune  evaluation pruning (used only with a measure): positive,
   *               the set size from which sets failing the evaluation are
   *               not extended and their supersets are suppressed; negative,
   *               a set of at least that size is suppressed only if all its
   *               subsets one item smaller are; 0: no pruning
   * @param algo   variant, {@link #APR_AUTO} or {@link #APR_BASIC}
   * @param mode   mode flags: {@link #NOPERFECT}, {@link #ORIGSUPP},
   *               {@link #NOTATREE}, {@link #POSTPRUNE}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @return item sets or rules with their report columns, or null when no
   *         item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "invalid confidence", "zmin must be >= 0", "zmax must be >= zmin",
   *         "invalid evaluation measure", "invalid aggregation mode",
   *         "invalid Apriori algorithm variant"; then messages about
   *         {@code wgts} and {@code appear}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] apriori(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int prune, int algo,
      int mode, int[] border, Object[] appear, double supp, double conf,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #apriori} and writes the item sets or rules straight
   * to a text file, with the line formats of {@link #fpgrowthToFile}.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target as for {@link #apriori}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param prune  evaluation pruning as for {@link #apriori}
   * @param algo   variant, {@link #APR_AUTO} or {@link #APR_BASIC}
   * @param mode   mode flags as for {@link #apriori}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @param file   the file to write; null or empty for standard output
   * @param names  item texts as for {@link #fpgrowthToFile}, or null
   * @param first  the item value of {@code names[0]}
   * @param title  text written once at the start of the file, or null
   * @param header text at the start of every line, or null for none
   * @param sep    separator between items, or null for {@code " "}
   * @param imp    between the head and the body of a rule, or null for {@code " <- "}
   * @param info   information after the items, or null for {@code " (%a)"}
   * @return the number of item sets or rules written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #apriori}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long aprioriToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int agg, int prune, int algo, int mode,
      int[] border, Object[] appear, double supp, double conf, double thresh,
      String file, String[] names, int first, String title, String header,
      String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Mines the maximal item sets whose items depend on each other: a set of
   * two or more items is kept only if, for every item of it, the rule with
   * that item as head and the other items as body passes a statistical test
   * at the significance level (the largest of the p-values is at most
   * {@code siglvl}). Single items, which have no such rule, are reported
   * only with a significance level of 100 percent or more, and none with
   * {@link #NONE}, which keeps all frequent sets (plain maximal sets).
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format
   * @param stat   the test: {@link #NONE}, {@link #CHI2PVAL},
   *               {@link #YATESPVAL}, {@link #INFOPVAL}, {@link #FETPROB},
   *               {@link #FETCHI2}, {@link #FETINFO} or {@link #FETSUPP}
   * @param prune  pruning as for {@link #apriori} (used also with {@link #NONE})
   * @param mode   mode flags: {@link #INVBXS}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param siglvl significance level in percent, above 0
   * @return the item sets with their report columns, or null when no item
   *         is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "zmin must be >= 0",
   *         "zmax must be >= zmin", "invalid statistic", "siglvl must be > 0";
   *         then messages about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] apriacc(int[][] tracts, int[] wgts, int zmin,
      int zmax, String report, int stat, int prune, int mode, int[] border,
      double supp, double siglvl)
      throws InterruptedException;

  /**
   * Mines like {@link #apriacc} and writes the item sets straight to a text
   * file, with the line formats of {@link #fpgrowthToFile}.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param stat   the test, as for {@link #apriacc}
   * @param prune  pruning as for {@link #apriori}
   * @param mode   mode flags: {@link #INVBXS}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param siglvl significance level in percent, above 0
   * @param file   the file to write; null or empty for standard output
   * @param names  item texts as for {@link #fpgrowthToFile}, or null
   * @param first  the item value of {@code names[0]}
   * @param title  text written once at the start of the file, or null
   * @param header text at the start of every line, or null for none
   * @param sep    separator between items, or null for {@code " "}
   * @param imp    unused (no rules), or null
   * @param info   information after the items, or null for {@code " (%a)"}
   * @return the number of item sets written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #apriacc}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long apriaccToFile(int[][] tracts, int[] wgts, int zmin,
      int zmax, int stat, int prune, int mode, int[] border, double supp,
      double siglvl, String file, String[] names, int first, String title,
      String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  // ---- pattern spectra ----------------------------------------------------

  /** Surrogate method of {@link #genpsp}: the data themselves. */
  public static final int IDENTITY = 0;
  /** Surrogate method: random transactions with the sizes of the data's
   *  and (approximately) its item frequencies. */
  public static final int RANDOM = 1;
  /** Surrogate method: swap randomisation (sizes and item frequencies exact). */
  public static final int SWAP = 2;
  /** Surrogate method: every column of a table shuffled. */
  public static final int SHUFFLE = 3;

  /**
   * Generates a pattern spectrum: mines {@code cnt} surrogate data sets,
   * which keep chosen properties of the transactions but lose the
   * associations between the items, and counts the item sets found by
   * signature (size, support).  The frequencies are averages per surrogate
   * data set.
   *
   * <p>The work is spread over {@code threads} worker threads.  For a fixed
   * {@code seed} the result is the same for every number of threads: the
   * surrogates are made in blocks whose generators are seeded from the seed
   * and the block's number.  Progress is reported on the calling thread:
   * {@code progress[0]} receives the number of finished data sets, and
   * every multiple of 20 reached is printed to standard error.
   *
   * @param tracts   the transactions, one {@code int[]} of item values each
   * @param wgts     the transaction weights, or null for 1 each
   * @param target   {@link #FREQUENT}, {@link #CLOSED} or {@link #MAXIMAL}
   * @param zmin     minimum size of an item set
   * @param zmax     maximum size of an item set; negative for no limit
   * @param report   {@code "-"} or {@code "="} for {@link PatSpecElem}
   *                 objects, anything else for three arrays
   *                 {@code {int[] sizes, int[] supports, double[] frequencies}}
   * @param cnt      number of surrogate data sets (at least 1 is used; 1 for
   *                 {@link #IDENTITY})
   * @param surr     surrogate method, {@link #IDENTITY} to {@link #SHUFFLE}
   * @param seed     seed of the random numbers; 0: the current time
   * @param threads  number of worker threads; 0 or negative: one per processor
   * @param progress array whose element 0 receives progress counts, or null
   * @param supp     minimum support: percent if {@code >= 0}, absolute if negative
   * @return the spectrum cells, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException "invalid target type", "zmin must be &gt;= 0",
   *         "zmax must be &gt;= zmin", "invalid surrogate method", then messages
   *         about {@code wgts}, then "for shuffle surrogates transactions must
   *         form a table"
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] genpsp(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int cnt, int surr, int seed,
      int threads, int[] progress, double supp)
      throws InterruptedException;

  /**
   * Estimates the pattern spectrum that {@link #genpsp} with random
   * surrogates would produce, without mining: from the transaction sizes
   * it derives the total support of all sets of each size and, from a
   * sample of random item sets drawn by the item frequencies, how many sets
   * of each size reach each support (a Poisson model).  Much faster than
   * generating the spectrum.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT} only
   * @param zmin   minimum size of an item set
   * @param zmax   maximum size of an item set; negative for no limit
   * @param report as for {@link #genpsp}
   * @param equiv  number of surrogate data sets the estimate stands for
   *               (counts are rounded at this resolution; at least 1)
   * @param smpls  number of sampled item sets per size
   * @param seed   seed of the random numbers; 0 or negative: the current time
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param factor dispersion of the item probabilities around 1/n: 1 uses the
   *               item frequencies as they are, above 1 spreads them, below 1
   *               pulls them together; 0 or negative: all items equally
   *               likely, without sampling
   * @return the spectrum cells, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException "invalid target type", "zmin must be &gt;= 0",
   *         "zmax must be &gt;= zmin", "smpls must be &gt; 0", "invalid
   *         dispersion factor" (not finite), then messages about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] estpsp(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int equiv, int smpls, int seed,
      double supp, double factor)
      throws InterruptedException;

  /**
   * Mines like {@link #fpgrowth} on several threads: the search is split by
   * the least frequent item of a set, and worker threads mine those parts
   * of the data.  The result holds the same sets with the same supports as
   * {@link #fpgrowth}, in an order that may differ; rules and the
   * evaluation measures that need the item set tree are mined on the
   * calling thread alone.  Only the calling thread touches Java objects.
   *
   * @param threads number of worker threads; 0 or negative: one per
   *                processor; 1 mines like {@link #fpgrowth}
   * @return as for {@link #fpgrowth}
   * @throws NullPointerException     as for {@link #fpgrowth}
   * @throws IllegalArgumentException as for {@link #fpgrowth}
   * @throws OutOfMemoryError         "not enough memory" (also when a
   *                                  worker runs out of memory)
   * @throws InterruptedException     "user abort" when the call was stopped
   *                                  (every worker stops)
   */
  public static native Object[] fpgrowthThreads(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int prune, int algo,
      int mode, int[] border, Object[] appear, double supp, double conf,
      double thresh, int threads)
      throws InterruptedException;

  /**
   * Mines like {@link #fpgrowthToFile} on several threads, as
   * {@link #fpgrowthThreads} does.  Where the workers decide finally
   * (frequent and closed sets, maximal sets of sparse data) each worker
   * writes its own lines into the file, so the order of the lines depends
   * on the threads and may change from run to run (the lines themselves
   * are those of one thread); otherwise the calling thread writes them in
   * branch order.
   *
   * @param threads number of worker threads; 0 or negative: one per processor
   * @return the number of item sets or rules written
   * @throws NullPointerException     as for {@link #fpgrowthToFile}
   * @throws IllegalArgumentException as for {@link #fpgrowth}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long fpgrowthThreadsToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int agg, int prune, int algo, int mode,
      int[] border, Object[] appear, double supp, double conf, double thresh,
      int threads, String file, String[] names, int first, String title,
      String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /* ---- Eclat ---- */

  /** Eclat variant: the automatic choice (bit vectors for dense data,
   *  occurrence deliver for sparse data and rules). */
  public static final int ECL_AUTO = 0;
  /** Eclat variant: basic transaction lists. */
  public static final int ECL_BASIC = 1;
  /** Eclat variant: transaction lists with a flag array and the 16-items machine. */
  public static final int ECL_LISTS = 2;
  /** Eclat variant: bit vectors (with the 16-items machine, or with the
   *  closed/maximal checks of {@link #HORZ}/{@link #VERT}). */
  public static final int ECL_BITS = 3;
  /** Eclat variant: table of item occurrences. */
  public static final int ECL_TABLE = 4;
  /** Eclat variant: simple lists over one table. */
  public static final int ECL_SIMPLE = 5;
  /** Eclat variant: transaction ranges. */
  public static final int ECL_RANGES = 6;
  /** Eclat variant: occurrence deliver. */
  public static final int ECL_OCCDLV = 7;
  /** Eclat variant: difference sets. */
  public static final int ECL_DIFFS = 8;
  /** Eclat mode flag: closed/maximal checks through the transactions. */
  public static final int HORZ = 0x10;
  /** Eclat mode flag: closed/maximal checks through the stored lists. */
  public static final int VERT = 0x20;

  /**
   * Mines item sets or association rules with a chosen Eclat variant.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target {@link #FREQUENT}, {@link #CLOSED}, {@link #MAXIMAL},
   *               {@link #GENERATORS} or {@link #RULES}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param report the report format (rule characters for {@link #RULES})
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set, {@link #AGG_NONE} to {@link #AGG_AVG}
   * @param prune  pruning size of the evaluation (used only with a measure)
   * @param algo   variant, {@link #ECL_AUTO} to {@link #ECL_DIFFS}
   * @param mode   mode flags: {@link #NOPACK}, {@link #NOPERFECT},
   *               {@link #NOTAIL}, {@link #HORZ}, {@link #VERT}
   *               (closed and maximal sets only), {@link #ORIGSUPP}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @return item sets or rules with their report columns, or null when no
   *         item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "invalid confidence", "zmin must be >= 0", "zmax must be >= zmin",
   *         "invalid evaluation measure", "invalid aggregation mode",
   *         "invalid Eclat algorithm variant"; then messages about
   *         {@code wgts} and {@code appear}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] eclat(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int prune, int algo,
      int mode, int[] border, Object[] appear, double supp, double conf,
      double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #eclat} and writes the item sets or rules straight to
   * a text file, one line each, with the line layout of
   * {@link #fpgrowthToFile}.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, or null for 1 each
   * @param target as for {@link #eclat}
   * @param zmin   minimum number of items of a set (rule: body and head), at least 0
   * @param zmax   maximum number of items; negative for no limit
   * @param eval   evaluation measure, {@link #NONE} to {@link #LDRATIO}
   * @param agg    aggregation over the rules of a set
   * @param prune  pruning size of the evaluation (used only with a measure)
   * @param algo   variant, {@link #ECL_AUTO} to {@link #ECL_DIFFS}
   * @param mode   mode flags as for {@link #eclat}
   * @param border minimum absolute support per set size, or null
   * @param appear item appearance table (used for rules only), or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param conf   minimum confidence of a rule, in percent (0 to 100)
   * @param thresh threshold of the evaluation measure, in percent
   * @param file   the file to write; null or empty for standard output
   * @param names  item texts as for {@link #fpgrowthToFile}, or null
   * @param first  the item value of {@code names[0]}
   * @param title  text written once at the start of the file, or null
   * @param header text at the start of every line, or null for none
   * @param sep    separator between items, or null for {@code " "}
   * @param imp    between the head and the body of a rule, or null for {@code " <- "}
   * @param info   information after the items, or null for {@code " (%a)"}
   * @return the number of item sets or rules written (0 when no item is frequent)
   * @throws NullPointerException     if {@code tracts} or a transaction is null
   * @throws IllegalArgumentException as for {@link #eclat}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long eclatToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int agg, int prune, int algo, int mode,
      int[] border, Object[] appear, double supp, double conf, double thresh,
      String file, String[] names, int first, String title, String header,
      String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Mines like {@link #eclat} on several threads: the search is split by
   * the lists of the first level (a set's first item in Eclat's order), and
   * worker threads mine those parts of the data.  The result holds the same
   * sets with the same supports as {@link #eclat}, in an order that may
   * differ; rules, the evaluation measures that need the item set tree and
   * the variants that fold the data in place (the simple one; occurrence
   * deliver without reordering or checks) are mined on the calling thread
   * alone.  Only the calling thread touches Java objects.
   *
   * @param threads number of worker threads; 0 or negative: one per
   *                processor; 1 mines like {@link #eclat}
   * @return as for {@link #eclat}
   * @throws NullPointerException     as for {@link #eclat}
   * @throws IllegalArgumentException as for {@link #eclat}
   * @throws OutOfMemoryError         "not enough memory" (also when a
   *                                  worker runs out of memory)
   * @throws InterruptedException     "user abort" when the call was stopped
   *                                  (every worker stops)
   */
  public static native Object[] eclatThreads(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int agg, int prune, int algo,
      int mode, int[] border, Object[] appear, double supp, double conf,
      double thresh, int threads)
      throws InterruptedException;

  /**
   * Mines like {@link #eclatToFile} on several threads, as
   * {@link #eclatThreads} does.  Where the workers decide finally
   * (frequent sets, closed and maximal sets with the variants' own checks)
   * each worker writes its own lines into the file, so the order of the
   * lines depends on the threads and may change from run to run (the lines
   * themselves are those of one thread); otherwise the calling thread
   * writes them in branch order.
   *
   * @param threads number of worker threads; 0 or negative: one per processor
   * @return the number of item sets or rules written
   * @throws NullPointerException     as for {@link #eclatToFile}
   * @throws IllegalArgumentException as for {@link #eclat}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native long eclatThreadsToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int agg, int prune, int algo, int mode,
      int[] border, Object[] appear, double supp, double conf, double thresh,
      int threads, String file, String[] names, int first, String title,
      String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  // --- closed and maximal item sets of wide data: Carpenter and IsTa ---

  /** Carpenter variant: automatic choice (the lists above 1048576 table cells). */
  public static final int CARP_AUTO = 0;
  /** Carpenter variant: a table of cumulative item counts. */
  public static final int CARP_TABLE = 1;
  /** Carpenter variant: transaction identifier lists. */
  public static final int CARP_TIDLIST = 2;
  /** IsTa variant: automatic choice (the prefix tree). */
  public static final int ISTA_AUTO = 0;
  /** IsTa variant: prefix tree. */
  public static final int ISTA_PREFIX = 1;
  /** IsTa variant: pattern tree (path-compressed). */
  public static final int ISTA_PATTERN = 2;
  /**
   * Mode flag (Carpenter, IsTa): drop the stored sets below the minimum support
   * before the maximal sets are chosen. Maximality is always decided against
   * all stored sets, by the transactions that contain them; the flag changes
   * neither the result nor, noticeably, the speed.
   */
  public static final int MAXONLY = 0x1000;
  /** Mode flag (Carpenter): do not combine equal transactions. */
  public static final int NOCOLLATE = 0x4000;
  /** Mode flag (IsTa): no periodic pruning of the tree. */
  public static final int NOPRUNE = 0x8000;

  /**
   * Mines closed or maximal item sets with Carpenter, which enumerates sets
   * of transactions instead of sets of items: the method for wide data (few
   * transactions over very many items, as in gene expression tables).
   * Carpenter finds closed and maximal sets only: the targets
   * {@link #FREQUENT} and {@link #CLOSED} both give the closed sets.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, one per transaction, or null for 1 each
   * @param target {@link #FREQUENT} or {@link #CLOSED} (closed sets), {@link #MAXIMAL}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items of a set; negative for no limit
   * @param report the report format (class comment)
   * @param eval   {@link #NONE}, or {@link #LDRATIO} to report only sets whose
   *               binary logarithm of support over expected support reaches {@code thresh}
   * @param algo   variant: {@link #CARP_AUTO}, {@link #CARP_TABLE} or {@link #CARP_TIDLIST}
   * @param mode   mode flags: {@link #NOPERFECT} (a transaction containing
   *               the whole current set starts a new level instead of only
   *               adding its weight), {@link #MAXONLY}, {@link #NOCOLLATE}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param thresh threshold of the evaluation, in percent
   * @return item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "zmin must be >= 0", "zmax must be >= zmin", "invalid evaluation
   *         measure", "invalid Carpenter algorithm variant"; then messages
   *         about {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] carpenter(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int algo, int mode, int[] border,
      double supp, double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #carpenter} and writes the item sets straight to a
   * text file, one line each, with the line formats of {@link #fpgrowthToFile}.
   *
   * @return the number of item sets written (0 when no item is frequent)
   * @throws IllegalArgumentException as for {@link #carpenter}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   * @see #fpgrowthToFile
   */
  public static native long carpenterToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int algo, int mode, int[] border, double supp,
      double thresh, String file, String[] names, int first, String title,
      String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Mines closed or maximal item sets with IsTa, which intersects every
   * transaction with the sets collected so far: for wide data (few
   * transactions over very many items). IsTa finds closed and maximal sets
   * only: the targets {@link #FREQUENT} and {@link #CLOSED} both give the
   * closed sets.
   *
   * @param tracts the transactions, one {@code int[]} of item values each
   * @param wgts   the transaction weights, one per transaction, or null for 1 each
   * @param target {@link #FREQUENT} or {@link #CLOSED} (closed sets), {@link #MAXIMAL}
   * @param zmin   minimum number of items of a set, at least 0
   * @param zmax   maximum number of items of a set; negative for no limit
   * @param report the report format (class comment)
   * @param eval   {@link #NONE} or {@link #LDRATIO}, as for {@link #carpenter}
   * @param algo   variant: {@link #ISTA_AUTO}, {@link #ISTA_PREFIX} or {@link #ISTA_PATTERN}
   * @param mode   mode flags: {@link #MAXONLY}, {@link #NOPRUNE}
   * @param border minimum absolute support per set size, or null
   * @param supp   minimum support: percent if {@code >= 0}, absolute if negative
   * @param thresh threshold of the evaluation, in percent
   * @return item sets with their report columns, or null when no item is frequent
   * @throws NullPointerException     if {@code tracts}, a transaction or {@code report} is null
   * @throws IllegalArgumentException in this order: "invalid target type",
   *         "zmin must be >= 0", "zmax must be >= zmin", "invalid evaluation
   *         measure", "invalid IsTa algorithm variant"; then messages about
   *         {@code wgts}
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   */
  public static native Object[] ista(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, String report, int eval, int algo, int mode, int[] border,
      double supp, double thresh)
      throws InterruptedException;

  /**
   * Mines like {@link #ista} and writes the item sets straight to a text
   * file, one line each, with the line formats of {@link #fpgrowthToFile}.
   *
   * @return the number of item sets written (0 when no item is frequent)
   * @throws IllegalArgumentException as for {@link #ista}
   * @throws java.io.IOException      when the file cannot be created or written
   * @throws OutOfMemoryError         "not enough memory"
   * @throws InterruptedException     "user abort" when the call was stopped
   * @see #fpgrowthToFile
   */
  public static native long istaToFile(int[][] tracts, int[] wgts, int target,
      int zmin, int zmax, int eval, int algo, int mode, int[] border, double supp,
      double thresh, String file, String[] names, int first, String title,
      String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * Reads a transaction file (the command line tools' input format, plain or
   * gzip) natively.
   *
   * @param path   the file; null to parse {@code data} instead
   * @param data   the file's bytes (used when {@code path} is null)
   * @param wgtcol where the weight column stands: 0 none, 1 first, 2 last
   * @return on success {int[][] transactions, int[] weights or null, byte[][]
   *         names (the item value of name k is first + k), int[] {first}}; on
   *         failure {long[] {code, line}, byte[] message}: code -2 the file
   *         cannot be read, -3 a malformed line (message "line N: ...", line
   *         N), -4 corrupt gzip data
   * @throws NullPointerException     if both {@code path} and {@code data} are null
   * @throws IllegalArgumentException "invalid weight column"
   * @throws OutOfMemoryError         "not enough memory"
   */
  public static native Object[] readFile(String path, byte[] data, int wgtcol);

  /**
   * Reads a transaction file as {@link #readFile} does, but keeps the
   * transactions in native memory for {@link #toolMine} and
   * {@link #toolMineArrays}; {@link #closeFile} frees them.
   *
   * @param path   the file (null: read data)
   * @param data   the bytes of the text, plain or gzip, when path is null
   * @param wgtcol 0 no weight column, 1 first, 2 last
   * @return {long[] {handle, number of transactions}, byte[][] names,
   *         int[] {value of the first name}}, or readFile's failure form
   */
  public static native Object[] openFile(String path, byte[] data, int wgtcol);

  /** Frees a file of {@link #openFile}; unknown handles are ignored. */
  public static native void closeFile(long handle);

  /**
   * @param handle a file of {@link #openFile}
   * @return its transactions as {@link #readFile} returns them
   */
  public static native Object[] fileTransactions(long handle);

  /**
   * Mines a file of {@link #openFile} with a command line tool's settings
   * and writes the sets or rules as lines (as {@link #fpgrowthToFile}).
   * ints: target, zmin, zmax, eval, agg, variant, mode, threads, simidx,
   * stat, maxext, ft, tnorm; dbls: supp, conf, thresh, minsim, siglvl,
   * penalty, minwgt, limit; coeffs, penItems and penVals may be null.
   *
   * @return the number of lines written
   */
  public static native long toolMine(long handle, String entry, int[] ints, double[] dbls,
      double[] coeffs, int[] penItems, double[] penVals, String file, String[] names,
      int first, String title, String header, String sep, String imp, String info)
      throws InterruptedException, java.io.IOException;

  /**
   * {@link #toolMine} with the results as the entry's Java method returns
   * them for the report columns.
   */
  public static native Object[] toolMineArrays(long handle, String entry, int[] ints,
      double[] dbls, double[] coeffs, int[] penItems, double[] penVals, String report)
      throws InterruptedException;

  /**
   * The pattern spectrum of the spectrum commands on a file of
   * {@link #openFile}: genpsp's (or with estimate, estpsp's) checks and
   * spectrum, progress on standard error as genpsp prints it.
   *
   * @return {int[] sizes, int[] supports, double[] average counts per data set}
   */
  public static native Object[] toolSpectrum(long handle, int target, int zmin, int zmax,
      int cnt, int surr, int seed, int threads, double supp, boolean estimate, int smpls,
      double factor) throws InterruptedException;

  /**
   * {@link #openFile} on up to {@code threads} threads (0: one per
   * processor): the same file, the same failures.
   */
  public static native Object[] openFileThreads(String path, byte[] data, int wgtcol,
      int threads);
}

package tarvo.cli;

import java.io.IOException;
import java.io.PrintStream;
import java.io.Writer;
import java.util.Locale;
import tarvo.JNITARVO;

/** The mining command of the tool: reads a file, mines it, writes the results. */
final class MineCommand {
  /**
   * The options each entry does not use (Options.REFUSED); giving one is a
   * usage error rather than silently dropped. An entry without a row uses
   * all of them.
   */
  private static final java.util.Map<String, java.util.List<String>> IGNORED = refusals();

  private static java.util.Map<String, java.util.List<String>> refusals() {
    java.util.Map<String, java.util.List<String>> m = new java.util.HashMap<>();
    for (String[] row : Options.REFUSED)
      m.put(row[0], java.util.List.of(row).subList(1, row.length));
    return m;
  }

  static final String HELP = Options.MINE_HELP;

  /** The settings of one mining run. */
  static final class Request {
    String entry = "fpgrowth";
    int variant;
    int target;
    double support = 10;
    double confidence = 80;
    int zmin = 1;
    int zmax = -1;
    int eval;
    int agg;
    double threshold = 10;
    String report;
    int mode;           // library mode flags: 0x80 rule support of body and head
    int threads;
    // jim and accretion
    int similarity = JNITARVO.SIM_JACCARD;
    double minSimilarity = 10;
    double[] coeffs;
    int maxExt = 2;
    // the statistic and significance level (apriacc, accretion)
    int stat = JNITARVO.CHI2PVAL;
    double siglvl = 1;
    // sam and relim: fault-tolerant mining
    double penalty;               // default penalty
    String penaltyFile;           // ... per-item penalties
    int[] penItems;               // ... read from it
    double[] penValues;
    int tnorm;
    Double minWeighted;
    double insertLimit;
    boolean ft;                   // a fault-tolerant option was given
    boolean rules() { return target == JNITARVO.RULES; }
    boolean faultTolerant() { return ft; }
    double minWeighted() { return minWeighted != null ? minWeighted : support; }
  }

  private MineCommand() {}

  static int run(String[] argv, int start, PrintStream stdout, PrintStream stderr)
      throws Args.UsageException {
    Request r = new Request();
    TransactionFile.WeightColumn weights = TransactionFile.WeightColumn.NONE;
    Output.Format format = Output.Format.TEXT;
    String output = null;
    boolean quiet = false, zminGiven = false;
    Args a = new Args(argv, start);
    java.util.Set<String> given = new java.util.HashSet<>();
    for (String o; (o = a.next()) != null; ) {
      given.add(LONG.getOrDefault(o, o));
      switch (o) {
        case "-a": case "--algorithm": r.entry = a.value().toLowerCase(Locale.ROOT); break;
        case "--variant": r.variant = a.intValue(); break;
        case "-t": case "--target": r.target = target(a.value()); break;
        case "-s": case "--support": r.support = a.doubleValue(); break;
        case "--abs": {
          int n = a.intValue();
          if (n < 0) throw new Args.UsageException("--abs must be >= 0");
          r.support = -n;
          break;
        }
        case "-c": case "--confidence": r.confidence = a.doubleValue(); break;
        case "-m": case "--zmin": r.zmin = a.intValue(); zminGiven = true; break;
        case "-n": case "--zmax": r.zmax = a.intValue(); break;
        case "-e": case "--eval": r.eval = Measures.index(a.value()); break;
        case "-d": case "--threshold": r.threshold = a.doubleValue(); break;
        case "--agg": r.agg = a.intValue(); break;
        case "--threads": r.threads = a.intValue(); break;
        case "-R": case "--report": r.report = a.value(); break;
        case "--rule-support": r.mode = ruleSupport(a.value()); break;
        case "--similarity": r.similarity = Similarity.index(a.value()); break;
        case "--min-similarity": r.minSimilarity = a.doubleValue(); break;
        case "--coeffs": r.coeffs = Similarity.coeffs(a.value()); break;
        case "--max-ext": r.maxExt = a.intValue(); break;
        // the statistic and significance level (apriacc, accretion)
        case "--stat": r.stat = Measures.index(a.value()); break;
        case "--siglvl": r.siglvl = a.doubleValue(); break;
        case "-w": case "--weights": weights = weightColumn(a.value()); break;
        case "-f": case "--format": format = format(a.value()); break;
        case "-o": case "--output": output = a.value(); break;
        case "-q": case "--quiet": a.noValue(); quiet = true; break;
        case "--insert-penalty": r.penalty = a.doubleValue(); r.ft = true; break;
        case "--penalties": r.penaltyFile = a.value(); r.ft = true; break;
        case "--tnorm": r.tnorm = Penalties.tnorm(a.value()); r.ft = true; break;
        case "--min-weighted": r.minWeighted = a.doubleValue(); r.ft = true; break;
        case "--insert-limit": r.insertLimit = a.doubleValue(); r.ft = true; break;
        case "-h": case "--help": stdout.print(HELP); return Main.EXIT_OK;
        case "-V": case "--version": stdout.println("tarvo " + Main.VERSION); return Main.EXIT_OK;
        default: throw new Args.UsageException("unknown option " + o);
      }
    }
    if (r.entry.equals("arules")) {
      if (given.contains("--target") && r.target != JNITARVO.RULES)
        throw new Args.UsageException("the arules entry mines rules only (--target)");
      r.target = JNITARVO.RULES;
    }
    if (r.entry.equals("apriacc")) r.target = JNITARVO.MAXIMAL;
    if (r.rules() && !zminGiven) r.zmin = 1;
    check(r);
    refuseIgnored(r, given);
    java.util.List<String> ops = a.operands();
    if (ops.isEmpty()) throw new Args.UsageException("no input file");
    if (ops.size() > 2 || (ops.size() == 2 && output != null))
      throw new Args.UsageException("too many operands");
    if (ops.size() == 2) output = ops.get(1);
    if (sameFile(ops.get(0), output))
      throw new Args.UsageException("the output file is the input file");
    return mine(r, ops.get(0), output, weights, format, quiet, stdout, stderr);
  }

  /** Short options by their long names, so that both spellings count alike. */
  private static final java.util.Map<String, String> LONG = longNames();

  private static java.util.Map<String, String> longNames() {
    java.util.Map<String, String> m = new java.util.HashMap<>();
    for (String[] p : Options.LONG_NAMES) m.put(p[0], p[1]);
    return m;
  }

  private static void refuseIgnored(Request r, java.util.Set<String> given)
      throws Args.UsageException {
    for (String o : IGNORED.getOrDefault(r.entry, java.util.List.of()))
      if (given.contains(o))
        throw new Args.UsageException("the " + r.entry + " entry does not use " + o);
    if (!r.rules() && given.contains("--rule-support"))
      throw new Args.UsageException("--rule-support applies to rules only (--target rules)");
    if (!r.rules() && given.contains("--confidence"))
      throw new Args.UsageException("--confidence applies to rules only (--target rules)");
  }

  /** @return whether the output names the input file (also through other paths) */
  static boolean sameFile(String input, String output) {
    if (output == null || output.equals("-") || input.equals("-")) return false;
    java.nio.file.Path in = java.nio.file.Path.of(input), out = java.nio.file.Path.of(output);
    try {
      if (java.nio.file.Files.exists(out)) return java.nio.file.Files.isSameFile(in, out);
    } catch (IOException e) {
      // cannot tell: compare the names
    }
    return in.toAbsolutePath().normalize().equals(out.toAbsolutePath().normalize());
  }

  private static int mine(Request r, String input, String output,
                          TransactionFile.WeightColumn weights, Output.Format format,
                          boolean quiet, PrintStream stdout, PrintStream stderr) {
    long t0 = System.nanoTime();
    TransactionFile data;
    try {
      data = TransactionFile.open(input, weights, r.threads);
    } catch (IOException e) {
      stderr.println("tarvo: " + Main.describe(e, input));
      return Main.EXIT_FAILURE;
    } catch (TransactionFile.FormatException e) {
      stderr.println("tarvo: " + input + ": " + e.getMessage());
      return Main.EXIT_FAILURE;
    }
    try {
      if (r.penaltyFile != null) {
        try {
          Penalties.read(r, r.penaltyFile, data);
        } catch (IOException e) {
          stderr.println("tarvo: " + Main.describe(e, r.penaltyFile));
          return Main.EXIT_FAILURE;
        } catch (Args.UsageException e) {
          stderr.println("tarvo: " + e.getMessage());
          return Main.EXIT_USAGE;
        }
      }
      long t1 = System.nanoTime();
      String report = Results.report(r);
      Output.Lines lines = Entries.writesFiles(r)
          ? Output.lines(format, r.rules(), report, Results.columnNames(report, r.rules()), data)
          : null;
      Progress progress = quiet ? null : Progress.start(stderr, "mining " + data.size() + " transactions");
      Object[] result = null;
      long n = 0;
      PartialOutput partial = new PartialOutput(output);
      try {
        if (lines != null) {
          partial.begin();                  // the library creates the file
          n = writeNatively(r, data, lines, output, stdout);
        } else {
          result = Entries.mine(r, data);
        }
      } catch (IllegalArgumentException e) {
        partial.refused();
        stderr.println("tarvo: " + e.getMessage());
        return Main.EXIT_USAGE;
      } catch (InterruptedException e) {
        partial.close(false);
        stderr.println("tarvo: interrupted");
        return Main.EXIT_INTERRUPTED;
      } catch (OutOfMemoryError | IOException e) {
        partial.close(false);
        stderr.println("tarvo: " + e.getMessage());
        return Main.EXIT_FAILURE;
      } finally {
        if (progress != null) progress.stop();
      }
      long t2 = System.nanoTime();
      if (lines == null) {
        partial.begin();
        try (Writer w = Main.openOutput(output, stdout)) {
          n = Results.write(result, r, new Output(w, format, data));
        } catch (IOException e) {
          partial.close(false);
          stderr.println("tarvo: " + Main.describe(e, output));
          return Main.EXIT_FAILURE;
        }
      }
      partial.close(true);
      long t3 = System.nanoTime();
      if (!quiet) {
        stderr.println("tarvo: " + n + (r.rules() ? " rules" : " item sets") + " in "
            + Main.seconds(t3 - t0) + " (reading " + Main.seconds(t1 - t0) + ", mining "
            + Main.seconds(t2 - t1) + (lines != null ? " with writing" : ", writing " + Main.seconds(t3 - t2))
            + ")");
      }
      return Main.EXIT_OK;
    } finally {
      data.close();
    }
  }

  /**
   * Mines and lets the library write the lines: to the file, to the
   * process's standard output directly, or (for any other stream) through
   * a temporary file copied to it.
   */
  private static long writeNatively(Request r, TransactionFile data, Output.Lines lines,
                                    String output, PrintStream stdout)
      throws InterruptedException, IOException {
    if (output != null && !output.equals("-")) return Entries.mineToFile(r, data, output, lines);
    stdout.flush();
    if (stdout == Main.processOut) return Entries.mineToFile(r, data, null, lines);
    java.nio.file.Path tmp = java.nio.file.Files.createTempFile("tarvo", ".txt");
    try {
      long n = Entries.mineToFile(r, data, tmp.toString(), lines);
      java.nio.file.Files.copy(tmp, stdout);
      stdout.flush();
      return n;
    } finally {
      java.nio.file.Files.deleteIfExists(tmp);
    }
  }

  /**
   * The output file while it is being written: removed when the run fails
   * or is interrupted, also by a SIGINT that reaches the virtual machine
   * (outside a library call), through a shutdown hook. A file is only
   * removed once this run has begun writing it.
   */
  private static final class PartialOutput {
    private final java.nio.file.Path file;
    private Thread hook;
    private boolean existed;

    PartialOutput(String output) {
      file = (output == null || output.equals("-")) ? null : java.nio.file.Path.of(output);
    }

    void begin() {
      if (file == null || hook != null) return;
      existed = java.nio.file.Files.exists(file);
      hook = new Thread(this::remove, "tarvo-partial-output");
      Runtime.getRuntime().addShutdownHook(hook);
    }

    /** Ends the run: keep (done), remove, or (refused arguments) remove only a file it created. */
    void close(boolean keep) { close(keep ? 1 : 0); }

    void refused() { close(existed ? 1 : 0); }

    private void close(int keep) {
      if (hook == null) return;
      try {
        Runtime.getRuntime().removeShutdownHook(hook);
      } catch (IllegalStateException e) {
        return;                         // shutting down: the hook removes it
      }
      hook = null;
      if (keep == 0) remove();
    }

    private void remove() {
      try {                             // a regular file only, never a device (/dev/full)
        if (java.nio.file.Files.isRegularFile(file, java.nio.file.LinkOption.NOFOLLOW_LINKS))
          java.nio.file.Files.deleteIfExists(file);
      } catch (IOException e) {
        // nothing more to do
      }
    }
  }

  private static void check(Request r) throws Args.UsageException {
    if (!Entries.names().contains(r.entry))
      throw new Args.UsageException("unknown algorithm '" + r.entry + "'");
    if (r.support > 100) throw new Args.UsageException("support must be at most 100 percent");
    if (r.confidence < 0 || r.confidence > 100)
      throw new Args.UsageException("confidence must be between 0 and 100");
    if (r.zmin < 0) throw new Args.UsageException("zmin must be >= 0");
    if (r.zmax >= 0 && r.zmax < r.zmin) throw new Args.UsageException("zmax must be >= zmin");
    if (r.agg < 0 || r.agg > 3) throw new Args.UsageException("aggregation must be 0 to 3");
    if (r.ft && !r.entry.equals("sam") && !r.entry.equals("relim"))
      throw new Args.UsageException("fault-tolerant mining needs -a sam or -a relim");
  }

  static int target(String t) throws Args.UsageException {
    switch (t.toLowerCase(Locale.ROOT)) {
      case "s": case "f": case "frequent": case "sets": return JNITARVO.FREQUENT;
      case "c": case "closed": return JNITARVO.CLOSED;
      case "m": case "maximal": return JNITARVO.MAXIMAL;
      case "g": case "generators": return JNITARVO.GENERATORS;
      case "r": case "rules": return JNITARVO.RULES;
      default: throw new Args.UsageException("unknown target '" + t + "'");
    }
  }

  private static int ruleSupport(String v) throws Args.UsageException {
    switch (v.toLowerCase(Locale.ROOT)) {
      case "body": return 0;
      case "both": return tarvo.JNITARVO.ORIGSUPP;
      default: throw new Args.UsageException("--rule-support must be body or both");
    }
  }

  private static TransactionFile.WeightColumn weightColumn(String v) throws Args.UsageException {
    switch (v.toLowerCase(Locale.ROOT)) {
      case "first": return TransactionFile.WeightColumn.FIRST;
      case "last": return TransactionFile.WeightColumn.LAST;
      case "none": return TransactionFile.WeightColumn.NONE;
      default: throw new Args.UsageException("--weights must be first or last");
    }
  }

  private static Output.Format format(String v) throws Args.UsageException {
    switch (v.toLowerCase(Locale.ROOT)) {
      case "text": return Output.Format.TEXT;
      case "csv": return Output.Format.CSV;
      case "json": case "jsonl": return Output.Format.JSON;
      default: throw new Args.UsageException("unknown format '" + v + "'");
    }
  }
}

package tarvo.cli;

import java.io.IOException;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import tarvo.JNITARVO;

/**
 * The spectrum commands of the tool: {@code spectrum} writes the pattern
 * spectrum of surrogate data (generated or estimated) as text or CSV and as
 * an SVG heat map; {@code significant} keeps the item sets of the real data
 * whose signature the surrogates rarely reach.
 */
final class SpectrumCommand {
  static final String SPECTRUM_HELP = Options.SPECTRUM_HELP;
  static final String SIGNIFICANT_HELP = Options.SIGNIFICANT_HELP;

  /** Settings shared by both commands. */
  static final class Settings {
    int target = 0;
    double support = 10;
    int zmin = 2, zmax = -1;
    int surrogates = 1000, method = JNITARVO.SWAP, threads = 0, seed = 1;
    boolean estimate;
    int samples = 1000;
    double factor = 1;
    double alpha = 0.05;
    boolean csv;
    String svg, output;
    TransactionFile.WeightColumn weights = TransactionFile.WeightColumn.NONE;
  }

  private SpectrumCommand() {}

  static int spectrum(String[] argv, PrintStream stdout, PrintStream stderr)
      throws Args.UsageException {
    return run(argv, false, stdout, stderr);
  }

  static int significant(String[] argv, PrintStream stdout, PrintStream stderr)
      throws Args.UsageException {
    return run(argv, true, stdout, stderr);
  }

  /** Parses, opens the input (held by the library) and runs the command. */
  private static int run(String[] argv, boolean significant, PrintStream stdout,
                         PrintStream stderr) throws Args.UsageException {
    Settings s = new Settings();
    if (significant) s.target = 1;
    List<String> ops = parse(argv, s, significant, stdout);
    if (ops == null) return Main.EXIT_OK;
    TransactionFile data = read(ops.get(0), s, stderr);
    if (data == null) return Main.EXIT_FAILURE;
    try {
      return significant ? significant(s, data, stdout, stderr) : spectrum(s, data, stdout, stderr);
    } finally {
      data.close();
    }
  }

  private static int spectrum(Settings s, TransactionFile data, PrintStream stdout,
                              PrintStream stderr) {
    Spectrum sp;
    try {
      sp = compute(s, data);
    } catch (Failure f) {
      stderr.println("tarvo: " + f.getMessage());
      return f.status;
    }
    try (Writer w = Main.openOutput(s.output, stdout)) {
      if (s.csv) w.write("size,support,frequency\n");
      for (int i = 0; i < sp.size(); i++)
        w.write(sp.sizes[i] + (s.csv ? "," : " ") + sp.supps[i] + (s.csv ? "," : " ")
                + number(sp.frqs[i]) + "\n");
    } catch (IOException e) {
      stderr.println("tarvo: " + Main.describe(e, s.output));
      return Main.EXIT_FAILURE;
    }
    if (s.svg != null) {
      try (Writer w = Files.newBufferedWriter(Path.of(s.svg), StandardCharsets.UTF_8)) {
        w.write(SpectrumSvg.draw(sp.sizes, sp.supps, sp.frqs, title(s, data)));
      } catch (IOException e) {
        stderr.println("tarvo: " + Main.describe(e, s.svg));
        return Main.EXIT_FAILURE;
      }
    }
    return Main.EXIT_OK;
  }

  private static int significant(Settings s, TransactionFile data, PrintStream stdout,
                                 PrintStream stderr) {
    Object[] sets;
    Spectrum sp;
    // fpgrowth on one thread (the order of the sets), support column only:
    // the settings in the order of JNITARVO.toolMine
    int[] ints = {s.target, s.zmin, s.zmax, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    double[] dbls = {s.support, 100, 0, 0, 0, 0, s.support, 0};
    try {
      sp = compute(s, data);
      sets = call(() -> JNITARVO.toolMineArrays(data.handle(), "fpgrowth", ints, dbls, null,
                                                null, null, "a"));
    } catch (Failure f) {
      stderr.println("tarvo: " + f.getMessage());
      return f.status;
    }
    try (Writer w = Main.openOutput(s.output, stdout)) {
      if (sets == null) return Main.EXIT_OK;
      int[][] items = (int[][]) sets[0];
      int[] supps = (int[]) sets[1];
      for (int i = 0; i < items.length; i++) {
        double tail = sp.tail(items[i].length, supps[i]);
        if (tail >= s.alpha) continue;
        StringBuilder b = new StringBuilder();
        for (int item : items[i]) b.append(data.name(item)).append(' ');
        b.append('(').append(supps[i]).append(") [").append(number(tail)).append("]\n");
        w.write(b.toString());
      }
    } catch (IOException e) {
      stderr.println("tarvo: " + Main.describe(e, s.output));
      return Main.EXIT_FAILURE;
    }
    return Main.EXIT_OK;
  }

  /** Reads the options into s: the operands, or null after --help. */
  private static List<String> parse(String[] argv, Settings s, boolean significant,
                                    PrintStream stdout) throws Args.UsageException {
    Args a = new Args(argv, 1);
    for (String o; (o = a.next()) != null; ) {
      switch (o) {
        case "-t": case "--target": {
          s.target = MineCommand.target(a.value());
          if (s.target > 2) throw new Args.UsageException("target must be frequent, closed or maximal");
          break;
        }
        case "-s": case "--support": s.support = a.doubleValue(); break;
        case "--abs": {
          int n = a.intValue();
          if (n < 0) throw new Args.UsageException("--abs must be >= 0");
          s.support = -n;
          break;
        }
        case "-m": case "--zmin": s.zmin = a.intValue(); break;
        case "-n": case "--zmax": s.zmax = a.intValue(); break;
        case "--surrogates": s.surrogates = a.intValue(); break;
        case "--method": s.method = method(a.value()); break;
        case "--threads": s.threads = a.intValue(); break;
        case "--seed": s.seed = a.intValue(); break;
        case "--estimate": a.noValue(); s.estimate = true; break;
        case "--samples": s.samples = a.intValue(); break;
        case "--factor": s.factor = a.doubleValue(); break;
        case "-w": case "--weights": {
          String v = a.value().toLowerCase(Locale.ROOT);
          if (v.equals("first")) s.weights = TransactionFile.WeightColumn.FIRST;
          else if (v.equals("last")) s.weights = TransactionFile.WeightColumn.LAST;
          else throw new Args.UsageException("--weights must be first or last");
          break;
        }
        case "-o": case "--output": s.output = a.value(); break;
        case "-h": case "--help":
          stdout.print(significant ? SIGNIFICANT_HELP : SPECTRUM_HELP);
          return null;
        default:
          if (!significant && (o.equals("-f") || o.equals("--format"))) {
            String f = a.value().toLowerCase(Locale.ROOT);
            if (!f.equals("text") && !f.equals("csv"))
              throw new Args.UsageException("unknown format '" + f + "'");
            s.csv = f.equals("csv");
          } else if (!significant && o.equals("--svg")) {
            s.svg = a.value();
          } else if (significant && o.equals("--alpha")) {
            s.alpha = a.doubleValue();
          } else {
            throw new Args.UsageException("unknown option " + o);
          }
      }
    }
    if (s.zmin < 0) throw new Args.UsageException("zmin must be >= 0");
    if (s.zmax >= 0 && s.zmax < s.zmin) throw new Args.UsageException("zmax must be >= zmin");
    if (s.surrogates < 1) throw new Args.UsageException("--surrogates must be >= 1");
    if (s.samples < 1) throw new Args.UsageException("--samples must be >= 1");
    if (s.estimate && s.target != 0 && !significant)
      throw new Args.UsageException("--estimate gives the spectrum of frequent item sets only");
    List<String> ops = a.operands();
    if (ops.isEmpty()) throw new Args.UsageException("no input file");
    if (ops.size() > 2 || (ops.size() == 2 && s.output != null))
      throw new Args.UsageException("too many operands");
    if (ops.size() == 2) s.output = ops.get(1);
    return ops;
  }

  static int method(String m) throws Args.UsageException {
    String name = m.toLowerCase(Locale.ROOT);
    for (int i = 0; i < Tables.SURROGATES.length; i++)
      if (Tables.SURROGATES[i].equals(name)) return i;
    throw new Args.UsageException("unknown surrogate method '" + m + "'");
  }

  private static TransactionFile read(String input, Settings s, PrintStream stderr) {
    try {
      return TransactionFile.open(input, s.weights);
    } catch (IOException e) {
      stderr.println("tarvo: " + Main.describe(e, input));
    } catch (TransactionFile.FormatException e) {
      stderr.println("tarvo: " + input + ": " + e.getMessage());
    }
    return null;
  }

  /** A failed library call: message and exit status. */
  static final class Failure extends Exception {
    private static final long serialVersionUID = 1L;
    final int status;
    Failure(String msg, int status) { super(msg); this.status = status; }
  }

  /** The cells of a spectrum, ordered by size and then support. */
  static final class Spectrum {
    final int[] sizes, supps;
    final double[] frqs;
    Spectrum(int[] sizes, int[] supps, double[] frqs) {
      this.sizes = sizes; this.supps = supps; this.frqs = frqs;
    }
    int size() { return sizes.length; }
    /** average number of sets of the size with at least the support */
    double tail(int size, int supp) {
      double t = 0;
      for (int i = 0; i < sizes.length; i++)
        if (sizes[i] == size && supps[i] >= supp) t += frqs[i];
      return t;
    }
  }

  interface LibraryCall { Object[] run() throws InterruptedException; }

  /** A library call with its exceptions as failures of the command. */
  static Object[] call(LibraryCall c) throws Failure {
    try {
      return c.run();
    } catch (IllegalArgumentException e) {
      throw new Failure(e.getMessage(), Main.EXIT_USAGE);
    } catch (InterruptedException e) {
      throw new Failure("interrupted", Main.EXIT_FAILURE);
    } catch (OutOfMemoryError e) {
      throw new Failure(e.getMessage(), Main.EXIT_FAILURE);
    }
  }

  /** The spectrum of the settings; the target of an estimate is always frequent. */
  static Spectrum compute(Settings s, TransactionFile data) throws Failure {
    Object[] r = call(() -> JNITARVO.toolSpectrum(data.handle(), s.estimate ? 0 : s.target,
        s.zmin, s.zmax, s.surrogates, s.method, s.seed, s.threads, s.support, s.estimate,
        s.samples, s.factor));
    return new Spectrum((int[]) r[0], (int[]) r[1], (double[]) r[2]);
  }

  private static String title(Settings s, TransactionFile data) {
    String[] targets = {"frequent", "closed", "maximal"};
    String how = s.estimate ? "estimated for random surrogates"
        : s.surrogates + " " + Tables.SURROGATES[s.method] + " surrogates";
    return "Pattern spectrum of " + targets[s.target] + " item sets, " + how + " ("
        + data.size() + " transactions)";
  }

  static String number(double v) {
    if (v == Math.rint(v) && Math.abs(v) < 1e15) return Long.toString((long) v);
    return new java.math.BigDecimal(v).round(new java.math.MathContext(6))
        .stripTrailingZeros().toPlainString();
  }
}

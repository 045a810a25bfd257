package tarvo.cli;

import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Locale;

/**
 * The tarvo command line tool: mines a transaction text file with one of the
 * library's entries, or generates a synthetic data set.
 *
 * <pre>
 * java -jar tarvo.jar [mine] [OPTIONS] INPUT [OUTPUT]
 * java -jar tarvo.jar generate [OPTIONS] [OUTPUT]
 * java -jar tarvo.jar spectrum [OPTIONS] INPUT [OUTPUT]
 * java -jar tarvo.jar significant [OPTIONS] INPUT [OUTPUT]
 * </pre>
 */
public final class Main {
  /** Version of the tool and the library. */
  public static final String VERSION = tarvo.Version.VERSION;

  static final int EXIT_OK = 0;
  static final int EXIT_FAILURE = 1;
  static final int EXIT_USAGE = 2;
  /** Stopped by SIGINT (or an abort), as shell tools report it: 128 + 2. */
  static final int EXIT_INTERRUPTED = 130;

  private Main() {}

  /**
   * Runs the tool and exits with its status.
   *
   * @param argv the command line
   */
  /** The stream on the process's standard output, which the library may write to directly. */
  static PrintStream processOut;

  public static void main(String[] argv) {
    PrintStream out = new PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), false);
    processOut = out;
    int status = run(argv, out, System.err);
    out.flush();
    System.exit(status);
  }

  /**
   * Runs the tool.
   *
   * @param argv the command line
   * @param stdout standard output
   * @param stderr standard error (messages, summary, progress)
   * @return the exit status: 0 success, 1 failure (input, mining), 2 usage error
   */
  public static int run(String[] argv, PrintStream stdout, PrintStream stderr) {
    try {
      if (argv.length > 0 && argv[0].equals("generate")) return generate(argv, stdout, stderr);
      if (argv.length > 0 && argv[0].equals("spectrum"))
        return SpectrumCommand.spectrum(argv, stdout, stderr);
      if (argv.length > 0 && argv[0].equals("significant"))
        return SpectrumCommand.significant(argv, stdout, stderr);
      int start = argv.length > 0 && argv[0].equals("mine") ? 1 : 0;
      return MineCommand.run(argv, start, stdout, stderr);
    } catch (Args.UsageException e) {
      stderr.println("tarvo: " + e.getMessage());
      stderr.println("Try 'tarvo --help' for more information.");
      return EXIT_USAGE;
    }
  }

  static final String GENERATE_HELP = Options.GENERATE_HELP;

  private static int generate(String[] argv, PrintStream stdout, PrintStream stderr)
      throws Args.UsageException {
    Generator.Settings s = new Generator.Settings();
    String patternsOut = null, output = null;
    Args a = new Args(argv, 1);
    for (String o; (o = a.next()) != null; ) {
      switch (o) {
        case "-T": case "--transactions": s.transactions = a.intValue(); break;
        case "-I": case "--items": s.items = a.intValue(); break;
        case "-L": case "--avg-length": s.avgLength = a.doubleValue(); break;
        case "--skew": s.skew = a.doubleValue(); break;
        case "-P": case "--patterns": s.patterns = a.intValue(); break;
        case "--pattern-length": s.patternLength = a.intValue(); break;
        case "--pattern-share": s.patternShare = a.doubleValue(); break;
        case "-S": case "--seed": s.seed = a.longValue(); break;
        case "--names": a.noValue(); s.names = true; break;
        case "--max-weight": s.maxWeight = a.intValue(); break;
        case "--patterns-out": patternsOut = a.value(); break;
        case "-o": case "--output": output = a.value(); break;
        case "-h": case "--help": stdout.print(GENERATE_HELP); return EXIT_OK;
        default: throw new Args.UsageException("unknown option " + o);
      }
    }
    if (a.operands().size() > (output == null ? 1 : 0))
      throw new Args.UsageException("too many operands");
    Generator.Data data;
    try {
      data = Generator.generate(s);
    } catch (IllegalArgumentException e) {
      throw new Args.UsageException(e.getMessage());
    }
    String target = output != null ? output : a.operands().isEmpty() ? null : a.operands().get(0);
    try (Writer w = openOutput(target, stdout)) {
      data.write(w);
    } catch (IOException e) {
      stderr.println("tarvo: " + describe(e, target));
      return EXIT_FAILURE;
    }
    if (patternsOut != null) {
      try (Writer w = Files.newBufferedWriter(Path.of(patternsOut), StandardCharsets.UTF_8)) {
        for (Generator.Pattern p : data.patterns) {
          StringBuilder b = new StringBuilder();
          for (int item : p.items) b.append(data.name(item)).append(' ');
          w.write(b.append('(').append(p.planted).append(")\n").toString());
        }
      } catch (IOException e) {
        stderr.println("tarvo: " + describe(e, patternsOut));
        return EXIT_FAILURE;
      }
    }
    return EXIT_OK;
  }

  /** Opens a file for writing, or wraps standard output when the name is null or "-". */
  static Writer openOutput(String name, PrintStream stdout) throws IOException {
    if (name == null || name.equals("-")) {
      return new ByteWriter(new java.io.FilterOutputStream(stdout) {
        @Override public void close() throws IOException { flush(); }
        @Override public void write(byte[] b, int off, int len) throws IOException {
          out.write(b, off, len);
        }
      });
    }
    return new ByteWriter(Files.newOutputStream(Path.of(name)));
  }

  /** Opens a file for reading, or standard input for "-". */
  static InputStream openInput(String name) throws IOException {
    if (name.equals("-")) return System.in;
    return Files.newInputStream(Path.of(name));
  }

  static String describe(IOException e, String file) {
    if (e instanceof NoSuchFileException || e instanceof FileNotFoundException)
      return file + ": no such file";
    if (e instanceof java.nio.file.AccessDeniedException) return file + ": permission denied";
    String m = e.getMessage();
    return (file != null ? file + ": " : "") + (m != null ? m : e.getClass().getSimpleName());
  }

  static String seconds(long nanos) {
    return String.format(Locale.ROOT, "%.2f s", nanos / 1e9);
  }
}

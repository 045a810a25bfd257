package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.GZIPOutputStream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The native tool (build/bin/tarvo) against the Java tool, on a table of
 * command lines: standard output, standard error (with the timings of the
 * summary line blanked), exit status and the files written must be the
 * same bytes.  The Java tool runs in this virtual machine, the native one
 * as a process, so that the table costs no virtual machine start-ups.
 */
class NativeToolTest {
  static final String TOOL = System.getProperty("tarvo.tool");
  @TempDir static Path dir;

  @BeforeAll
  static void data() throws Exception {
    StringBuilder b = new StringBuilder();
    java.util.Random r = new java.util.Random(7);
    for (int t = 0; t < 300; t++) {
      int n = r.nextInt(7);
      for (int k = 0; k < n; k++) b.append(k > 0 ? " " : "").append(r.nextInt(12) - 2);
      b.append('\n');
    }
    write("ints.txt", b.toString().getBytes(StandardCharsets.US_ASCII));
    ByteArrayOutputStream z = new ByteArrayOutputStream();
    try (GZIPOutputStream g = new GZIPOutputStream(z)) { g.write(Files.readAllBytes(dir.resolve("ints.txt"))); }
    write("ints.gz", z.toByteArray());
    StringBuilder w = new StringBuilder();
    for (String line : b.toString().split("\n", -1)) {
      if (line.isEmpty() && w.length() > 0 && w.charAt(w.length() - 1) == '\n') continue;
      w.append(line.isEmpty() ? "" : line + " ").append(r.nextInt(4)).append('\n');
    }
    write("wgt.txt", w.toString().getBytes(StandardCharsets.US_ASCII));
    String[] names = {"milk", "bread", "be\"er", "caf\u00e9", "tea", "jam", "oil", "7", "x,y"};
    ByteArrayOutputStream n = new ByteArrayOutputStream();
    for (int t = 0; t < 120; t++) {
      int k = 1 + r.nextInt(5);
      for (int i = 0; i < k; i++) {
        String s = names[r.nextInt(names.length - 1)];
        n.write((i > 0 ? "," : "").getBytes(StandardCharsets.UTF_8));
        n.write(s.getBytes(StandardCharsets.UTF_8));
      }
      if (t % 17 == 0) n.write(new byte[] {' ', (byte) 0xff, 'q'});   // a name that is not UTF-8
      n.write('\n');
    }
    write("names.txt", n.toByteArray());
    write("bad.txt", "1 2\n3,,4\n".getBytes(StandardCharsets.US_ASCII));
    write("pen.txt", "# item penalty\nmilk 0.5\ntea,0.25\nnone 0.1\n".getBytes(StandardCharsets.US_ASCII));
    write("badpen.txt", "milk 2\n".getBytes(StandardCharsets.US_ASCII));
  }

  static void write(String name, byte[] b) throws Exception { Files.write(dir.resolve(name), b); }

  /** Command lines, '@' for the data directory, and the files they write ("|" after them). */
  static final String[] CASES = {
    "--help", "-V", "generate --help", "spectrum --help", "significant --help",
    "", "--bogus @/ints.txt", "-s", "-s x @/ints.txt", "-a nope @/ints.txt", "-t x @/ints.txt",
    "-a tarvo --variant 1 @/ints.txt", "--confidence 50 @/ints.txt", "@/missing.txt",
    "@/ints.txt @/ints.txt", "-a arules -t c @/ints.txt", "-m 3 -n 2 @/ints.txt",
    "-a eclat --variant 99 @/ints.txt", "-a sam --insert-penalty 2 @/ints.txt", "@/bad.txt",
    "-s 101 @/ints.txt", "--abs -1 @/ints.txt", "-q -x @/ints.txt", "-o @/o.txt @/ints.txt @/p.txt",
    "-a sam --penalties @/badpen.txt @/names.txt", "--coeffs 1,x -a jim @/ints.txt",
    // every entry, targets, sizes
    "-q -s 5 @/ints.txt", "-q -s 5 -t c @/ints.txt", "-q -s 5 -t m @/ints.txt",
    "-q -s 5 -t g @/ints.txt", "-q -s 5 -t r -c 60 @/ints.txt", "-s 5 -m 2 -n 3 @/ints.txt",
    "-q -a fpgrowth --threads 2 -s 3 -t c @/ints.txt", "-q -a eclat --threads 3 -s 3 -t m @/ints.txt",
    "-q -a arules -s 5 -c 50 @/ints.txt", "-q -a tarvo -s 5 -t m @/ints.txt",
    "-q -a xtarvo -s 5 -e ldratio -d 0 -R ae @/ints.txt",
    "-q -a jim -s 5 -t c --similarity kulczynski @/ints.txt",
    "-q -a jim -s 5 --similarity generic --coeffs 1,0,0,0,0,-1,1 @/ints.txt",
    "-q -a accretion -s 5 --siglvl 10 @/ints.txt", "-q -a apriacc -s 5 --siglvl 10 @/ints.txt",
    "-q -a sam -s 5 -t c @/ints.txt", "-q -a relim -s 5 -t m @/ints.txt",
    "-q -a sam -s 10 --insert-penalty 0.5 --penalties @/pen.txt --min-weighted 5 @/names.txt",
    "-q -a relim -s 10 --tnorm prod --insert-penalty 0.25 @/names.txt",
    "-q -a eclat -s 5 --variant 1 @/ints.txt", "-q -a eclat -s 5 --variant 3 -t c @/ints.txt",
    "-q -a eclat -s 5 --variant 8 -t m @/ints.txt", "-q -a eclat -s 5 -t r @/ints.txt",
    "-q -a carpenter -s 5 -t c @/ints.txt", "-q -a ista -s 5 -t m --variant 2 @/ints.txt",
    "-q -a apriori -s 5 -t c @/ints.txt", "-q -a apriori -s 5 -t r --rule-support both @/ints.txt",
    "-q -a fpgrowth -s 5 -e 4 -d 1 -R aE @/ints.txt",
    // names, formats, columns, weights, gzip, files
    "-q -s 10 @/names.txt", "-q -s 10 -f csv @/names.txt", "-q -s 10 -f json @/names.txt",
    "-q -s 10 -t r -c 40 -f csv @/names.txt", "-q -s 10 -t r -c 40 -f json -R aCl @/names.txt",
    "-q -s 10 -R aSsQ @/names.txt", "-q -s 5 -t r -R abhxXyYcClL @/ints.txt",
    "-q -s 10 -R aw @/names.txt", "-s 10 -m 2 -R aP @/names.txt", "-q -s 5 -R # @/ints.txt",
    "-q -s 5 -t r -f csv -R # @/ints.txt", "-s 10 -t c -f json -R = @/names.txt", "-q -s 10 -f json -R ae -e ldratio -d 0 @/names.txt",
    "-q -a arules -s 10 -f csv @/names.txt", "-q -a tarvo -s 10 -f json @/names.txt",
    "-a arules -s 10 -c 60 @/names.txt", "-q -a xtarvo -s 10 -f csv -t c @/names.txt",
    "-q -s 5 -w last @/wgt.txt", "-q -s 5 -w first -t c @/wgt.txt", "-q -s 5 -t c @/ints.gz",
    "-q -s 5 -o @/out1.txt @/ints.gz |out1.txt", "-q -s 5 -f csv @/names.txt @/out2.txt |out2.txt",
    "mine -q -a tarvo -s 5 @/ints.txt @/out3.txt |out3.txt",
    // the other commands
    "generate -T 300 -I 40 -P 5 -S 3 --names --max-weight 3 --patterns-out @/pat.txt @/gen.txt |gen.txt|pat.txt",
    "generate -T 200 -I 30 -L 35 --skew 0.5 -S -2", "generate -T 10 --pattern-length 1",
    "spectrum --surrogates 10 -s 5 --svg @/sp.svg @/ints.txt |sp.svg",
    "spectrum --surrogates 10 -s 5 -t c -f csv --method shuffle @/ints.txt",
    "spectrum --surrogates 10 -s 5 --estimate --samples 50 @/ints.txt",
    "spectrum -t r @/ints.txt", "spectrum --estimate -t c @/ints.txt",
    "significant --surrogates 10 -s 5 --alpha 0.5 @/ints.txt",
    "significant --surrogates 10 -s 10 -t m --alpha 2 @/names.txt",
  };

  @Test
  void bothToolsWriteTheSameBytes() throws Exception {
    assertNotNull(TOOL, "tarvo.tool names the native tool");
    List<String> failures = new ArrayList<>();
    for (String c : CASES) {
      String[] parts = c.split("\\|");
      String line = parts[0].trim().replace("@", dir.toString());
      String[] argv = line.isEmpty() ? new String[0] : line.split(" ");
      List<String> files = new ArrayList<>();
      for (int i = 1; i < parts.length; i++) files.add(parts[i].trim());
      Run j = javaTool(argv, files), n = nativeTool(argv, files);
      String diff = j.diff(n, line.contains("--threads"));
      if (diff != null) failures.add("'" + c + "': " + diff);
    }
    assertTrue(failures.isEmpty(), String.join("\n", failures));
  }

  /** What a run left: status, streams, files (each removed after reading). */
  static final class Run {
    int status;
    byte[] out, err;
    List<byte[]> files = new ArrayList<>();

    /** anyOrder: the lines of standard output may come in another order (threads) */
    String diff(Run o, boolean anyOrder) {
      if (status != o.status) return "status " + status + " vs " + o.status + "\n" + text(err) + text(o.err);
      boolean same = anyOrder ? sortedLines(out).equals(sortedLines(o.out)) : java.util.Arrays.equals(out, o.out);
      if (!same) return "stdout differs:\n" + text(out) + "---\n" + text(o.out);
      if (!blank(err).equals(blank(o.err))) return "stderr differs:\n" + text(err) + "---\n" + text(o.err);
      for (int i = 0; i < files.size(); i++)
        if (!java.util.Arrays.equals(files.get(i), o.files.get(i))) return "file " + i + " differs";
      return null;
    }

    static List<String> sortedLines(byte[] b) {
      List<String> l = new ArrayList<>(List.of(new String(b, StandardCharsets.UTF_8).split("\n", -1)));
      java.util.Collections.sort(l);
      return l;
    }

    static String text(byte[] b) {
      String s = new String(b, StandardCharsets.UTF_8);
      return s.length() > 2000 ? s.substring(0, 2000) + "...\n" : s;
    }

    /** the timings of the summary line, which differ from run to run */
    static String blank(byte[] b) { return text(b).replaceAll("\\d+\\.\\d\\d s", "T s"); }
  }

  static void collect(Run r, List<String> files) throws Exception {
    for (String f : files) {
      Path p = dir.resolve(f);
      r.files.add(Files.exists(p) ? Files.readAllBytes(p) : new byte[0]);
      Files.deleteIfExists(p);
    }
  }

  static Run javaTool(String[] argv, List<String> files) throws Exception {
    ByteArrayOutputStream o = new ByteArrayOutputStream(), e = new ByteArrayOutputStream();
    Run r = new Run();
    try (PrintStream out = new PrintStream(o, true); PrintStream err = new PrintStream(e, true)) {
      r.status = Main.run(argv, out, err);
    }
    r.out = o.toByteArray();
    r.err = e.toByteArray();
    collect(r, files);
    return r;
  }

  static Run nativeTool(String[] argv, List<String> files) throws Exception {
    List<String> cmd = new ArrayList<>(List.of(TOOL));
    cmd.addAll(List.of(argv));
    Path out = dir.resolve("stdout.bin"), err = dir.resolve("stderr.bin");
    Process p = new ProcessBuilder(cmd).redirectOutput(out.toFile()).redirectError(err.toFile())
        .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null"))).start();
    Run r = new Run();
    r.status = p.waitFor();
    r.out = Files.readAllBytes(out);
    r.err = Files.readAllBytes(err);
    collect(r, files);
    return r;
  }
}

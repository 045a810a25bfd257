package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The command line tool end to end, through the real library. */
class ToolTest {
  @TempDir Path dir;

  /** Exit status, standard output and standard error of one run. */
  record Run(int status, String out, String err) {}

  static Run run(String... argv) {
    ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
    int status = Main.run(argv, new PrintStream(out, true, StandardCharsets.UTF_8),
        new PrintStream(err, true, StandardCharsets.UTF_8));
    return new Run(status, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
  }

  Path file(String name, String text) throws Exception {
    Path p = dir.resolve(name);
    Files.writeString(p, text);
    return p;
  }

  static final String BASKETS = String.join("\n",
      "milk bread butter", "milk bread", "bread butter", "milk, bread, beer", "milk bread butter", "");

  /** Parses 'a b c (n)' lines into sorted item lists mapped to their support. */
  static Map<String, Integer> parseText(String text) {
    Map<String, Integer> m = new TreeMap<>();
    Matcher x = Pattern.compile("(?m)^(.*?) ?\\((\\d+)\\)$").matcher(text);
    while (x.find()) m.put(sorted(x.group(1).split(" ")), Integer.parseInt(x.group(2)));
    return m;
  }

  static String sorted(String[] items) {
    String[] s = items.clone();
    java.util.Arrays.sort(s);
    return String.join(" ", s).trim();
  }

  @Test
  void minesNamedItemsAsText() throws Exception {
    Path in = file("b.txt", BASKETS);
    Run r = run("-s", "60", "-q", in.toString());
    assertEquals(0, r.status(), r.err());
    Map<String, Integer> sets = parseText(r.out());
    assertEquals(Map.of("milk", 4, "bread", 5, "butter", 3, "bread milk", 4, "bread butter", 3),
        sets);
    assertEquals("", r.err());
  }

  @Test
  void formatsParseBackToTheSameSets() throws Exception {
    Path in = file("b.txt", BASKETS);
    Map<String, Integer> text = parseText(run("--abs", "2", "-q", in.toString()).out());
    assertFalse(text.isEmpty());

    Map<String, Integer> csv = new TreeMap<>();
    String[] lines = run("--abs", "2", "-q", "-f", "csv", in.toString()).out().split("\n");
    assertEquals("items,support", lines[0]);
    for (int i = 1; i < lines.length; i++) {
      String[] f = lines[i].split(",");
      csv.put(sorted(f[0].split(" ")), Integer.parseInt(f[1]));
    }
    assertEquals(text, csv);

    Map<String, Integer> json = new TreeMap<>();
    Matcher m = Pattern.compile("\\{\"items\":\\[(.*?)\\],\"support\":(\\d+)\\}")
        .matcher(run("--abs", "2", "-q", "--format=json", in.toString()).out());
    while (m.find()) json.put(sorted(m.group(1).replace("\"", "").split(",")),
                              Integer.parseInt(m.group(2)));
    assertEquals(text, json);
  }

  @Test
  void weightsRulesAndOutputFile() throws Exception {
    Path in = file("w.txt", "1 2 3\n1 2 2\n3 1\n");
    Path out = dir.resolve("out.txt");
    Run r = run("-w", "last", "-t", "rules", "-s", "50", "-c", "50", "-m", "2", "-q",
                in.toString(), out.toString());
    assertEquals(0, r.status(), r.err());
    String rules = Files.readString(out);
    // weights 3, 2, 1: {1,2} has support 5 of 6, confidence 100, lift 5*6/(5*5)
    assertTrue(rules.contains("1 <- 2 (5, 100, 1.2)"), rules);
    assertTrue(rules.contains("2 <- 1 (5, 100, 1.2)"), rules);
  }

  static String sortedLines(String text) {
    String[] l = text.split("\n");
    java.util.Arrays.sort(l, 1, l.length);   // the CSV header stays first
    return String.join("\n", l);
  }

  /** The library writes the lines itself for the fpgrowth entry; the other
   *  entries go through the result arrays: both give the same text. */
  @Test
  void libraryWrittenLinesAreTheToolsOwn() throws Exception {
    Path in = file("q.txt", BASKETS + "milk \"fresh\" bread 7\n\"fresh\" butter 7 -3\n7 -3\n");
    for (String f : new String[] {"text", "csv", "json"}) {
      for (String[] opt : new String[][] {{"-s", "30"}, {"-s", "30", "-R", "aQsS"},
                                          {"-t", "closed", "--abs", "2", "-R", "aSe"}, {"--abs", "1", "-n", "2"}}) {
        if (f.equals("json") && opt[opt.length - 1].contains("e")) continue;
        String[] common = {"-q", "-f", f, opt[0], opt[1], in.toString()};
        String[] more = java.util.Arrays.copyOfRange(opt, 2, opt.length);
        // one thread: the same variant as the tarvo entry, so the same order
        String lib = run(concat(new String[] {"-a", "fpgrowth", "--threads", "1"}, more, common)).out();
        String own = run(concat(new String[] {"-a", "tarvo"}, more, common)).out();
        assertFalse(lib.isEmpty(), f);
        assertEquals(unquote(f, own), unquote(f, lib), f + " " + String.join(" ", opt));
      }
      String[] rules = {"-q", "-f", f, "-t", "rules", "-s", "30", "-c", "50", in.toString()};
      String lib = run(concat(new String[] {"-a", "fpgrowth"}, rules)).out();
      String own = run(concat(new String[] {"-a", "arules"}, rules)).out();
      // an empty body leaves both blanks around it in the library's text lines
      assertEquals(sortedLines(unquote(f, own)),
                   sortedLines(unquote(f, lib.replace(" <-  (", " <- ("))), f + " rules");
    }
    Path out = dir.resolve("lib.txt");
    assertEquals(0, run("-q", "-s", "30", in.toString(), out.toString()).status());
    assertEquals(run("-q", "-s", "30", in.toString()).out(), Files.readString(out));
    Run bad = run("-q", in.toString(), dir.resolve("no/dir/out.txt").toString());
    assertEquals(1, bad.status());
    assertTrue(bad.err().contains("cannot create"), bad.err());
  }

  /** CSV fields unquoted (the library quotes every item field once any
   *  name needs quotes; the arrays path only the fields that need them). */
  static String unquote(String format, String text) {
    if (!format.equals("csv")) return text;
    StringBuilder b = new StringBuilder();
    boolean quoted = false;
    for (int i = 0; i < text.length(); i++) {
      char c = text.charAt(i);
      if (c != '"') b.append(c);
      else if (quoted && i + 1 < text.length() && text.charAt(i + 1) == '"') { b.append('"'); i++; }
      else quoted = !quoted;
    }
    return b.toString();
  }

  static String[] concat(String[]... parts) {
    return java.util.Arrays.stream(parts).flatMap(java.util.Arrays::stream).toArray(String[]::new);
  }

  @Test
  void errorsGiveMessagesAndExitCodes() throws Exception {
    Path bad = file("bad.txt", "a b 1\nc d x\n");
    Path good = file("good.txt", BASKETS);
    Object[][] cases = {
      {new String[] {dir.resolve("missing.txt").toString()}, 1, "missing.txt: no such file"},
      {new String[] {"-w", "last", bad.toString()}, 1, "line 2: invalid weight 'x'"},
      {new String[] {"-s", "120", good.toString()}, 2, "support must be at most 100 percent"},
      {new String[] {"-c", "101", good.toString()}, 2, "confidence must be between 0 and 100"},
      {new String[] {"-m", "3", "-n", "2", good.toString()}, 2, "zmax must be >= zmin"},
      {new String[] {"--frobnicate", good.toString()}, 2, "unknown option --frobnicate"},
      {new String[] {"-t", "sometimes", good.toString()}, 2, "unknown target 'sometimes'"},
      {new String[] {"-s"}, 2, "option -s needs a value"},
      {new String[] {}, 2, "no input file"},
      {new String[] {"-a", "fpgrowth", "--variant", "9", good.toString()}, 2,
       "invalid FP-growth algorithm variant"},
    };
    for (Object[] c : cases) {
      Run r = run((String[]) c[0]);
      assertEquals(c[1], r.status(), String.join(" ", (String[]) c[0]) + ": " + r.err());
      assertTrue(r.err().contains((String) c[2]), r.err());
    }
  }

  @Test
  void helpVersionAndSummary() throws Exception {
    Run help = run("--help");
    assertEquals(0, help.status());
    assertTrue(help.out().startsWith("Usage: tarvo"));
    assertEquals("tarvo " + Main.VERSION + "\n", run("--version").out());
    Run r = run("-s", "60", file("b.txt", BASKETS).toString());
    assertTrue(r.err().matches("(?s)tarvo: 5 item sets in .*\n"), r.err());
  }

  @Test
  void generatedPatternsAreFound() throws Exception {
    Path data = dir.resolve("gen.txt"), patterns = dir.resolve("pat.txt");
    Run g = run("generate", "-T", "3000", "-I", "300", "-P", "4", "--names",
                "--patterns-out", patterns.toString(), data.toString());
    assertEquals(0, g.status(), g.err());
    Map<String, Integer> found = parseText(run("--abs", "60", "-t", "closed", "-q", "-m", "2",
                                                data.toString()).out());
    for (String line : Files.readAllLines(patterns)) {
      Matcher m = Pattern.compile("^(.*) \\((\\d+)\\)$").matcher(line);
      assertTrue(m.find(), line);
      int planted = Integer.parseInt(m.group(2));
      if (planted < 60) continue;
      Integer support = found.get(sorted(m.group(1).split(" ")));
      // a closed superset may absorb it; then some closed set contains it
      if (support == null) {
        String[] items = m.group(1).split(" ");
        boolean covered = found.entrySet().stream().anyMatch(e ->
            java.util.Arrays.asList(e.getKey().split(" ")).containsAll(java.util.List.of(items))
            && e.getValue() >= planted);
        assertTrue(covered, "planted pattern not found: " + line);
      } else {
        assertTrue(support >= planted, line + " found with " + support);
      }
    }
  }
}

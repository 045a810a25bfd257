/* options.h: the command line tools' options, in one place for both the
   native tool (src/tool/tarvo.cpp) and the Java tool (tarvo.cli, whose
   tarvo/cli/Options.java java/gen/options_java.cpp writes from this file at
   build time): the help text of every command, the entries by name, the
   options each entry refuses, and the long names of the short options.
   The names of measures, similarities and surrogate methods come from the
   library's tables (binding/jtables.h).  Header only, for programs. */
#ifndef TARVO_TOOL_OPTIONS_H
#define TARVO_TOOL_OPTIONS_H

#include <string>

#include "binding/jtables.h"
#include "binding/toolrun.h"

namespace tarvo::tool {

/* The entries the tools mine with, in the order the help lists them. */
inline constexpr const char *ENTRY_NAMES[] = {
  "fpgrowth", "arules", "tarvo", "xtarvo", "jim", "accretion", "sam", "relim", "eclat",
  "carpenter", "ista", "apriori", "apriacc",
};

/* The entries whose lines the tools write themselves from the results
   (no file companion in the Java binding); the library writes the lines
   of all others. */
inline constexpr const char *OWN_LINES[] = {"arules", "tarvo", "xtarvo"};

// A name counts as writing files unless OWN_LINES lists it, so an unknown or misspelt name also
// gives true: "arules" gives false, while "fpgrowth" and "nosuch" both give true. The name must
// have been checked against ENTRY_NAMES before the answer means anything.
inline bool writes_files(const std::string &entry) {
  // Compares the characters, because entry is a std::string; with two plain char pointers == would
  // compare addresses.
  for (const char *e : OWN_LINES) if (entry == e) return false;
  return true;
}

/* The options an entry does not use: giving one is a usage error rather
   than silently dropped.  An entry without a row uses all of them. */
struct Refusal {
  // Spelt as in ENTRY_NAMES. Nothing ties the two tables together at compile time, so a row with a
  // misspelt name would simply belong to no entry.
  const char *entry;
  // Unfilled slots are null, and refused() stops at the first null, so a row may hold at most 15
  // options. A sixteenth would still compile but leave no terminator, and the loop would run past
  // the array. The longest row now, tarvo, has 6 + 7 = 13.
  const char *options[16];          /* null-terminated */
};

// Expands to six separate initialisers without a trailing comma. Only jim, accretion and apriacc
// use some of these options, so their rows spell out what they refuse; the other ten entries
// refuse all six and take the list whole.
#define TARVO_JIM_ACCRETION "--similarity", "--min-similarity", "--coeffs", "--max-ext", \
                            "--stat", "--siglvl"
// Adds --threads to the six above, seven in all, for the entries that run without worker threads.
// The rows of eclat and fpgrowth take the shorter list because these two accept --threads. The
// inner macro is expanded where this one is used, so both must stay defined until the table ends.
#define TARVO_NOT_FPGROWTH "--threads", TARVO_JIM_ACCRETION
// Options stand here by their long names only, so a short one has to go through LONG_NAMES before
// it can match: -c is found as --confidence. The help prints the rows and their options in the
// order given here.
inline constexpr Refusal REFUSED[] = {      /* sorted by entry */
  {"accretion", {"--variant", "--target", "--confidence", "--eval", "--threshold", "--agg",
                 "--rule-support", "--similarity", "--min-similarity", "--coeffs",
                 "--threads"}},
  {"apriacc", {"--variant", "--target", "--confidence", "--eval", "--threshold", "--agg",
               "--rule-support", "--similarity", "--min-similarity", "--coeffs", "--max-ext",
               "--threads"}},
  {"apriori", {TARVO_NOT_FPGROWTH}},
  {"arules", {"--variant", "--agg", TARVO_NOT_FPGROWTH}},
  {"carpenter", {"--confidence", "--agg", "--rule-support", TARVO_NOT_FPGROWTH}},
  {"eclat", {TARVO_JIM_ACCRETION}},
  {"fpgrowth", {TARVO_JIM_ACCRETION}},
  {"ista", {"--confidence", "--agg", "--rule-support", TARVO_NOT_FPGROWTH}},
  {"jim", {"--variant", "--confidence", "--agg", "--rule-support", "--max-ext", "--stat",
           "--siglvl", "--threads"}},
  {"relim", {"--confidence", "--agg", "--rule-support", TARVO_NOT_FPGROWTH}},
  {"sam", {"--confidence", "--agg", "--rule-support", TARVO_NOT_FPGROWTH}},
  {"tarvo", {"--variant", "--confidence", "--eval", "--threshold", "--agg", "--rule-support",
             TARVO_NOT_FPGROWTH}},
  {"xtarvo", {"--variant", "--confidence", "--rule-support", TARVO_NOT_FPGROWTH}},
};
#undef TARVO_NOT_FPGROWTH
#undef TARVO_JIM_ACCRETION

/* Short options of the mine command by their long names, so that both
   spellings count alike. */
inline constexpr const char *LONG_NAMES[][2] = {
  {"-a", "--algorithm"}, {"-t", "--target"}, {"-s", "--support"}, {"-c", "--confidence"},
  {"-m", "--zmin"}, {"-n", "--zmax"}, {"-e", "--eval"}, {"-d", "--threshold"},
  {"-R", "--report"}, {"-w", "--weights"}, {"-f", "--format"}, {"-o", "--output"},
  {"-q", "--quiet"},
};

namespace detail {

// Joins one name per table row with ", ". The array is taken by reference so that N is deduced
// from it; a table passed as a pointer would not compile. The callable name picks the text out of
// a row, which lets tables with different row types share the function.
template <class Row, size_t N, class Name>
std::string join(const Row (&rows)[N], Name name) {
  std::string s;
  // The separator goes in front of each name once s holds something, so nothing has to be cut off
  // at the end: a, b, c becomes "a, b, c". An empty name in the first row would leave the second
  // without a separator.
  for (const Row &r : rows) { if (!s.empty()) s += ", "; s += name(r); }
  return s;
}

inline std::string measures() {
  return join(binding::MEASURES, [](const binding::MeasureRow &m) { return m.tool; });
}

// Lists only those measures that java_statistic maps to a number of zero or more, in table order.
// It walks indices instead of using join(), since the test needs the row's position and join()
// hands over only the row.
inline std::string statistics() {
  std::string s;
  for (int i = 0; i < binding::count(binding::MEASURES); i++)
    if (binding::java_statistic(i) >= 0) {
      // Tests the text built so far and not i == 0: if the first rows are skipped, the first name
      // kept must still start without a comma.
      if (!s.empty()) s += ", ";
      s += binding::MEASURES[i].tool;
    }
  return s;
}

// Formats REFUSED for the help of mine, wrapping long rows. Each line is preceded by its newline
// and the last has none after it, so the caller puts the result directly behind a colon and adds
// the final newline itself.
inline std::string refused() {
  std::string b;
  for (const Refusal &r : REFUSED) {
    // The explicit std::string is needed because two char pointers cannot be added.
    std::string line = std::string("  ") + r.entry + ":";
    for (int k = 0; r.options[k]; k++) {
      std::string o = r.options[k];
      // The space added below is not counted, so a line can reach 78 characters. For apriori the
      // text is 76 long after --stat; --siglvl would make 76 + 8 = 84, so the line is flushed and
      // a new one begins. Its three spaces and the separating space indent continued options by
      // four.
      if (line.size() + o.size() > 77) { b += "\n" + line; line = "   "; }
      line += " " + o;
    }
    // Writes the piece still held in line; without it the end of each row would be lost.
    b += "\n" + line;
  }
  // This refusal depends on the target and not on the entry, so no row of REFUSED can express it
  // and it stands here as fixed text.
  return b + "\n  every entry: --confidence and --rule-support without rules";
}

// Option text shared by spectrum_help() and significant_help(), so it must hold for both commands;
// where they differ, as in the default target, the text names both cases. It ends with a newline
// so that each caller can append its own options. The defaults are plain words here and must be
// changed together with the values the commands use.
inline std::string spectrum_options() {
  std::string methods = join(binding::SURROGATES,
                             [](const binding::SurrogateRow &r) { return r.tool; });
  // Adjacent literals merge at compile time into one char pointer; the + works because methods is
  // a std::string.
  return
    "  -t, --target T          frequent, closed or maximal (default frequent;\n"
    "                          significant: closed)\n"
    "  -s, --support S         minimum support in percent, negative: absolute\n"
    "                          (default 10)\n"
    "      --abs N             minimum support as an absolute number\n"
    "  -m, --zmin N            minimum number of items (default 2)\n"
    "  -n, --zmax N            maximum number of items (default: no limit)\n"
    "      --surrogates N      number of surrogate data sets (default 1000)\n"
    "      --method M          " + methods + " (default swap)\n"
    "      --threads N         worker threads, 0 = one per processor (default 0)\n"
    "      --seed S            seed of the random numbers (default 1)\n"
    "      --estimate          estimate the spectrum of random surrogates instead\n"
    "                          of mining them (target frequent only)\n"
    "      --samples N         sampled item sets per size for --estimate (default 1000)\n"
    "      --factor X          dispersion of the item probabilities for --estimate:\n"
    "                          1 as observed, 0 all items equally likely (default 1)\n"
    "  -w, --weights first|last  the column of each line holding its integer weight\n";
}

}  // namespace detail

/* The help texts of the commands. */
inline std::string mine_help() {
  // Built from ENTRY_NAMES, so an entry added there shows up under --algorithm by itself. The
  // notes on variants, threads and single entries further down are fixed text and have to be
  // edited by hand.
  std::string entries;
  for (const char *e : ENTRY_NAMES) { if (!entries.empty()) entries += ", "; entries += e; }
  std::string sims = detail::join(binding::SIMILARITIES,
                                  [](const binding::SimilarityRow &r) { return r.tool; });
  // Names and TR_SMALL come from the tables and the constant, the rest is literal text. An option
  // renamed here needs the same change in REFUSED and LONG_NAMES, which hold their own copies of
  // the spelling.
  return
    "Usage: tarvo [mine] [OPTIONS] INPUT [OUTPUT]\n"
    "Mines the transactions in INPUT ('-' for standard input) and writes the item\n"
    "sets or rules to OUTPUT (default: standard output).\n"
    "INPUT has one transaction per line, items separated by white space or commas;\n"
    "integer items are used as they are, other words are item names.\n"
    "\n"
    "  -a, --algorithm NAME    entry to mine with: " + entries + " (default fpgrowth)\n"
    "      --variant N         algorithm variant of the entry (default 0: automatic)\n"
    "                          eclat: 1 basic, 2 transaction lists, 3 bit vectors,\n"
    "                          4 table, 5 simple, 6 ranges, 7 occurrence deliver,\n"
    "                          8 difference sets\n"
    "                          carpenter: 1 table, 2 transaction lists;\n"
    "                          ista: 1 prefix tree, 2 pattern tree\n"
    "                          (carpenter and ista mine closed or maximal sets:\n"
    "                          the targets frequent and closed give closed sets)\n"
    "  -t, --target T          frequent, closed, maximal, generators or rules\n"
    "                          (or s, c, m, g, r; default frequent)\n"
    "  -s, --support S         minimum support in percent of the total weight,\n"
    "                          negative: absolute (default 10); for rules the\n"
    "                          support of the body (the whole rule's support\n"
    "                          may be lower and is printed)\n"
    "      --abs N             minimum support as an absolute number\n"
    "  -c, --confidence C      minimum confidence of rules in percent (default 80)\n"
    "  -m, --zmin N            minimum number of items (default 1)\n"
    "  -n, --zmax N            maximum number of items (default: no limit)\n"
    "  -e, --eval M            evaluation measure, a name or number: " + detail::measures() + "\n"
    "  -d, --threshold T       threshold of the evaluation measure in percent (default 10)\n"
    "      --agg N             aggregation of the evaluation: 0 last item as head,\n"
    "                          1 minimum, 2 maximum, 3 average (default 0)\n"
    "      --rule-support body|both  the support -s bounds for rules: the body's\n"
    "                          (default) or that of body and head together\n"
    "      --threads N         threads of fpgrowth and eclat, 0 = one per processor\n"
    "                          (one for fewer than " + std::to_string(TR_SMALL) + " items in all; default 0);\n"
    "                          with more than one the lines' order depends on the threads\n"
    "  -R, --report CHARS      report columns as library format characters (e.g. aS)\n"
    "      --similarity NAME   jim: cover similarity, a name or number: " + sims + "\n"
    "                          (default jaccard)\n"
    "      --min-similarity P  jim: minimum similarity in percent (default 10)\n"
    "      --coeffs a,b,...    jim: coefficients of --similarity generic (up to 8)\n"
    "      --stat NAME         statistic of apriacc and accretion: " + detail::statistics() + "\n"
    "                          (default chi2pval)\n"
    "      --siglvl P          significance level in percent (default 1)\n"
    "      --max-ext N         accretion: extensions tried per set, negative: no limit\n"
    "                          (default 2)\n"
    "  -w, --weights first|last  the column of each line holding its integer weight\n"
    "  -f, --format F          text (default), csv or json (JSON lines)\n"
    "  -o, --output FILE       write to FILE (same as the OUTPUT operand)\n"
    "  -q, --quiet             no summary and no progress on standard error\n"
    "Fault-tolerant mining (-a sam or -a relim): a transaction lacking items of a set\n"
    "counts with the t-norm of their insertion penalties; a set needs the minimum\n"
    "support exactly and the minimum weighted support with insertions.\n"
    "      --insert-penalty P  penalty of inserting any item (0 to 1; default 0)\n"
    "      --penalties FILE    lines 'ITEM PENALTY': penalties of single items\n"
    "      --tnorm NAME        min, nilp, prod, luka or hama (default min)\n"
    "      --min-weighted S    minimum weighted support in percent, negative:\n"
    "                          absolute (default: the minimum support)\n"
    "      --insert-limit F    smallest penalty factor that still counts (0 to 1;\n"
    "                          default 0: no limit)\n"
    "  -h, --help              show this help\n"
    "  -V, --version           show the version\n"
    "\n"
    "INPUT may be compressed with gzip. Item names are bytes: they are written\n"
    "back exactly as read.\n"
    "\n"
    "Options an entry does not use are refused:" + detail::refused() + "\n"
    "Exit status: 0 done, 1 input or mining failed, 2 usage error, 130 interrupted\n"
    "(SIGINT); an interrupted or failed run removes the output file it began.\n"
    "\n"
    "Output (text): item sets as 'a b c (support)', rules as\n"
    "'head <- body (support, confidence, lift)', with absolute supports and the\n"
    "confidence in percent; with --report the columns given there.\n"
    "\n"
    "Other commands (each with --help): generate (synthetic data), spectrum\n"
    "(pattern spectrum of surrogate data, text/CSV and SVG), significant (item\n"
    "sets the surrogate data rarely reach).\n";
}

// The capital short options belong to this command alone and are absent from LONG_NAMES, which
// serves mine: -S is the seed here, while -s is the support there.
inline std::string generate_help() {
  return
    "Usage: tarvo generate [OPTIONS] [OUTPUT]\n"
    "Writes a synthetic market-basket data set (one transaction per line) to\n"
    "OUTPUT or standard output: items of Zipf-like popularity plus planted patterns.\n"
    "\n"
    "  -T, --transactions N     number of transactions (default 10000)\n"
    "  -I, --items N            number of distinct items (default 500)\n"
    "  -L, --avg-length X       mean number of noise items per transaction (default 8)\n"
    "      --skew X             Zipf exponent of item popularity, 0 = uniform (default 1)\n"
    "  -P, --patterns N         number of planted patterns (default 20)\n"
    "      --pattern-length N   mean size of a planted pattern (default 4)\n"
    "      --pattern-share X    share of transactions carrying a pattern (default 0.5)\n"
    "  -S, --seed N             random seed (default 1)\n"
    "      --names              product-like item names instead of integers\n"
    "      --max-weight N       append a weight column with weights 1..N\n"
    "      --patterns-out FILE  write the planted patterns with their counts\n"
    "  -o, --output FILE        write to FILE (same as the OUTPUT operand)\n"
    "  -h, --help               show this help\n";
}

inline std::string spectrum_help() {
  // An example of the averaging: 400 item sets of size 3 and support 25 found over 1000 surrogates
  // give the line "3 25 0.4". Unlike mine, --format has no json here.
  return
    "Usage: tarvo spectrum [OPTIONS] INPUT [OUTPUT]\n"
    "Mines surrogate data sets of the transactions in INPUT (they keep the\n"
    "transaction sizes and item frequencies and lose the associations) and writes\n"
    "their pattern spectrum: for every signature (size, support) the average\n"
    "number of item sets per surrogate data set, one 'size support frequency'\n"
    "line each (CSV with a header line with --format csv).\n"
    "\n" + detail::spectrum_options() +
    "  -f, --format F          text (default) or csv\n"
    "      --svg FILE          also draw the spectrum as an SVG heat map\n"
    "  -o, --output FILE       write to FILE (same as the OUTPUT operand)\n"
    "  -h, --help              show this help\n";
}

inline std::string significant_help() {
  // An example of the tail: if sets of size 3 average 0.04 at support 20, 0.02 at 21 and none
  // above, a set with support 21 has tail 0.02 and is kept at the default 0.05, while one with
  // support 20 has 0.04 + 0.02 = 0.06 and is dropped. The bound is strict, so a tail equal to
  // ALPHA is dropped too.
  return
    "Usage: tarvo significant [OPTIONS] INPUT [OUTPUT]\n"
    "Mines the transactions in INPUT (closed item sets by default) and keeps the\n"
    "sets that are unlikely to be chance: a set of size z and support s is kept\n"
    "when the surrogate data sets hold on average fewer than ALPHA item sets of\n"
    "size z with support s or more (the spectrum's tail from s on, 0 where the\n"
    "surrogates never reach s).  Output: 'a b c (support) [tail frequency]'.\n"
    "\n" + detail::spectrum_options() +
    "      --alpha X           threshold of the tail frequency (default 0.05)\n"
    "  -o, --output FILE       write to FILE (same as the OUTPUT operand)\n"
    "  -h, --help              show this help\n";
}

}  // namespace tarvo::tool

#endif

/* jtables_java.cpp: writes tarvo/cli/Tables.java, the command line tool's
   names from the library's constant tables (src/binding/jtables.h), at
   build time, so that the tool's measure and column names exist once.
   Usage: jtables_java OUTPUT */
#include <cstdio>

#include "binding/jtables.h"

using namespace tarvo::binding;

namespace {

// Writes s as a Java string literal, or the bare word null for a null pointer, so that a missing
// name becomes a null array element and not an empty string. Quotes and backslashes get a
// backslash in front; any other character is copied as it is, so names must not contain line
// breaks.
void str(FILE *f, const char *s)
{
  if (!s) { std::fputs("null", f); return; }
  std::fputc('"', f);
  for (; *s; s++) {
    if (*s == '"' || *s == '\\') std::fputc('\\', f);
    std::fputc(*s, f);
  }
  std::fputc('"', f);
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 2) { std::fprintf(stderr, "usage: jtables_java OUTPUT\n"); return 2; }
  FILE *f = std::fopen(argv[1], "w");
  if (!f) { std::perror(argv[1]); return 1; }
  std::fputs("// Generated at build time from src/binding/jtables.h by java/gen/jtables_java.cpp.\n"
             "package tarvo.cli;\n\n"
             "/** The tool's names from the library's constant tables. */\n"
             "final class Tables {\n"
             "  private Tables() {}\n\n"
             "  /** Measure names: element i is the library's Java measure index i. */\n"
             "  static final String[] MEASURES = {", f);
  for (const MeasureRow &m : MEASURES) {
    // The address test finds the first row without a counter. It needs m to be a reference into
    // the table: the address of a copy would never match, and the list would open with a comma.
    std::fputs(&m == MEASURES ? "\n    " : ", ", f);
    str(f, m.tool);
  }
  std::fputs("\n  };\n\n"
             "  /** The Java measure indices of the statistics of apriacc. */\n"
             "  static final int[] STATISTICS = {", f);
  // n counts the indices written, not the rows visited, so skipped rows leave no stray comma: if
  // only rows 2 and 5 qualify, the output is {2, 5}.
  for (int i = 0, n = 0; i < count(MEASURES); i++)
    if (java_statistic(i) >= 0) std::fprintf(f, n++ ? ", %d" : "%d", i);
  std::fputs("};\n\n"
             "  /** The report characters of result columns. */\n"
             "  static final String LETTERS = \"", f);
  // Position k in this string belongs to element k of both name arrays, so the filter here and the
  // one in the loop below must stay the same.
  for (const LetterRow &l : LETTERS)
    if (l.set_kind != COL_SPECTRUM) std::fputc(l.c, f);
  std::fputs("\";\n\n"
             "  /** Column names of LETTERS for item sets and for rules (null: the character). */\n", f);
  for (int rules = 0; rules <= 1; rules++) {
    std::fputs(rules ? "  static final String[] RULE_NAMES = {" : "  static final String[] SET_NAMES = {", f);
    // A flag replaces the address test here, because the first row may be one that is skipped.
    bool first = true;
    for (const LetterRow &l : LETTERS) {
      if (l.set_kind == COL_SPECTRUM) continue;
      std::fputs(first ? "\n    " : ", ", f);
      first = false;
      str(f, rules ? l.rule_name : l.set_name);
    }
    std::fputs("\n  };\n", f);
  }
  std::fputs("\n  /** Surrogate method names: element i is the library's surrogate code i. */\n"
             "  static final String[] SURROGATES = {", f);
  for (const SurrogateRow &r : SURROGATES) {
    std::fputs(&r == SURROGATES ? "\n    " : ", ", f);
    str(f, r.tool);
  }
  std::fputs("\n  };\n\n"
             "  /** Cover similarity names of jim: element i is the library's code i. */\n"
             "  static final String[] SIMILARITIES = {", f);
  for (const SimilarityRow &r : SIMILARITIES) {
    std::fputs(&r == SIMILARITIES ? "\n    " : ", ", f);
    str(f, r.tool);
  }
  std::fputs("\n  };\n}\n", f);
  // Closing flushes the buffered text, so a write error may show up only now and has to reach the
  // exit status.
  return std::fclose(f) == 0 ? 0 : 1;
}

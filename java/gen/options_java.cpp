/* options_java.cpp: writes tarvo/cli/Options.java, the Java tool's help
   texts and option tables, from src/tool/options.h at build time, so that
   the Java tool and the native one cannot differ in them.
   Usage: options_java OUTPUT */
#include <cstdio>
#include <string>

#include "tool/options.h"

using namespace tarvo::tool;

namespace {

// Writes s as a Java string expression. A line break becomes an escaped \n, then the literal is
// closed and a new one is joined with a plus on the next line, so the generated source keeps the
// layout of the text. A text that ends in a line break therefore ends with an empty literal, which
// is still valid Java.
void str(FILE *f, const std::string &s)
{
  std::fputc('"', f);
  for (char c : s) {
    if (c == '"' || c == '\\') std::fputc('\\', f);
    if (c == '\n') { std::fputs("\\n\"\n      + \"", f); continue; }
    std::fputc(c, f);
  }
  std::fputc('"', f);
}

// The name goes out unquoted and must be a valid Java identifier.
void text(FILE *f, const char *name, const std::string &s)
{
  std::fprintf(f, "  static final String %s =\n      ", name);
  str(f, s);
  std::fputs(";\n\n", f);
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 2) { std::fprintf(stderr, "usage: options_java OUTPUT\n"); return 2; }
  FILE *f = std::fopen(argv[1], "w");
  if (!f) { std::perror(argv[1]); return 1; }
  std::fputs("// Generated at build time from src/tool/options.h by java/gen/options_java.cpp.\n"
             "package tarvo.cli;\n\n"
             "/** The tool's help texts and option tables, shared with the native tool. */\n"
             "final class Options {\n"
             "  private Options() {}\n\n", f);
  text(f, "MINE_HELP", mine_help());
  text(f, "GENERATE_HELP", generate_help());
  text(f, "SPECTRUM_HELP", spectrum_help());
  text(f, "SIGNIFICANT_HELP", significant_help());
  std::fputs("  /** The entries, in the order of the help. */\n"
             "  static final String[] ENTRIES = {", f);
  // This compares pointers, not characters. Equal literals may share one address, so a repeat of
  // the first name could lose its comma; the names must be distinct.
  for (const char *e : ENTRY_NAMES) { std::fputs(e == ENTRY_NAMES[0] ? "\n    " : ", ", f); str(f, e); }
  std::fputs("\n  };\n\n"
             "  /** The entries whose lines the tool writes itself from the results. */\n"
             "  static final String[] OWN_LINES = {", f);
  for (const char *e : OWN_LINES) { std::fputs(e == OWN_LINES[0] ? "\n    " : ", ", f); str(f, e); }
  // The generated method returns true for every name absent from OWN_LINES, unknown ones included.
  std::fputs("\n  };\n\n"
             "  /** @return whether the library writes the lines of the entry */\n"
             "  static boolean writesFiles(String entry) {\n"
             "    for (String e : OWN_LINES) if (e.equals(entry)) return false;\n"
             "    return true;\n"
             "  }\n\n"
             "  /** Per entry (first element) the options it refuses. */\n"
             "  static final String[][] REFUSED = {\n", f);
  for (const Refusal &r : REFUSED) {
    std::fputs("    {", f);
    str(f, r.entry);
    // A null pointer ends the options of an entry, so rows differ in length; an entry without
    // options yields a row holding just its name.
    for (int k = 0; r.options[k]; k++) { std::fputs(", ", f); str(f, r.options[k]); }
    std::fputs("},\n", f);
  }
  std::fputs("  };\n\n"
             "  /** Short options of the mine command and their long names. */\n"
             "  static final String[][] LONG_NAMES = {\n", f);
  // Both elements are converted to std::string on the way into str, so neither may be null.
  for (const auto &p : LONG_NAMES) {
    std::fputs("    {", f); str(f, p[0]); std::fputs(", ", f); str(f, p[1]); std::fputs("},\n", f);
  }
  std::fputs("  };\n}\n", f);
  // The result of closing decides the exit status, since buffered output may fail only when it is
  // flushed.
  return std::fclose(f) == 0 ? 0 : 1;
}

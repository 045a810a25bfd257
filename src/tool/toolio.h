/* toolio.h: the native tool's input and output: the transaction file with
   the tool's error messages, penalty files, the line formats that the
   library's file output writes for each output format, the output file of
   a run (removed when the run fails), and the tool's number texts, which
   follow the Java tool's (Java's rounding of decimal digits). */
#ifndef TARVO_TOOL_TOOLIO_H
#define TARVO_TOOL_TOOLIO_H

#include <string>
#include <unordered_map>
#include <vector>

#include "binding/toolrun.h"
#include "data/tfile.h"

namespace tarvo::tool {

constexpr int ST_OK = 0, ST_FAIL = 1, ST_USAGE = 2, ST_INTR = 130;
enum { FMT_TEXT, FMT_CSV, FMT_JSON };

/* "text", "csv", "json" or "jsonl" (json only where allowed) */
int format_of(const std::string &v, bool json);

/* A transaction file as the tools read it. */
class Input {
 public:
  /* threads > 1: read on that many threads, 0: one per processor */
  Input(const std::string &path, int wgtcol, int threads = 1);
  ~Input() { tf_delete(f_); }
  Input(const Input &) = delete;
  Input &operator=(const Input &) = delete;
  bool ok() const { return f_ != nullptr; }
  /* prints the reading error and returns the exit status */
  int fail() const;
  const TaFile *get() const { return f_; }
  TaFile *get() { return f_; }
  /* the value of a token as written in the file, false for a name the
     file does not hold */
  bool value(const std::string &token, int *v) const;
  /* the text of an item value: its name or the decimal value */
  std::string name(int item) const;
 private:
  std::string path_;
  TaFile *f_;
  TfError err_;
  mutable std::unordered_map<std::string, int> ids_;
};

/* Reads a penalty file ("ITEM PENALTY" lines): 0, or the exit status
   after the message. */
int read_penalties(const std::string &file, const Input &data, std::vector<int> *items,
                   std::vector<double> *pens);

/* The library's line formats for a format and report columns; ok() is
   false when the columns need the values themselves (letters without a
   line format, or evaluations in JSON, which may be NaN). */
class LineFormats {
 public:
  LineFormats(int format, bool rules, const std::string &report, const Input &data,
              bool entry_writes = true);
  bool ok() const { return ok_; }
  TrOutput output(const char *path) const;
 private:
  bool ok_ = false;
  std::string title_, header_, sep_, imp_, info_;
  bool has_title_ = false;
  std::vector<std::string> names_;
  std::vector<const char *> ptrs_;
  int first_ = 0;
};

/* The column names of report characters. */
std::vector<std::string> column_names(const std::string &report, bool rules);

/* Mines with the sets' values and writes them as the Java writer does
   (the report characters that have no line format): the number of sets or
   rules, or -1 with err filled in. */
long long mine_columns(const Input &data, const TrRequest &r, const std::string &report,
                       int format, const std::string &output, TrError *err);

/* The output file of a run: removed when the run fails or is
   interrupted, once the run has begun writing it ("-": none). */
class PartialOutput {
 public:
  explicit PartialOutput(const std::string &output) : file_(output == "-" ? "" : output) {}
  void begin();
  void remove();
  /* refused arguments: remove only a file the run created */
  void refused() { if (!existed_) remove(); }
 private:
  std::string file_;
  bool begun_ = false, existed_ = false;
};

/* whether output names input (also through other paths) */
bool same_file(const std::string &input, const std::string &output);

/* Java's texts of doubles: Output.number (whole numbers as integers, else
   %.6g without trailing zeros; NaN and infinities as Double.toString or,
   in JSON, null), SpectrumCommand.number (six significant digits, half up,
   plain) and String.format's %.Nf. */
std::string java_number(double d, bool json);
std::string java_plain6(double d);
std::string java_fixed(double d, int decimals);

/* Java's description of a file that cannot be opened or written, from
   errno: "FILE: no such file", "FILE: permission denied", ... */
std::string describe(const std::string &file);

/* writes a file or standard output ("-" or empty) */
bool write_all(const std::string &path, const std::string &text);

int generate(int argc, char **argv);
int spectrum(int argc, char **argv, bool significant);

}  // namespace tarvo::tool

#endif

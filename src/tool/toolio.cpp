/* toolio.cpp: input, output and number texts of the native tool
   (toolio.h). */
#include "tool/toolio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "binding/jtables.h"
#include "data/tract.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "tool/args.h"

namespace tarvo::tool {

// Carries data into and out of the tool. Input wraps the library's reader and translates between
// item names and numbers. Results leave in one of two ways: LineFormats builds templates that the
// library fills in while it writes the file itself, and when a report cannot be put that way,
// mine_columns collects the values and lets Writer build each line here. Both take their headings
// from column_names, so these agree. PartialOutput cleans up an unfinished file after a failure,
// and the number functions work on a string of decimal digits with a separate exponent.
int format_of(const std::string &v, bool json) {
  std::string s = lower(v);
  if (s == "text") return FMT_TEXT;
  if (s == "csv") return FMT_CSV;
  if (json && (s == "json" || s == "jsonl")) return FMT_JSON;
  throw Usage{"unknown format '" + (json ? v : s) + "'"};
}

/* ---- input ----------------------------------------------------------- */

Input::Input(const std::string &path, int wgtcol, int threads) : path_(path), err_{} {
  if (threads <= 0) threads = fpg_cores();
  f_ = tf_readx(path == "-" ? nullptr : path.c_str(), wgtcol, threads, &err_);
}

int Input::fail() const {
  std::fflush(stdout);
  std::fprintf(stderr, "tarvo: %s: %s\n", path_.c_str(), err_.msg);
  return ST_FAIL;
}

// An integer stands for itself and is not checked against the data. Other text, including integers
// outside the accepted range, is looked up among the names and gives false if it is not there.
bool Input::value(const std::string &token, int *v) const {
  size_t n = token.size(), i = (n > 0 && token[0] == '-') ? 1 : 0;
  bool digits = i < n && n - i <= 10;
  for (size_t k = i; digits && k < n; k++) digits = token[k] >= '0' && token[k] <= '9';
  if (digits) {
    long long x = std::strtoll(token.c_str(), nullptr, 10);
    if (x >= INT_MIN + 1LL && x <= INT_MAX) { *v = (int)x; return true; }
  }
  // The name table is built at the first token that needs it and then reused, so a file with
  // integers only never pays for it.
  if (ids_.empty())
    for (int k = 0, m = tf_namecnt(f_); k < m; k++) {
      size_t len;
      const char *p = tf_name(f_, tf_first(f_) + k, &len);
      ids_.emplace(std::string(p, len), tf_first(f_) + k);
    }
  auto it = ids_.find(token);
  if (it == ids_.end()) return false;
  *v = it->second;
  return true;
}

// An item for which the data has no name is shown as its number.
std::string Input::name(int item) const {
  size_t len;
  const char *p = tf_name(f_, item, &len);
  return p ? std::string(p, len) : std::to_string(item);
}

// Reads errno, so it has to be called before another library call can change it.
std::string describe(const std::string &file) {
  if (errno == ENOENT || errno == ENOTDIR) return file + ": no such file";
  if (errno == EACCES) return file + ": permission denied";
  return file + ": " + std::strerror(errno);
}

namespace {

// Appends to text and gives false also for a read error midway, when text holds the part read so
// far. Standard input is left open.
bool read_bytes(const std::string &file, std::string *text) {
  FILE *f = (file == "-") ? stdin : std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  bool ok = !std::ferror(f);
  if (f != stdin) std::fclose(f);
  return ok;
}

}  // namespace

int read_penalties(const std::string &file, const Input &data, std::vector<int> *items,
                   std::vector<double> *pens) {
  std::string text;
  errno = 0;
  if (!read_bytes(file, &text)) {
    std::fprintf(stderr, "tarvo: %s\n", describe(file).c_str());
    return ST_FAIL;
  }
  long line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {        /* lines end at \n, \r or \r\n */
    size_t e = text.find_first_of("\r\n", pos);
    std::string line = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    // Steps over \r\n as one line end: if the \r is found at 5, pos becomes 7. Otherwise the \n
    // would count as an empty line and line_no would run ahead.
    pos = (e == std::string::npos) ? text.size()
        : (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? e + 2 : e + 1;
    line_no++;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> f;      /* split at runs of white space and commas */
    size_t a = 0;
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\x0b'
                                || c == '\f' || c == '\r' || c == ','; };
    // A run of separators counts as one, so "a , 0.5" gives two fields. A comma at the very start
    // leaves an empty first field, so ",a 0.5" has three and is refused below.
    while (a <= t.size()) {
      size_t b = a;
      while (b < t.size() && !sep(t[b])) b++;
      f.push_back(t.substr(a, b - a));
      while (b < t.size() && sep(t[b])) b++;
      if (b >= t.size()) break;
      a = b;
    }
    while (!f.empty() && f.back().empty()) f.pop_back();
    double p;
    if (f.size() != 2 || !parse_double(f[1], &p)) {
      std::fprintf(stderr, "tarvo: %s:%ld: expected 'ITEM PENALTY'\n", file.c_str(), line_no);
      return ST_USAGE;
    }
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(p >= 0 && p <= 1)) {
      std::fprintf(stderr, "tarvo: %s:%ld: penalty must be 0 to 1\n", file.c_str(), line_no);
      return ST_USAGE;
    }
    int v;
    // An item unknown to the data is skipped without a message, but only after its line has passed
    // the checks above.
    if (!data.value(f[0], &v)) continue;
    items->push_back(v);
    pens->push_back(p);
  }
  return 0;
}

/* ---- line formats ------------------------------------------------------ */

namespace {

// Quotes a field only when it holds a comma, a quote or a newline, and doubles the quotes inside:
// a"b becomes "a""b".
std::string csv_field(const std::string &s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) { if (c == '"') r += '"'; r += c; }
  return r + "\"";
}

std::string json_escape(const std::string &s) {
  std::string b;
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') { b += '\\'; b += (char)c; }
    else if (c < 0x20) { char u[8]; std::snprintf(u, sizeof u, "\\u%04x", c); b += u; }
    else b += (char)c;
  }
  return b;
}

}  // namespace

std::vector<std::string> column_names(const std::string &report, bool rules) {
  std::vector<std::string> names;
  for (char c : report) {
    const binding::LetterRow &l = binding::letter(c & 0xff);
    const char *n = (l.c == c && l.set_kind != binding::COL_SPECTRUM)
                  ? (rules ? l.rule_name : l.set_name) : nullptr;
    names.push_back(n ? n : std::string(1, c));
  }
  return names;
}

LineFormats::LineFormats(int format, bool rules, const std::string &report, const Input &data,
                         bool entry_writes) {
  // Each early return leaves ok_ false, which sends mine_run to mine_columns. Past the loop, the
  // templates can express the whole report.
  if (!entry_writes) return;
  const char *letters = rules ? "abhQsSxXyYcClLeE" : "aQsSeEpP";
  for (char c : report) {
    if (!c || !std::strchr(letters, c)) return;
    // In JSON these letters are left to Writer, whose java_number prints null for a value that is
    // not finite.
    if (format == FMT_JSON && std::strchr("eEpP", c)) return;
  }
  ok_ = true;
  std::vector<std::string> columns = column_names(report, rules);
  const TaFile *f = data.get();
  int k = tf_namecnt(f);
  first_ = tf_first(f);
  bool quote = false;
  for (int i = 0; i < k; i++) {
    names_.push_back(data.name(first_ + i));
    // One name that needs quoting switches quoting on for every line, since the quotes are part of
    // the fixed templates and cannot depend on the names in a line.
    if (format == FMT_CSV) quote |= csv_field(names_.back()) != names_.back();
  }
  switch (format) {
    case FMT_TEXT:
      header_ = ""; sep_ = " "; imp_ = " <- ";
      for (size_t i = 0; i < report.size(); i++) { info_ += i == 0 ? " (" : ", "; info_ += '%'; info_ += report[i]; }
      if (!report.empty()) info_ += ')';
      break;
    case FMT_CSV:
      // With quoting on, header_ holds the opening quote and info_ the closing one, and for rules
      // imp_ ends the head field and opens the body field. Head a, body b c and report a then give
      // "a","b c",%a with the value in place of %a.
      header_ = quote ? "\"" : ""; sep_ = " "; imp_ = quote ? "\",\"" : ",";
      if (quote) info_ += '"';
      for (char c : report) { info_ += ",%"; info_ += c; }
      title_ = rules ? "head,body" : "items";
      for (const std::string &c : columns) title_ += "," + c;
      title_ += "\n";
      has_title_ = true;
      break;
    default:
      header_ = rules ? "{\"head\":" : "{\"items\":["; sep_ = ","; imp_ = ",\"body\":[";
      info_ = "]";
      for (size_t i = 0; i < report.size(); i++) {
        std::string col;
        // A percent sign in a column name is doubled, since info_ is a template in which %
        // introduces a value.
        for (char c : json_escape(columns[i])) { col += c; if (c == '%') col += '%'; }
        info_ += ",\"" + col + "\":%" + report[i];
      }
      info_ += '}';
      break;
  }
  for (std::string &n : names_) {
    if (format == FMT_JSON) n = "\"" + json_escape(n) + "\"";
    else if (quote) { std::string q; for (char c : n) { if (c == '"') q += '"'; q += c; } n = q; }
  }
  // Taken last, when names_ no longer changes: a later change to a string could leave its pointer
  // dangling.
  for (const std::string &n : names_) ptrs_.push_back(n.c_str());
}

// The result borrows the strings of this object and path, so both must stay alive until the mining
// is over.
TrOutput LineFormats::output(const char *path) const {
  return TrOutput{path, has_title_ ? title_.c_str() : nullptr, header_.c_str(), sep_.c_str(),
                  imp_.c_str(), info_.c_str(), ptrs_.empty() ? nullptr : ptrs_.data(), first_,
                  (int)ptrs_.size()};
}

/* ---- the Java writer's lines ---------------------------------------------- */

namespace {

struct Writer {
  const Input *data;
  int format;
  bool rules;
  std::vector<std::string> columns;
  std::vector<bool> ints;
  FILE *out;
  std::string line;

  void item(int v) {
    if (format == FMT_JSON) {
      size_t len;
      if (tf_name(data->get(), v, &len)) line += "\"" + json_escape(data->name(v)) + "\"";
      else line += std::to_string(v);
    } else {
      line += data->name(v);
    }
  }
  void number(size_t k, double v) {
    line += ints[k] ? std::to_string((int)v) : java_number(v, format == FMT_JSON);
  }
  // head is used for rules only. The result is 0, or 1 after a short write.
  int write(const int *items, int n, int head, const double *values) {
    line.clear();
    size_t nc = columns.size();
    if (format == FMT_TEXT) {
      if (rules) {
        item(head); line += " <-";
        for (int k = 0; k < n; k++) { line += ' '; item(items[k]); }
      } else {
        for (int k = 0; k < n; k++) { if (k > 0) line += ' '; item(items[k]); }
      }
      if (nc > 0) {
        line += line.empty() ? "(" : " (";
        for (size_t k = 0; k < nc; k++) { if (k > 0) line += ", "; number(k, values[k]); }
        line += ')';
      }
    } else if (format == FMT_CSV) {
      if (rules) { line += csv_field(data->name(head)); line += ','; }
      // The items form a single CSV field, so they are joined before quoting: the names a,b and c
      // give "a,b c".
      std::string set;
      for (int k = 0; k < n; k++) { if (k > 0) set += ' '; set += data->name(items[k]); }
      line += csv_field(set);
      for (size_t k = 0; k < nc; k++) { line += ','; number(k, values[k]); }
    } else {
      line += '{';
      if (rules) { line += "\"head\":"; item(head); line += ",\"body\":["; }
      else line += "\"items\":[";
      for (int k = 0; k < n; k++) { if (k > 0) line += ','; item(items[k]); }
      line += ']';
      for (size_t k = 0; k < nc; k++) {
        line += ",\"" + json_escape(columns[k]) + "\":";
        number(k, values[k]);
      }
      line += '}';
    }
    line += '\n';
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() ? 0 : 1;
  }
};

int write_line(void *w, const int *items, int n, int head, const double *values) {
  return static_cast<Writer *>(w)->write(items, n, head, values);
}

}  // namespace

namespace {

/* the sets' signatures (size, support) and their counts, for the reports
   that ask for the pattern spectrum of the result */
int count_cell(void *m, const int *, int n, int head, const double *v) {
  // INT_MIN as head means that there is none. A rule counts its head as an item, so a body of 2
  // falls into size 3.
  auto *cells = static_cast<std::map<std::pair<int, int>, long long> *>(m);
  (*cells)[{n + (head != INT_MIN ? 1 : 0), (int)v[0]}]++;
  return 0;
}

}  // namespace

long long mine_columns(const Input &data, const TrRequest &r, const std::string &report,
                       int format, const std::string &output, TrError *err) {
  bool rules = r.target == TARGET_RULES || std::string(r.entry) == "arules";
  if (!report.empty() && std::strchr("#|-=", report[0])) {
    std::map<std::pair<int, int>, long long> cells;
    long long n = tr_collect(data.get(), &r, "a", count_cell, &cells, err);
    if (n < 0) return -1;
    std::string text = format == FMT_CSV ? "size,support,count\n" : "";
    for (const auto &[cell, count] : cells) {
      std::string z = std::to_string(cell.first), s = std::to_string(cell.second),
                  c = std::to_string(count);
      if (format == FMT_JSON) text += "{\"size\":" + z + ",\"support\":" + s + ",\"count\":" + c + "}\n";
      else if (format == FMT_CSV) text += z + "," + s + "," + c + "\n";
      else text += z + " " + s + " " + c + "\n";
    }
    if (!write_all(output, text)) {
      err->code = TR_EIO;
      std::snprintf(err->msg, sizeof err->msg, "%s", describe(output).c_str());
      return -1;
    }
    // The number returned here is that of the distinct cells, not of the sets mined.
    return (long long)cells.size();
  }
  Writer w{&data, format, rules, column_names(report, rules), {}, stdout, {}};
  for (char c : report) {
    const binding::LetterRow &l = binding::letter(c & 0xff);
    w.ints.push_back((rules ? l.rule_kind : l.set_kind) == binding::COL_INT);
  }
  /* the values first (a refused setting leaves the file alone), then the file */
  std::string path = (output == "-") ? "" : output;
  FILE *tmp = std::tmpfile();
  if (!tmp) { err->code = TR_EIO; std::snprintf(err->msg, sizeof err->msg, "%s", std::strerror(errno)); return -1; }
  w.out = tmp;
  if (format == FMT_CSV) {
    std::string h = rules ? "head,body" : "items";
    for (const std::string &c : w.columns) h += "," + c;
    h += "\n";
    std::fputs(h.c_str(), tmp);
  }
  long long n = tr_collect(data.get(), &r, report.c_str(), write_line, &w, err);
  if (n < 0) { std::fclose(tmp); return -1; }
  FILE *out = path.empty() ? stdout : std::fopen(path.c_str(), "w");
  if (!out) {
    err->code = TR_EIO;
    std::snprintf(err->msg, sizeof err->msg, "%s", describe(path).c_str());
    std::fclose(tmp);
    return -1;
  }
  std::rewind(tmp);
  char buf[65536];
  size_t k;
  bool ok = true;
  while ((k = std::fread(buf, 1, sizeof buf, tmp)) > 0) ok &= std::fwrite(buf, 1, k, out) == k;
  std::fclose(tmp);
  // Buffered data may fail to reach the file only at this point, so the flush or close counts
  // towards the result. stdout is flushed and stays open.
  ok &= (out == stdout) ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (!ok) { err->code = TR_EIO; std::snprintf(err->msg, sizeof err->msg, "%s: %s", path.c_str(), std::strerror(errno)); return -1; }
  return n;
}

/* ---- the output file ------------------------------------------------------ */

void PartialOutput::begin() {
  if (file_.empty() || begun_) return;
  struct stat st;
  // Has to be recorded before the mining can create the file. begun_ then turns a second call into
  // a no-op, which would otherwise find the new file and take it for an old one.
  existed_ = ::stat(file_.c_str(), &st) == 0;
  begun_ = true;
}

void PartialOutput::remove() {
  struct stat st;                       /* a regular file only: never a
                                           device, pipe or link (/dev/full) */
  if (begun_ && ::lstat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file_.c_str());
  begun_ = false;
}

namespace {

/* the absolute, lexically normalised form of a path */
std::string normal(const std::string &p) {
  std::string abs = p;
  if (p.empty() || p[0] != '/') {
    char cwd[4096];
    abs = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + p;
  }
  std::vector<std::string> parts;
  size_t a = 0;
  // Empty parts and "." are dropped, and ".." takes back the part before it, or nothing at the
  // root: /data/a/../b//c becomes /data/b/c.
  while (a <= abs.size()) {
    size_t b = abs.find('/', a);
    if (b == std::string::npos) b = abs.size();
    std::string s = abs.substr(a, b - a);
    if (s == "..") { if (!parts.empty()) parts.pop_back(); }
    else if (!s.empty() && s != ".") parts.push_back(s);
    a = b + 1;
  }
  std::string r;
  for (const std::string &s : parts) r += "/" + s;
  return r.empty() ? "/" : r;
}

}  // namespace

bool same_file(const std::string &input, const std::string &output) {
  if (output == "-" || input == "-") return false;
  struct stat in, out;
  // Device and inode identify a file whatever path leads to it, so links are recognised. If one of
  // the two files cannot be found, as with a new output, the normalised names are compared
  // instead.
  if (::stat(output.c_str(), &out) == 0) {
    if (::stat(input.c_str(), &in) == 0) return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  }
  return normal(input) == normal(output);
}

bool write_all(const std::string &path, const std::string &text) {
  FILE *f = (path.empty() || path == "-") ? stdout : std::fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok &= (f == stdout) ? std::fflush(f) == 0 : std::fclose(f) == 0;
  return ok;
}

/* ---- numbers ----------------------------------------------------------- */

namespace {

/* The shortest decimal digits of a finite nonzero |d| and the exponent e
   with |d| = 0.DIGITS * 10^e (Java's FloatingDecimal gives the same
   digits but for rare cases of its own). */
std::string digits(double d, int *e) {
  // For 0.00123 to_chars gives 1.23e-03. Without the point D is 123, and the exponent -3 plus 1
  // gives e = -2, as 0.123 * 10^-2 is 0.00123.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string s(buf, res.ptr);
  size_t x = s.find('e');
  std::string m = s.substr(0, x), D;
  for (char c : m) if (c != '.') D += c;
  *e = std::atoi(s.c_str() + x + 1) + 1;
  return D;
}

/* Rounds the digits half up to keep digits (keep >= 1); the exponent grows
   on a carry out of the first digit. */
std::string round_half_up(std::string D, size_t keep, int *e) {
  if (D.size() <= keep) return D;
  // For 9996 with keep = 3 the cut digit 6 rounds up, the nines turn into 000, a 1 goes in front
  // and the last digit is dropped: 100, with e one higher.
  bool up = D[keep] >= '5';
  D.resize(keep);
  if (!up) return D;
  int i = (int)keep - 1;
  while (i >= 0 && D[i] == '9') D[i--] = '0';
  if (i < 0) { D.insert(D.begin(), '1'); D.pop_back(); (*e)++; }
  else D[i]++;
  return D;
}

/* 0.D * 10^e with exactly dec decimals (D already rounded there) */
std::string place(const std::string &D, int e, int dec) {
  std::string ip, fp;
  // Positions outside D count as zeros on both sides: 123 with e = -2 and 5 decimals gives
  // 0.00123, and 12 with e = 4 and no decimals gives 1200.
  for (int i = 0; i < e; i++) ip += (i < (int)D.size()) ? D[i] : '0';
  if (ip.empty()) ip = "0";
  for (int i = 0; i < dec; i++) {
    int k = e + i;
    fp += (k >= 0 && k < (int)D.size()) ? D[k] : '0';
  }
  return dec > 0 ? ip + "." + fp : ip;
}

}  // namespace

std::string java_fixed(double d, int dec) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  std::string sign = std::signbit(d) ? "-" : "";
  if (d == 0) return sign + place("0", 1, dec);
  int e;
  std::string D = digits(d, &e);
  // The number of digits left after rounding to dec decimals: 12.345 with dec = 2 has e = 2, so 4
  // digits stay and 12345 becomes 1235, shown as 12.35.
  int keep = e + dec;
  if (keep < 0) return sign + place("0", 1, dec);
  // No digit stays, but the first one still decides the rounding: with dec = 2, 0.007 gives 0.01
  // and 0.004 gives 0.00.
  if (keep == 0) {
    if (D[0] >= '5') return sign + place("1", e + 1, dec);
    return sign + place("0", 1, dec);
  }
  D = round_half_up(D, (size_t)keep, &e);
  return sign + place(D, e, dec);
}

std::string java_number(double d, bool json) {
  if (std::isnan(d) || std::isinf(d))
    return json ? "null" : std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
  if (d == std::rint(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
  int e;
  std::string D = round_half_up(digits(d, &e), 6, &e);
  int x = e - 1;                        /* the decimal exponent */
  std::string s = std::signbit(d) ? "-" : "";
  // The exponent form is chosen after rounding to six digits, for values below 1e-4 or from 1e6
  // up: 1234567.8 becomes 1.23457e+06.
  if (x < -4 || x >= 6) {
    while (D.size() < 6) D += '0';
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    s += D.substr(0, 1) + "." + D.substr(1) + ex;
  } else {
    s += place(D, e, 5 - x);
  }
  /* drop "\.?0+" before the exponent or the end (the first such run) */
  for (size_t p = 0; p < s.size(); p++) {
    size_t q = p;
    if (s[q] == '.') q++;
    size_t z = q;
    while (q < s.size() && s[q] == '0') q++;
    if (q == z) continue;
    if (q == s.size() || s[q] == 'e') { s.erase(p, q - p); break; }
  }
  return s;
}

std::string java_plain6(double d) {
  if (d == std::rint(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
  char buf[128];
  // These are digits of the double's exact binary value, unlike the shortest ones from digits(),
  // so a value that looks like a tie can round differently here than in java_number.
  std::snprintf(buf, sizeof buf, "%.60e", std::fabs(d));   /* exact enough for rounding */
  std::string s(buf);
  size_t x = s.find('e');
  std::string D;
  for (char c : s.substr(0, x)) if (c != '.') D += c;
  int e = std::atoi(s.c_str() + x + 1) + 1;
  D = round_half_up(D, 6, &e);
  while (D.size() > 1 && D.back() == '0') D.pop_back();
  // Avoids an exponent at either end of the range: 0.00001234567 has e = -4 and six digits left,
  // so dec is 10 and the text 0.0000123457. For 1234567.8 dec is -1, taken as 0, and place fills
  // up to 1234570.
  int dec = (int)D.size() - e;
  std::string r = place(D, e, dec > 0 ? dec : 0);
  return (std::signbit(d) ? "-" : "") + r;
}

}  // namespace tarvo::tool

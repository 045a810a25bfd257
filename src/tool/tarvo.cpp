/* tarvo.cpp: the native command line tool.  It takes the same options,
   prints the same messages and output and exits with the same codes as the
   Java tool (java -jar tarvo.jar); the help texts and option tables of both
   come from options.h, the reading from the library's tf_read, the mining
   and writing from tr_mine (the lines go from the reporter straight into
   the file).

     tarvo [mine] [OPTIONS] INPUT [OUTPUT]
     tarvo generate [OPTIONS] [OUTPUT]
     tarvo spectrum [OPTIONS] INPUT [OUTPUT]
     tarvo significant [OPTIONS] INPUT [OUTPUT] */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "binding/toolrun.h"
#include "data/tfile.h"
#include "data/tract.h"
#include "tool/args.h"
#include "tool/options.h"
#include "tool/toolio.h"

using namespace tarvo::tool;

namespace {

/* ---- the mine command ------------------------------------------------ */

/* Settings beyond the library's request. */
struct Mine {
  // Its pointers to the entry name, coefficients and penalties are not set while options are read.
  // mine_run sets them on its own copy, because copying a Mine would leave them aimed at the old
  // object's storage.
  TrRequest r;
  std::string entry = "fpgrowth";
  std::string report;
  bool has_report = false;
  std::vector<double> coeffs;
  bool has_coeffs = false;
  std::string penalty_file;
  std::vector<int> pen_items;
  std::vector<double> pen_values;
  // Without --min-weighted, mine_run gives minwgt the value of the support.
  bool has_minwgt = false;
  bool rules() const { return r.target == TARGET_RULES; }
};

int target_of(const std::string &t) {
  std::string s = lower(t);
  if (s == "s" || s == "f" || s == "frequent" || s == "sets") return TARGET_FREQUENT;
  if (s == "c" || s == "closed") return TARGET_CLOSED;
  if (s == "m" || s == "maximal") return TARGET_MAXIMAL;
  if (s == "g" || s == "generators") return TARGET_GENERATORS;
  if (s == "r" || s == "rules") return TARGET_RULES;
  throw Usage{"unknown target '" + t + "'"};
}

int weights_of(const std::string &v) {
  std::string s = lower(v);
  if (s == "first") return TF_WGTFIRST;
  if (s == "last") return TF_WGTLAST;
  if (s == "none") return TF_NOWGT;
  throw Usage{"--weights must be first or last"};
}

/* Java's Integer parsing of the tool's names (TransactionFile.parseInt). */
bool item_int(const std::string &t, int *v) {
  size_t n = t.size(), i = (n > 0 && t[0] == '-') ? 1 : 0;
  // Ten digits at most keep strtoll from overflowing, so that the range test after it is exact; an
  // empty text or a lone "-" is refused here.
  if (i == n || n - i > 10) return false;
  for (size_t k = i; k < n; k++) if (t[k] < '0' || t[k] > '9') return false;
  long long x = std::strtoll(t.c_str(), nullptr, 10);
  // The lower limit is one above INT_MIN: -2147483647 passes and -2147483648 does not.
  if (x < INT_MIN + 1LL || x > INT_MAX) return false;
  *v = (int)x;
  return true;
}

// Returns the row number in MEASURES. The argument may be a table name or the row number itself;
// names are tried first.
int measure_of(const std::string &v) {
  std::string s = lower(v);
  int n = tarvo::binding::count(tarvo::binding::MEASURES);
  for (int i = 0; i < n; i++) if (s == tarvo::binding::MEASURES[i].tool) return i;
  int k;
  if (item_int(s, &k) && k >= 0 && k < n) return k;
  throw Usage{"unknown evaluation measure '" + v + "'"};
}

int similarity_of(const std::string &v) {
  std::string s = lower(v);
  // Hyphens become underscores before the lookup, so that a-b finds a table name a_b. It also
  // turns "-1" into "_1", which item_int then refuses.
  for (char &c : s) if (c == '-') c = '_';
  int n = tarvo::binding::count(tarvo::binding::SIMILARITIES);
  for (int i = 0; i < n; i++) if (s == tarvo::binding::SIMILARITIES[i].tool) return i;
  int k;
  if (item_int(s, &k) && k >= 0 && k < n) return k;
  throw Usage{"unknown cover similarity '" + v + "'"};
}

// Splits at commas before parsing and keeps empty pieces, so "1,,2" yields three parts and the
// limit of eight counts them all. A part that parses as infinity or NaN is refused.
std::vector<double> coeffs_of(const std::string &v) {
  std::vector<std::string> parts;
  size_t a = 0;
  for (;;) {
    size_t c = v.find(',', a);
    parts.push_back(v.substr(a, c == std::string::npos ? std::string::npos : c - a));
    if (c == std::string::npos) break;
    a = c + 1;
  }
  if (parts.size() > 8) throw Usage{"--coeffs takes at most 8 numbers"};
  std::vector<double> g;
  for (const std::string &p : parts) {
    double d;
    if (!parse_double(p, &d) || !std::isfinite(d)) throw Usage{"--coeffs: not a number: '" + p + "'"};
    g.push_back(d);
  }
  return g;
}

int tnorm_of(const std::string &name) {
  std::string s = lower(name);
  if (s == "0" || s == "min" || s == "minimum") return 0;
  if (s == "1" || s == "nilp" || s == "nilpotent") return 1;
  if (s == "2" || s == "prod" || s == "product") return 2;
  if (s == "3" || s == "luka" || s == "lukasiewicz") return 3;
  if (s == "4" || s == "hama" || s == "hamacher") return 4;
  throw Usage{"unknown t-norm '" + name + "'"};
}

// Brings an option to its long form, so that -s and --support look the same in the list of given
// options that mine and refuse_ignored search. An option without a pair comes back unchanged.
std::string long_name(const std::string &o) {
  for (const auto &p : LONG_NAMES) if (o == p[0]) return p[1];
  return o;
}

// Called at the end of mine(), when entry, target and zmin are settled, because several tests
// compare settings that may have been typed in any order.
void check(const Mine &m) {
  bool known = false;
  for (const char *e : ENTRY_NAMES) known |= m.entry == e;
  if (!known) throw Usage{"unknown algorithm '" + m.entry + "'"};
  // Only the upper end is tested, since a negative support is an absolute count.
  if (m.r.supp > 100) throw Usage{"support must be at most 100 percent"};
  if (m.r.conf < 0 || m.r.conf > 100) throw Usage{"confidence must be between 0 and 100"};
  if (m.r.zmin < 0) throw Usage{"zmin must be >= 0"};
  if (m.r.zmax >= 0 && m.r.zmax < m.r.zmin) throw Usage{"zmax must be >= zmin"};
  if (m.r.agg < 0 || m.r.agg > 3) throw Usage{"aggregation must be 0 to 3"};
  // Each of the fault-tolerant options sets ft by itself, so a single one of them under another
  // entry is caught here.
  if (m.r.ft && m.entry != "sam" && m.entry != "relim")
    throw Usage{"fault-tolerant mining needs -a sam or -a relim"};
}

// Looks at which options were typed, not at their values: an option given with its default value
// is refused just the same. The names in REFUSED must be in long form, as given holds the output
// of long_name.
void refuse_ignored(const Mine &m, const std::vector<std::string> &given) {
  auto has = [&](const std::string &o) {
    for (const std::string &g : given) if (g == o) return true;
    return false;
  };
  for (const Refusal &f : REFUSED) {
    if (m.entry != f.entry) continue;
    for (int k = 0; f.options[k]; k++)
      if (has(f.options[k]))
        throw Usage{"the " + m.entry + " entry does not use " + f.options[k]};
  }
  if (!m.rules() && has("--rule-support"))
    throw Usage{"--rule-support applies to rules only (--target rules)"};
  if (!m.rules() && has("--confidence"))
    throw Usage{"--confidence applies to rules only (--target rules)"};
}

/* A progress line on standard error for long runs, one every few
   seconds, from a thread of its own. */
class Progress {
 public:
  explicit Progress(std::string what) : what_(std::move(what)), start_(Clock::now()),
                                        thread_([this] { run(); }) {}
  // stop_ is set under the lock so that run() cannot miss it between testing the predicate and
  // going to sleep. The join then makes sure that the thread has finished with the members before
  // they are destroyed.
  ~Progress() {
    { std::lock_guard<std::mutex> l(lock_); stop_ = true; }
    cv_.notify_all();
    thread_.join();
  }
 private:
  using Clock = std::chrono::steady_clock;
  void run() {
    std::unique_lock<std::mutex> l(lock_);
    // The first line is due after 2 s, the next at 7 s, 12 s and so on; a run that ends sooner
    // prints nothing. next moves on from its own value, not from the current time, so the delays
    // of printing do not add up.
    auto next = start_ + std::chrono::milliseconds(2000);
    // wait_until gives false on a timeout with stop_ still unset, and true once stop_ is set,
    // which ends the loop.
    while (!cv_.wait_until(l, next, [this] { return stop_; })) {
      long long s = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count();
      std::fprintf(stderr, "tarvo: %s, %lld s\n", what_.c_str(), s);
      std::fflush(stderr);
      next += std::chrono::milliseconds(5000);
    }
  }
  std::string what_;
  Clock::time_point start_;
  std::mutex lock_;
  std::condition_variable cv_;
  bool stop_ = false;
  // Has to stay the last member: the constructor starts the thread while initialising it, and
  // run() uses the lock, the condition variable and stop_ at once.
  std::thread thread_;
};

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int mine_run(const Mine &m0, const std::string &input, const std::string &output, int wgtcol,
             int format, bool quiet) {
  Mine m = m0;
  auto t0 = std::chrono::steady_clock::now();
  Input data(input, wgtcol, m.r.threads);
  if (!data.ok()) return data.fail();
  // Needs the data first, as item names are turned into numbers by its table. Like a read failure
  // above, an error here returns before the output file is touched.
  if (!m.penalty_file.empty()) {
    int r = read_penalties(m.penalty_file, data, &m.pen_items, &m.pen_values);
    if (r) return r;
  }
  double t1 = seconds_since(t0);
  std::string report = m.has_report ? m.report : (m.rules() ? "aCl" : "a");
  // Decides who writes: if ok(), the library writes the file itself from the templates, otherwise
  // mine_columns formats the lines in this program. The names are copied here, which has to come
  // before tr_mine consumes the data.
  LineFormats lines(format, m.rules(), report, data, writes_files(m.entry));
  m.r.entry = m.entry.c_str();
  if (m.has_coeffs) { m.r.coeffs = m.coeffs.data(); m.r.ncoeffs = (int)m.coeffs.size(); }
  m.r.penitems = m.pen_items.data();
  m.r.penvals = m.pen_values.data();
  m.r.npen = (int)m.pen_items.size();
  // The weighted minimum follows the support unless it was given, so a negative, absolute support
  // is carried over as well.
  if (!m.has_minwgt) m.r.minwgt = m.r.supp;
  PartialOutput partial(output);
  long long n;
  TrError err;
  {
    // The block ends the progress thread before the messages below, so a progress line cannot land
    // among them.
    std::unique_ptr<Progress> progress;
    if (!quiet) progress.reset(new Progress("mining " + std::to_string(tf_cnt(data.get())) + " transactions"));
    // begin() notes whether the file exists, so it has to come before the mining can create it.
    partial.begin();
    std::fflush(stdout);
    if (lines.ok()) {
      TrOutput out = lines.output(output == "-" ? nullptr : output.c_str());
      m.r.consume = 1;                  /* the names are all the tool needs later */
      n = tr_mine(data.get(), &m.r, &out, &err);
    } else {
      n = mine_columns(data, m.r, report, format, output, &err);
    }
  }
  if (n < 0) {
    // A refused argument goes to refused(), the other cases to remove(), which deletes the
    // unfinished file. An interruption has an exit status of its own here, unlike in the spectrum
    // commands.
    switch (err.code) {
      case TR_EARG: partial.refused(); std::fprintf(stderr, "tarvo: %s\n", err.msg); return ST_USAGE;
      case TR_EABORT: partial.remove(); std::fprintf(stderr, "tarvo: interrupted\n"); return ST_INTR;
      default: partial.remove(); std::fprintf(stderr, "tarvo: %s\n", err.msg); return ST_FAIL;
    }
  }
  double t3 = seconds_since(t0);
  if (!quiet)
    std::fprintf(stderr, "tarvo: %lld %s in %.2f s (reading %.2f s, mining %.2f s%s)\n", n,
                 m.rules() ? "rules" : "item sets", t3, t1, t3 - t1,
                 lines.ok() ? " with writing" : ", writing 0.00 s");
  return ST_OK;
}

int mine(int argc, char **argv, int start) {
  Mine m;
  tr_init(&m.r);
  int wgtcol = TF_NOWGT, format = FMT_TEXT;
  std::string output;
  bool has_output = false, quiet = false, zmin_given = false;
  std::vector<std::string> given;
  Args a(argc, argv, start);
  for (const char *p; (p = a.next()) != nullptr; ) {
    std::string o = p;
    given.push_back(long_name(o));
    if (o == "-a" || o == "--algorithm") m.entry = lower(a.value());
    else if (o == "--variant") m.r.variant = a.int_value();
    else if (o == "-t" || o == "--target") m.r.target = target_of(a.value());
    else if (o == "-s" || o == "--support") m.r.supp = a.double_value();
    else if (o == "--abs") {
      int n = a.int_value();
      if (n < 0) throw Usage{"--abs must be >= 0"};
      m.r.supp = -n;
    }
    else if (o == "-c" || o == "--confidence") m.r.conf = a.double_value();
    else if (o == "-m" || o == "--zmin") { m.r.zmin = a.int_value(); zmin_given = true; }
    else if (o == "-n" || o == "--zmax") m.r.zmax = a.int_value();
    else if (o == "-e" || o == "--eval") m.r.eval = measure_of(a.value());
    else if (o == "-d" || o == "--threshold") m.r.thresh = a.double_value();
    else if (o == "--agg") m.r.agg = a.int_value();
    else if (o == "--threads") m.r.threads = a.int_value();
    else if (o == "-R" || o == "--report") { m.report = a.value(); m.has_report = true; }
    else if (o == "--rule-support") {
      std::string v = lower(a.value());
      if (v == "body") m.r.mode = 0;
      else if (v == "both") m.r.mode = tarvo::binding::ORIGSUPP_FLAG;
      else throw Usage{"--rule-support must be body or both"};
    }
    else if (o == "--similarity") m.r.simidx = similarity_of(a.value());
    else if (o == "--min-similarity") m.r.minsim = a.double_value();
    else if (o == "--coeffs") { m.coeffs = coeffs_of(a.value()); m.has_coeffs = true; }
    else if (o == "--max-ext") m.r.maxext = a.int_value();
    else if (o == "--stat") m.r.stat = measure_of(a.value());
    else if (o == "--siglvl") m.r.siglvl = a.double_value();
    else if (o == "-w" || o == "--weights") wgtcol = weights_of(a.value());
    else if (o == "-f" || o == "--format") format = format_of(a.value(), true);
    else if (o == "-o" || o == "--output") { output = a.value(); has_output = true; }
    else if (o == "-q" || o == "--quiet") { a.no_value(); quiet = true; }
    else if (o == "--insert-penalty") { m.r.penalty = a.double_value(); m.r.ft = 1; }
    else if (o == "--penalties") { m.penalty_file = a.value(); m.r.ft = 1; }
    else if (o == "--tnorm") { m.r.tnorm = tnorm_of(a.value()); m.r.ft = 1; }
    else if (o == "--min-weighted") { m.r.minwgt = a.double_value(); m.has_minwgt = true; m.r.ft = 1; }
    else if (o == "--insert-limit") { m.r.limit = a.double_value(); m.r.ft = 1; }
    else if (o == "-h" || o == "--help") { std::fputs(mine_help().c_str(), stdout); return ST_OK; }
    else if (o == "-V" || o == "--version") { std::printf("tarvo %s\n", TARVO_VERSION); return ST_OK; }
    else throw Usage{"unknown option " + o};
  }
  auto has = [&](const char *o) {
    for (const std::string &g : given) if (g == o) return true;
    return false;
  };
  // This entry mines rules whatever the default target is. Only a different target that was typed
  // is an error, which is why the list of given options is asked and not r.target alone.
  if (m.entry == "arules") {
    if (has("--target") && m.r.target != TARGET_RULES)
      throw Usage{"the arules entry mines rules only (--target)"};
    m.r.target = TARGET_RULES;
  }
  if (m.entry == "apriacc") m.r.target = TARGET_MAXIMAL;
  // Comes after arules and apriacc have settled the target. Rules start at size 1 by default, but
  // a typed --zmin 0 is kept.
  if (m.rules() && !zmin_given) m.r.zmin = 1;
  check(m);
  refuse_ignored(m, given);
  const std::vector<std::string> &ops = a.operands();
  if (ops.empty()) throw Usage{"no input file"};
  if (ops.size() > 2 || (ops.size() == 2 && has_output)) throw Usage{"too many operands"};
  if (ops.size() == 2) { output = ops[1]; has_output = true; }
  // Has to come before the mining, because opening the output for writing would wipe out the
  // input.
  if (has_output && same_file(ops[0], output)) throw Usage{"the output file is the input file"};
  return mine_run(m, ops[0], has_output ? output : "-", wgtcol, format, quiet);
}

}  // namespace

int main(int argc, char **argv) {
  try {
    // Command words count only as the first argument; without one, the arguments from index 1 on
    // belong to mine. An input file called spectrum is thus reached with "tarvo mine spectrum".
    if (argc > 1 && std::strcmp(argv[1], "generate") == 0) return generate(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "spectrum") == 0) return spectrum(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "significant") == 0) return spectrum(argc, argv, true);
    int start = (argc > 1 && std::strcmp(argv[1], "mine") == 0) ? 2 : 1;
    return mine(argc, argv, start);
  } catch (const Usage &u) {
    // Flushed first so that text already printed comes before the message when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "tarvo: %s\n", u.msg.c_str());
    std::fprintf(stderr, "Try 'tarvo --help' for more information.\n");
    return ST_USAGE;
  }
}

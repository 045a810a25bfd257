/* The workers of parallel FP-growth and Eclat writing their own lines into
   the output file: the same lines as one thread (as a multiset; the title
   first) for every target, line format, with and without item names, lines
   longer than a buffer, small and large outputs and writer buffers of two
   sizes, with the writer shared wherever the workers decide for themselves
   and the calling thread's replay where they do not (generators, maximal
   sets on dense data, the transaction id file, no writer thread); a border
   and an evaluation that act per set; write errors reported as on one
   thread; an abort while the workers write; allocation failures with 4
   threads. */
#include "mining/fpgrowth/fpgrowth.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "binding/toolrun.h"
#include "data/data_support.h"
#include "data/tfbag.h"
#include "report/report_int.h"
#include "report/write_support.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using namespace tarvo::report;
using namespace write_test;

/* The sanitizer builds write with the small buffers only (the most
   hand-overs) and fewer lines (higher supports); ThreadSanitizer, for the
   races, not the coverage, only where the workers write. */
#if defined(__SANITIZE_THREAD__)
constexpr int TRACTS = 150;
constexpr bool TSAN = true, SANITIZED = true;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int TRACTS = 250;
constexpr bool TSAN = false, SANITIZED = true;
#else
constexpr int TRACTS = 400;
constexpr bool TSAN = false, SANITIZED = false;
#endif

struct Mode {
  Mode(int mode, size_t bytes) { writer_setmode(mode, bytes); }
  ~Mode() { writer_setmode(WRITER_AUTO, 0); }
};

std::string temp(const char *what)
{ return ::testing::TempDir() + "par_write_" + what + "_" + std::to_string(getpid()) + ".txt"; }

struct Case {
  const char *what;
  const char *entry;
  int target;
  double supp;
  int variant;                          /* -1: the entry's default */
  int threads;
  const char *header, *sep, *info;
  bool names, longname;                 /* item names; item 0's of 100 000 bytes */
  bool shared;                          /* the workers write (else: replay) */
  int mode = -1;                        /* -1: the entry's default flags */
};

TEST(ParallelWrite, TheSameLinesAsOneThread)
{
  TaFile *f = dense_file(TRACTS, 7);
  ASSERT_NE(f, nullptr);
  const Case cases[] = {
    { "frequent, fast lines", "fpgrowth", TARGET_FREQUENT, 10, -1, 4, nullptr, nullptr, nullptr, false, false, true },
    { "frequent, formatted, names", "fpgrowth", TARGET_FREQUENT, 10, -1, 8, "> ", ", ", " [%a %4S %Q %i]", true, false, true },
    /* (the complex variant: the simple one decides closed sets on dense
       data on one thread) */
    { "closed, in the branches", "fpgrowth", TARGET_CLOSED, 5, 2, 3, nullptr, nullptr, " (%a %s)", true, false, true },
    { "closed, decided on one thread", "fpgrowth", TARGET_CLOSED, 5, -1, 3, nullptr, nullptr, " (%a %s)", true, false, false },
    { "maximal on dense data: replayed", "fpgrowth", TARGET_MAXIMAL, 5, -1, 4, nullptr, nullptr, nullptr, false, false, false },
    { "generators: replayed", "fpgrowth", TARGET_GENERATORS, 10, -1, 4, nullptr, "|", nullptr, false, false, false },
    { "a few lines", "fpgrowth", TARGET_FREQUENT, 60, -1, 8, nullptr, nullptr, nullptr, true, false, true },
    { "lines longer than a buffer", "fpgrowth", TARGET_FREQUENT, 50, -1, 4, nullptr, "|", nullptr, true, true, true },
    { "eclat frequent", "eclat", TARGET_FREQUENT, 10, -1, 4, nullptr, nullptr, " %a", true, false, true },
    { "eclat closed, checks", "eclat", TARGET_CLOSED, 5, -1, 3, "# ", nullptr, " (%S)", false, false, true },
    { "eclat maximal, filtered again", "eclat", TARGET_MAXIMAL, 5, 0, 3, nullptr, nullptr, nullptr, false, false, false },
    /* occurrence deliver: one top level for all workers, with the checks
       (closed) and reordered without the machine (frequent) */
    { "eclat closed, shared top level", "eclat", TARGET_CLOSED, 5, 7, 4, nullptr, nullptr, nullptr, true, false, true, 0x10 },
    { "eclat frequent, shared top level", "eclat", TARGET_FREQUENT, 10, 7, 3, nullptr, nullptr, " (%S)", false, false, true, 0x01 },
  };
  /* the writer with its own buffers and with small ones; without a writer
     thread the calling thread replays */
  const struct { int mode; size_t bytes; const char *name; } settings[] = {
    { WRITER_AUTO, 0, "writer" }, { WRITER_AUTO, 1, "small buffers" },
    { WRITER_NOTHREAD, 0, "no thread" },
  };
  std::string path = temp("same");
  std::string longname(100000, 'n');
  std::vector<const char*> names(100, nullptr);
  std::vector<std::string> texts;
  for (int i = 0; i < 100; i++) texts.push_back("item-" + std::to_string(i * 37));
  for (const Case &c : cases) {
    if (TSAN && !c.shared) continue;
    TrRequest r;
    tr_init(&r);
    r.entry = c.entry; r.target = c.target; r.supp = c.supp;
    if (SANITIZED && c.supp < 20)       /* (closed sets cost the most per line) */
      r.supp = (c.target == TARGET_CLOSED ? 4 : 2) * c.supp;
    if (c.variant >= 0) r.variant = c.variant;
    if (c.mode >= 0) r.mode = c.mode;
    for (int i = 0; i < 100; i++) names[i] = c.names ? texts[i].c_str() : nullptr;
    if (c.longname) names[0] = longname.c_str();
    TrOutput out{path.c_str(), "title\n", c.header, c.sep, nullptr, c.info,
                 names.data(), 0, (int)names.size()};
    TrError err;
    std::vector<std::string> want;
    long long count;
    std::string info = c.info ? c.info : " (%a)";
    auto sets = [&](const std::string &text) {
      return sorted_sets(text, c.header ? c.header : "", c.sep ? c.sep : " ",
                         info.substr(0, info.find('%')));
    };
    {
      Mode off(WRITER_OFF, 0);
      r.threads = 1;
      count = tr_mine(f, &r, &out, &err);
      ASSERT_GT(count, 0) << c.what << ": " << err.msg;
      std::string text = slurp(path);
      want = sets(text);
      if (!SANITIZED && c.shared && std::string(c.what) != "a few lines") {   /* many buffers */
        EXPECT_GT(text.size(), 3u * 65536) << c.what;
      }
    }
    r.threads = c.threads;
    for (const auto &s : settings) {
      if (SANITIZED && s.mode == WRITER_AUTO && s.bytes == 0) continue;
      Mode mode(s.mode, s.bytes);
      long joined = writer_joined();
      long long n = tr_mine(f, &r, &out, &err);
      std::string ctx = std::string(c.what) + ", " + s.name;
      ASSERT_EQ(n, count) << ctx << ": " << err.msg;
      std::string got = slurp(path);
      EXPECT_EQ(got.compare(0, 6, "title\n"), 0) << ctx;
      EXPECT_TRUE(sets(got) == want) << ctx;
      EXPECT_EQ(writer_joined() - joined, (c.shared && s.mode == WRITER_AUTO) ? c.threads : 0) << ctx;
    }
  }
  std::remove(path.c_str());
  tf_delete(f);
}

/* Through the C interface: a border and the log support ratio with a
   threshold (per set, so the workers apply them), and a transaction id
   file beside the output (kept on the calling thread). */
long long write_fpg(const TaFile *f, int threads, const std::string &path, const char *tidpath)
{
  TransactionBag *bag = tf_bag(f, IB_INTNAMES, 1, 1);   /* written as values */
  if (!bag) return -1;
  FpGrowthMiner *fpg = fpg_create(TARGET_FREQUENT, TSAN ? 20 : 10, 100, 100, 1, INT_MAX, FPG_LOGRATIO, 0,
                                  0.05, FPG_AUTO, FPG_DEFAULT | FPG_PREFMT);
  if (!fpg) { tbg_delete(bag, 1); return -1; }
  fpg_setthreads(fpg, threads);
  long long n = -1;
  ItemSetReporter *rep = nullptr;
  if (fpg_data(fpg, bag, 0, 2) == 0 && (rep = isr_createx(tbg_base(bag), 0))
  &&  fpg_report(fpg, rep) == 0 && isr_setbdr(rep, 3, 60) == 60 && isr_setbdr(rep, 5, 45) == 45
  &&  isr_setfmtx(rep, 0, "", " ", " <- ", " (%a %4e %w)", nullptr) == 0
  &&  isr_open(rep, nullptr, path.c_str()) == 0
  &&  (!tidpath || isr_tidopen(rep, nullptr, tidpath) == 0)
  &&  isr_setup(rep) == 0 && fpg_mine(fpg, INT_MIN, 0) == 0)
    n = (long long)isr_repcnt(rep);
  if (rep && isr_close(rep) != 0) n = -1;   /* (the miner deletes it) */
  if (rep && fpg_reporter(fpg) != rep) isr_delete(rep, 0);
  fpg_delete(fpg, 1);
  return n;
}

TEST(ParallelWrite, BorderEvaluationAndIdFile)
{
  TaFile *f = dense_file(TRACTS, 5);
  ASSERT_NE(f, nullptr);
  std::string path = temp("eval"), tids = temp("tids");
  for (bool idfile : { false, true }) {
    long long n1 = write_fpg(f, 1, path, idfile ? tids.c_str() : nullptr);
    ASSERT_GT(n1, 500);
    std::vector<std::string> want = sorted_sets(slurp(path), "", " ", " (");
    std::string wtids = idfile ? slurp(tids) : "";
    long joined = writer_joined();
    EXPECT_EQ(write_fpg(f, 4, path, idfile ? tids.c_str() : nullptr), n1);
    EXPECT_EQ(writer_joined() - joined, idfile ? 0 : 4);
    EXPECT_TRUE(sorted_sets(slurp(path), "", " ", " (") == want) << "id file " << idfile;
    if (idfile) { EXPECT_EQ(slurp(tids), wtids); }
  }
  std::remove(path.c_str()); std::remove(tids.c_str());
  tf_delete(f);
}

/* A full device and a pipe whose reader stops: the message of the one
   thread's run, once, with the workers writing. */
TEST(ParallelWrite, WriteErrorsAsOnOneThread)
{
  TaFile *f = dense_file(TRACTS, 11);
  ASSERT_NE(f, nullptr);
  TrRequest r;
  tr_init(&r);
  r.supp = 10;
  void (*pipe_action)(int) = signal(SIGPIPE, SIG_IGN);
  for (const char *entry : { "fpgrowth", "eclat" })
  for (bool pipe_out : { false, true })
    for (int threads : { 1, 4 }) {
      r.entry = entry;
      r.threads = threads;
      TrError err;
      std::string path;
      long joined = writer_joined();
      long long n = mine_into_failing(f, r, pipe_out, &err, &path);
      EXPECT_EQ(n, -1);
      EXPECT_EQ(err.code, TR_EIO);
      EXPECT_EQ(writer_joined() - joined, threads > 1 ? threads : 0) << entry;
      EXPECT_EQ(std::string(err.msg), "cannot write " + path
                + (pipe_out ? ": Broken pipe" : ": No space left on device"))
        << entry << ", " << threads << " threads";
    }
  signal(SIGPIPE, pipe_action);
  tf_delete(f);
}

/* An abort while the workers write: the run ends soon, every line in the
   file is complete and one of the whole output's, nothing is left. */
TEST(ParallelWrite, AnAbortWhileTheWorkersWrite)
{
  TaFile *f = dense_file(TRACTS, 3);
  ASSERT_NE(f, nullptr);
  TrRequest r;
  tr_init(&r);
  r.supp = 4; r.threads = 4;
  std::string path = temp("abort");
  TrOutput out{path.c_str(), nullptr, nullptr, nullptr, nullptr, " %a %S", nullptr, 0, 0};
  TrError err;
  Mode mode(WRITER_AUTO, 1);
  int aborted = 0;
  for (const char *entry : { "fpgrowth", "eclat" }) {
    r.entry = entry;
    ASSERT_GT(tr_mine(f, &r, &out, &err), 0);
    std::vector<std::string> whole = sorted_lines(slurp(path));
    long live = tv_alloc_live();
    std::atomic<bool> done{false};
    std::thread stop([&] {              /* once a few buffers are written */
      struct stat st;
      while (!done && (stat(path.c_str(), &st) != 0 || st.st_size < 400000)) usleep(200);
      sig_abort(1);
    });
    auto t0 = std::chrono::steady_clock::now();
    long long n = tr_mine(f, &r, &out, &err);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - t0).count();
    done = true;
    stop.join();
    sig_abort(0);
    if (n >= 0) continue;               /* (ended before the abort) */
    aborted++;
    EXPECT_EQ(err.code, TR_EABORT);
    EXPECT_LT(ms, 5000);
    std::string text = slurp(path);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << entry;
    std::vector<std::string> got = sorted_lines(text);
    EXPECT_LT(got.size(), whole.size());
    EXPECT_TRUE(std::includes(whole.begin(), whole.end(), got.begin(), got.end())) << entry;
    EXPECT_EQ(tv_alloc_live(), live);
  }
  EXPECT_GT(aborted, 0);                /* (tens of megabytes of lines) */
  std::remove(path.c_str());
  tf_delete(f);
}

/* Every allocation failure with 4 threads, the writer shared (small
   buffers): the run fails with the memory error, or, where the writer
   could not be shared, the calling thread writes the same lines. */
TEST(ParallelWrite, AllocationFailuresWithFourThreads)
{
  const char text[] = "1 2 3\n1 2 4\n2 3 4 5\n1 3 4 5\n1 2 3 4 5\n\n2 4 5\n1 5\n";
  TaFile *f = tf_parse(text, sizeof text - 1, TF_NOWGT, nullptr);
  ASSERT_NE(f, nullptr);
  std::string path = temp("sweep");
  TrOutput out{path.c_str(), "title\n", nullptr, nullptr, nullptr, " (%a %s)", nullptr, 0, 0};
  Mode mode(WRITER_AUTO, 1);
  for (const char *entry : { "fpgrowth", "eclat" }) {
    TrRequest r;
    tr_init(&r);
    r.entry = entry; r.supp = -1; r.threads = 4; r.target = TARGET_CLOSED;
    if (entry[0] == 'f') r.variant = 2;  /* (complex: in the branches) */
    auto run = [&](std::vector<std::string> *lines) {
      TrError err;
      long long n = tr_mine(f, &r, &out, &err);
      if (n < 0) { EXPECT_EQ(err.code, TR_ENOMEM) << err.msg; return false; }
      *lines = sorted_sets(slurp(path), "", " ", " (");
      return true;
    };
    std::vector<std::string> want, got;
    long joined = writer_joined();
    ASSERT_TRUE(run(&want));
    ASSERT_EQ(writer_joined() - joined, 4) << entry;
    data_test::allocsweep([&] {
      bool ok = run(&got);
      if (ok) { EXPECT_TRUE(got == want) << entry; }
      return ok;
    }, true);
  }
  std::remove(path.c_str());
  tf_delete(f);
}

}  // namespace

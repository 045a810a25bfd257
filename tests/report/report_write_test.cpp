/* The writer thread of the reporter's output file: the same bytes as the
   mining thread writing itself (every kind of line, small and large
   outputs, buffers of several sizes, a thread that cannot be started, the
   transaction id file beside it), the same errors (a full device, a pipe
   closed early, a bad descriptor), an abort in the middle of the output,
   and allocation failures. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "binding/toolrun.h"
#include "data/data_support.h"
#include "report/write_support.h"
#include "report/report_int.h"
#include "util/sigint.h"

namespace {

using namespace tarvo::report;
using namespace write_test;

#ifdef __SANITIZE_ADDRESS__
constexpr int TRACTS = 250;             /* smaller outputs in the sanitizer builds */
#elif defined(__SANITIZE_THREAD__)
constexpr int TRACTS = 250;
#else
constexpr int TRACTS = 400;
#endif

/* A reporter of frequent sets over 20 items with the names 100..119. */
ItemSetReporter* reporter20()
{
  ItemBase *base = ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr);
  for (int i = 0; i < 20; i++) { int v = 100 + i; ib_add(base, &v); }
  ib_clear(base); ib_finta(base, 200);
  ItemSetReporter *rep = isr_createx(base, 0);
  isr_settarg(rep, TARGET_FREQUENT, 0, -1);
  return rep;
}

/* Sets the writers' mode for a scope. */
struct Mode {
  Mode(int mode, size_t bytes) { writer_setmode(mode, bytes); }
  ~Mode() { writer_setmode(WRITER_AUTO, 0); }
};

/* the writers' settings every output is written with: the mining thread
   alone, buffers of 1 MiB, buffers as small as the reporter's own (many
   hand-overs), and a thread that cannot be started */
struct Setting { int mode; size_t bytes; const char *name; };
constexpr Setting SETTINGS[] = {
  { WRITER_OFF, 0, "no writer" }, { WRITER_AUTO, 0, "writer" },
  { WRITER_AUTO, 1, "writer, small buffers" }, { WRITER_NOTHREAD, 0, "no thread" },
};

struct Case {
  const char *what;
  const char *entry;
  int target;
  double supp, conf;
  int threads;
  const char *header, *sep, *info;
  bool longname;                        /* item 0 has a name of 100 000 bytes */
};

TEST(ReportWrite, FilesAreTheSameWithAndWithoutTheWriter)
{
  TaFile *f = dense_file(TRACTS, 7);
  ASSERT_NE(f, nullptr);
  const Case runs[] = {
    { "frequent, fast lines", "fpgrowth", TARGET_FREQUENT, 10, 0, 1, nullptr, nullptr, nullptr, false },
    { "closed, formatted", "fpgrowth", TARGET_CLOSED, 10, 0, 1, "> ", ", ", " [%a %4S %Q %i]", false },
    { "rules, default columns", "fpgrowth", TARGET_RULES, 20, 70, 1, nullptr, nullptr, " (%a, %C, %l)", false },
    { "rules, every number", "apriori", TARGET_RULES, 25, 70, 1, "", " ", " %a %b %h %c %L %s %e", false },
    { "closed, eclat", "eclat", TARGET_CLOSED, 10, 0, 1, nullptr, nullptr, " %a", false },
    { "frequent on 4 threads", "fpgrowth", TARGET_FREQUENT, 10, 0, 4, nullptr, nullptr, nullptr, false },
    { "a few lines", "fpgrowth", TARGET_FREQUENT, 60, 0, 1, nullptr, nullptr, nullptr, false },
    { "lines longer than a buffer", "fpgrowth", TARGET_FREQUENT, 50, 0, 1, nullptr, "|", nullptr, true },
  };
  std::string path = ::testing::TempDir() + "report_write_same_" + std::to_string(getpid()) + ".txt";
  std::string longname(100000, 'n');
  std::vector<const char*> names(100, nullptr);
  for (const Case &run : runs) {
    TrRequest r;
    tr_init(&r);
    r.entry = run.entry; r.target = run.target; r.supp = run.supp; r.conf = run.conf;
    r.threads = run.threads;
    names[0] = run.longname ? longname.c_str() : nullptr;
    TrOutput out{path.c_str(), "title\n", run.header, run.sep, nullptr, run.info,
                 names.data(), 0, (int)names.size()};
    std::string want;
    long long count = -1;
    for (const Setting &s : SETTINGS) {
      Mode mode(s.mode, s.bytes);
      long started = writer_started();
      TrError err;
      long long n = tr_mine(f, &r, &out, &err);
      ASSERT_GT(n, 0) << run.what << ", " << s.name << ": " << err.msg;
      std::string got = slurp(path);
      bool large = got.size() > 3 * 65536;
      EXPECT_EQ(writer_started() - started, (s.mode == WRITER_AUTO && large) ? 1 : 0)
        << run.what << ", " << s.name;
      if (s.mode == WRITER_OFF) {
        want = got; count = n;
        if (std::string(run.what) != "a few lines") { EXPECT_TRUE(large) << run.what << ": " << got.size(); }
        continue;
      }
      EXPECT_EQ(n, count) << run.what << ", " << s.name;
      ASSERT_EQ(got.size(), want.size()) << run.what << ", " << s.name;
      if (run.threads > 1) {            /* the workers' lines, in their order */
        EXPECT_TRUE(sorted_lines(got) == sorted_lines(want)) << run.what << ", " << s.name;
        continue;
      }
      EXPECT_TRUE(got == want) << run.what << ", " << s.name;
    }
  }
  std::remove(path.c_str());
  tf_delete(f);
}

/* Reports n sets of up to 3 of 20 items with the transaction ids of each:
   the lines go to the output file, the ids to the id file. */
void report_with_tids(ItemSetReporter *rep, int n)
{
  std::vector<int> tids(40);
  for (int k = 0; k < n; k++) {
    int size = 1 + k % 3;
    for (int i = 0; i < size; i++) isr_add(rep, (k * 7 + i * 3) % 20, 100 - k % 50);
    int cnt = 1 + k % 40;
    for (int i = 0; i < cnt; i++) tids[i] = k + 3 * i;
    ASSERT_EQ(isr_reportx(rep, tids.data(), (k & 1) ? cnt : -cnt), 0);
    isr_remove(rep, size);
  }
}

/* The transaction id file is written by the mining thread beside the
   writer into a file of its own; when it shares the output file's stream
   (standard output), the pieces of both buffers alternate in it as they
   do without a writer. */
TEST(ReportWrite, TransactionIdsBesideTheWriter)
{
  std::string path = ::testing::TempDir() + "report_write_out_" + std::to_string(getpid()) + ".txt";
  std::string tpath = ::testing::TempDir() + "report_write_tids_" + std::to_string(getpid()) + ".txt";
  for (bool shared : { false, true }) {
    std::string want[2];
    for (const Setting &s : SETTINGS) {
      Mode mode(s.mode, s.bytes);
      ItemSetReporter *rep = reporter20();
      int saved = -1;
      if (shared) {                     /* standard output into the file */
        fflush(stdout);
        saved = dup(1);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        dup2(fd, 1);
        close(fd);
        ASSERT_EQ(isr_open(rep, stdout, nullptr), 0);
        ASSERT_EQ(isr_tidopen(rep, stdout, nullptr), 0);
      } else {
        ASSERT_EQ(isr_open(rep, nullptr, path.c_str()), 0);
        ASSERT_EQ(isr_tidopen(rep, nullptr, tpath.c_str()), 0);
      }
      ASSERT_EQ(isr_setup(rep), 0);
      long started = writer_started();
      report_with_tids(rep, 30000);
      EXPECT_EQ(writer_started() - started, (s.mode == WRITER_AUTO && !shared) ? 1 : 0);
      EXPECT_EQ(isr_close(rep), 0);
      EXPECT_EQ(isr_tidclose(rep), 0);
      isr_delete(rep, 1);
      if (shared) { fflush(stdout); dup2(saved, 1); close(saved); }
      std::string got[2] = { slurp(path), shared ? "" : slurp(tpath) };
      if (s.mode == WRITER_OFF) {
        EXPECT_GT(got[0].size(), 3u * 65536);
        want[0] = got[0]; want[1] = got[1];
        continue;
      }
      EXPECT_TRUE(got[0] == want[0]) << s.name << (shared ? ", one stream" : "");
      EXPECT_TRUE(got[1] == want[1]) << s.name;
    }
  }
  std::remove(path.c_str());
  std::remove(tpath.c_str());
}

/* A write that fails on the writer thread is reported by the close as it
   is when the mining thread writes: the same message with the same error
   number, for a full device and a pipe whose reader stops early (through
   the tools' runs), and for a stream whose descriptor is closed under it
   (through the reporter). */
TEST(ReportWrite, WriteErrorsAreThoseOfTheMiningThread)
{
  TaFile *f = dense_file(TRACTS, 11);
  ASSERT_NE(f, nullptr);
  TrRequest r;
  tr_init(&r);
  r.supp = 10;
  void (*pipe_action)(int) = signal(SIGPIPE, SIG_IGN);
  for (int which = 0; which < 3; which++) {
    std::string msg[2];
    for (int k = 0; k < 2; k++) {
      Mode mode(k ? WRITER_AUTO : WRITER_OFF, 0);
      long started = writer_started();
      if (which == 2) {                 /* the descriptor closed under the stream */
        FILE *bad = std::fopen("/dev/null", "w");
        ASSERT_NE(bad, nullptr);
        close(fileno(bad));
        ItemSetReporter *rep = reporter20();
        ASSERT_EQ(isr_open(rep, bad, "bad"), 0);
        ASSERT_EQ(isr_setup(rep), 0);
        for (int n = 0; n < 100000; n++) { isr_add(rep, n % 20, 5); isr_report(rep); isr_remove(rep, 1); }
        errno = 0;
        EXPECT_NE(isr_close(rep), 0);
        msg[k] = std::strerror(errno);
        EXPECT_EQ(errno, EBADF);
        isr_delete(rep, 1);
      } else {
        TrError err;
        std::string path;
        long long n = mine_into_failing(f, r, which == 1, &err, &path);
        EXPECT_EQ(n, -1);
        EXPECT_EQ(err.code, TR_EIO);
        msg[k] = err.msg;
        EXPECT_EQ(msg[k], "cannot write " + path + (which ? ": Broken pipe" : ": No space left on device"));
      }
      EXPECT_EQ(writer_started() - started, k) << which;
    }
    EXPECT_EQ(msg[0], msg[1]) << which;
  }
  signal(SIGPIPE, pipe_action);
  tf_delete(f);
}

/* An abort while lines are written ends the run as it does without the
   writer: within a short time, with the lines formatted before it in the
   file (a beginning of the whole output), and nothing left behind. */
TEST(ReportWrite, AnAbortInTheMiddleOfTheOutput)
{
  TaFile *f = dense_file(TRACTS, 3);
  ASSERT_NE(f, nullptr);
  TrRequest r;
  tr_init(&r);
  r.target = TARGET_RULES; r.supp = 8; r.conf = 60;
  std::string path = ::testing::TempDir() + "report_write_abort_" + std::to_string(getpid()) + ".txt";
  TrOutput out{path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
  TrError err;
  ASSERT_GT(tr_mine(f, &r, &out, &err), 0);
  std::string whole = slurp(path);
  for (int k = 0; k < 2; k++) {
    Mode mode(k ? WRITER_AUTO : WRITER_OFF, 1);
    long live = tv_alloc_live();
    std::atomic<bool> done{false};
    std::thread stop([&] {              /* once a few buffers are written */
      struct stat st;
      while (!done && (stat(path.c_str(), &st) != 0 || st.st_size < 300000)) usleep(200);
      sig_abort(1);
    });
    long long n = tr_mine(f, &r, &out, &err);
    done = true;
    stop.join();
    sig_abort(0);
    std::string got = slurp(path);
    if (n >= 0) continue;               /* (ended before the abort) */
    EXPECT_EQ(err.code, TR_EABORT);
    EXPECT_LT(got.size(), whole.size());
    EXPECT_TRUE(got.empty() || got.back() == '\n');
    EXPECT_EQ(whole.compare(0, got.size(), got), 0) << k;
    EXPECT_EQ(tv_alloc_live(), live);
  }
  std::remove(path.c_str());
  tf_delete(f);
}

/* A failed allocation of the writer leaves the mining thread to write the
   lines: the file is the same; any other failure is reported. */
TEST(ReportWrite, AllocationFailuresWithTheWriter)
{
  TaFile *f = dense_file(120, 5);
  ASSERT_NE(f, nullptr);
  TrRequest r;
  tr_init(&r);
  r.supp = 8;
  std::string path = ::testing::TempDir() + "report_write_sweep_" + std::to_string(getpid()) + ".txt";
  TrOutput out{path.c_str(), "title\n", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
  Mode mode(WRITER_AUTO, 1);
  auto run = [&](std::string *text) {
    TrError err;
    long long n = tr_mine(f, &r, &out, &err);
    if (n < 0) { EXPECT_EQ(err.code, TR_ENOMEM) << err.msg; return false; }
    *text = slurp(path);
    return true;
  };
  std::string want, got;
  long started = writer_started();
  ASSERT_TRUE(run(&want));
  ASSERT_EQ(writer_started() - started, 1) << want.size();
  data_test::allocsweep([&] {
    bool ok = run(&got);
    if (ok) { EXPECT_TRUE(got == want); }
    return ok;
  }, true);
  std::remove(path.c_str());
  tf_delete(f);
}

}  // namespace

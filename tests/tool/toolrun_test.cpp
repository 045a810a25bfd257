/* toolrun_test.cpp: the tools' mining runs on a transaction file (tr_mine,
   tr_collect, tr_spectrum): the entries' results from the file's
   transactions against the brute-force reference (weights incl. 0, empty
   transactions, negative items, sizes, supports), the refusals with their
   messages, and allocation failures. */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "binding/toolrun.h"
#include "report/report.h"
#include "data/data_support.h"
#include "reference/reference.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr int SEEDS = 60;               /* fewer seeds in the sanitizer build */
#else
constexpr int SEEDS = 240;
#endif

/* the data set as the tools' text, weights last */
std::string text_of(const ref::DataSet &d) {
  // One line per transaction, the weight as its last number: items 2 and 5 with weight 3 become "2
  // 5 3". An empty transaction is a line with the weight alone, so the text must be parsed with
  // TF_WGTLAST.
  std::string s;
  for (size_t t = 0; t < d.tracts.size(); t++) {
    for (int i : d.tracts[t]) s += std::to_string(i) + " ";
    s += std::to_string(d.wgts[t]) + "\n";
  }
  return s;
}

// What keep gathers during one run. The flag rules must be set before the run, as it decides which
// of the two lists is filled and how the values are read.
struct Got {
  bool rules;
  std::vector<ref::ISet> sets;
  std::vector<ref::Rule> rulelist;
};

// Callback for tr_collect, with g pointing to a Got. The layout of v follows the information
// string of the call: "abh" puts the rule, body and head supports in v[0] to v[2], "a" the support
// of the set in v[0]. The items are copied, so the lists hold no pointer into the caller's array.
int keep(void *g, const int *items, int n, int head, const double *v) {
  Got *got = static_cast<Got *>(g);
  std::vector<int> s(items, items + n);
  if (got->rules) got->rulelist.push_back({s, head, (int)v[0], (int)v[1], (int)v[2]});
  else got->sets.push_back({s, (int)v[0]});
  return 0;
}

/* the entries that mine each target through the tools */
std::vector<const char *> entries_for(int target) {
  // The list depends on the target; an entry added here is then compared with the reference for
  // that target.
  if (target == ref::RULES) return {"fpgrowth", "eclat", "apriori"};
  if (target == ref::GENERATORS) return {"fpgrowth", "eclat", "apriori", "tarvo", "xtarvo"};
  return {"fpgrowth", "eclat", "apriori", "tarvo", "sam", "relim"};
}

// Each seed makes one random data set, which goes as text through the parser and one entry, while
// the reference mines the same data directly.
TEST(ToolRun, EntriesAgreeWithTheReferenceOnTheFilesTransactions) {
  // targets and codes are parallel: the same position names one target for the reference and for
  // the tools.
  const int targets[] = {ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS, ref::RULES};
  const int codes[] = {TARGET_FREQUENT, TARGET_CLOSED, TARGET_MAXIMAL, TARGET_GENERATORS,
                       TARGET_RULES};
  for (int k = 0; k < 5; k++) {
    std::vector<const char *> entries = entries_for(targets[k]);
    for (int seed = 0; seed < SEEDS; seed++) {
      // The factor 1000 gives the targets separate seed ranges as long as SEEDS stays at or below
      // 1000.
      ref::Case c = ref::random_case(1000 * k + seed, targets[k]);
      c.params.border.clear();           /* the tools set neither a border, */
      c.params.smax = 100;               /* a maximum support nor item appearances */
      c.data.appear.clear();
      c.data.default_appear = ref::APP_BOTH;
      std::string text = text_of(c.data);
      TfError fe;
      TaFile *f = tf_parse(text.data(), text.size(), TF_WGTLAST, &fe);
      ASSERT_NE(f, nullptr) << fe.msg;
      // The entries take turns over the seeds, so with 240 seeds and six entries one entry gets 40
      // data sets per target.
      const char *entry = entries[seed % entries.size()];
      TrRequest r;
      tr_init(&r);
      r.entry = entry;
      r.target = codes[k];
      r.supp = c.params.supp;
      r.conf = c.params.conf;
      r.zmin = c.params.zmin;
      // The reference writes "no upper size" as INT_MAX, the request as -1.
      r.zmax = c.params.zmax == INT_MAX ? -1 : c.params.zmax;
      r.mode = c.params.rule_supp_both ? 0x80 : 0;
      r.threads = 1 + seed % 3;
      Got got{targets[k] == ref::RULES, {}, {}};
      TrError err;
      // The information string has to match the order in which keep reads its values.
      long long n = tr_collect(f, &r, got.rules ? "abh" : "a", keep, &got, &err);
      // Freed before the assertion below, which leaves the test at once when the run failed.
      tf_delete(f);
      std::string ctx = std::string(entry) + " " + c.context();
      ASSERT_GE(n, 0) << err.msg << "\n" << ctx;
      if (got.rules) {
        EXPECT_TRUE(ref::same_rules(got.rulelist, ref::mine_rules(c.data, c.params), ctx));
      } else {
        std::vector<ref::ISet> want = ref::mine(c.data, c.params);
        // Only the empty set is dropped from the expected result; if the reference has any other
        // set, the comparison still fails.
        if (got.sets.empty())            /* no frequent item: nothing mined, */
          std::erase_if(want, [](const ref::ISet &x) { return x.items.empty(); });  /* not even {} */
        EXPECT_TRUE(ref::same_sets(got.sets, want, ctx));
      }
    }
  }
}

TEST(ToolRun, RefusalsAndFailuresCarryTheirMessages) {
  // The length passed below is sizeof text - 1, which leaves out the terminating null character.
  const char text[] = "1 2 3\n1 2\n2 3\n";
  TaFile *f = tf_parse(text, sizeof text - 1, TF_NOWGT, nullptr);
  ASSERT_NE(f, nullptr);
  // One bad request per row, with the code and the exact message it must give. The last message
  // ends in the system's own text for a missing directory.
  struct Row { const char *entry; int variant, target; double conf; const char *path; int code;
               const char *msg; };
  const Row rows[] = {
    {"nope", 0, 0, 80, nullptr, TR_EARG, "unknown algorithm 'nope'"},
    {"eclat", 99, 0, 80, nullptr, TR_EARG, "invalid Eclat algorithm variant"},
    {"sam", 0, TARGET_RULES, 80, nullptr, TR_EARG, "invalid target type"},
    {"fpgrowth", 0, TARGET_RULES, 120, nullptr, TR_EARG, "invalid confidence"},
    {"fpgrowth", 0, 0, 80, "/nonexistent/dir/out.txt", TR_EIO,
     "cannot create /nonexistent/dir/out.txt: No such file or directory"},
  };
  for (const Row &w : rows) {
    TrRequest r;
    tr_init(&r);
    r.entry = w.entry;
    r.variant = w.variant;
    r.target = w.target;
    r.conf = w.conf;
    TrOutput out{w.path, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    TrError err;
    EXPECT_EQ(tr_mine(f, &r, &out, &err), -1) << w.entry;
    EXPECT_EQ(err.code, w.code) << w.entry;
    EXPECT_STREQ(err.msg, w.msg);
  }
  tf_delete(f);
}

// An undisturbed run of each request gives the expected result. The sweeps then repeat the run: it
// must either report TR_ENOMEM or deliver that same result.
TEST(ToolRun, AllocationFailuresAreReportedAndLeaveNothing) {
  std::string text;
  // Names and numbers mixed, with different periods: t = 8 gives "a1 3 b2 8", and t = 0 gives "a0
  // 0 b0 0", which holds one item twice.
  for (int t = 0; t < 200; t++)
    text.append("a").append(std::to_string(t % 7)).append(" ").append(std::to_string(t % 5))
        .append(" b").append(std::to_string(t % 3)).append(" ").append(std::to_string(t % 11))
        .append("\n");
  TaFile *f = tf_parse(text.data(), text.size(), TF_NOWGT, nullptr);
  ASSERT_NE(f, nullptr);
  // The process id keeps test processes that run at the same time from writing to one file.
  std::string path = ::testing::TempDir() + "toolrun_sweep_" + std::to_string(getpid()) + ".txt";
  // The request stores only pointers to these arrays, so they must outlive the runs; npen and
  // ncoeffs below have to match their lengths.
  const int pitems[] = {0, 3};
  const double pvals[] = {0.5, 0.25};
  const double coeffs[] = {1, 0, 0, 0, 0, -1, 1};
  struct Row { const char *entry; int target; bool ft; };
  for (const Row &w : {Row{"fpgrowth", TARGET_CLOSED, false}, Row{"fpgrowth", TARGET_RULES, false},
                       Row{"sam", TARGET_FREQUENT, true}, Row{"jim", TARGET_MAXIMAL, false},
                       Row{"apriacc", TARGET_MAXIMAL, false}}) {
    TrRequest r;
    tr_init(&r);
    r.entry = w.entry;
    r.target = w.target;
    // With a single thread, no interleaving of workers can change the order of the output, which
    // is compared exactly.
    r.threads = 1;
    r.supp = 5;
    r.siglvl = 50;
    if (w.ft) { r.ft = 1; r.penalty = 0.5; r.minwgt = 5; r.penitems = pitems; r.penvals = pvals; r.npen = 2; }
    if (w.entry[0] == 'j') { r.simidx = 12; r.coeffs = coeffs; r.ncoeffs = 7; }
    /* a failure a miner absorbs (a speed-up it does without) must not
       change a byte of the output */
    auto run_file = [&](std::string *text) {
      TrOutput out{path.c_str(), "title\n", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
      TrError err;
      long long n = tr_mine(f, &r, &out, &err);
      // Running out of memory is the one failure accepted; any other code is a test failure. The
      // file is not read then, as its content would mean nothing.
      if (n < 0) { EXPECT_EQ(err.code, TR_ENOMEM) << w.entry << ": " << err.msg; return false; }
      FILE *in = std::fopen(path.c_str(), "rb");
      char buf[4096];
      size_t k;
      // The same string serves many runs, so the text of the last one has to go first.
      text->clear();
      while (in && (k = std::fread(buf, 1, sizeof buf, in)) > 0) text->append(buf, k);
      if (in) std::fclose(in);
      return true;
    };
    std::string want, got;
    ASSERT_TRUE(run_file(&want));
    data_test::allocsweep([&] {
      // A failed run returns false and is not compared; a run that succeeds must match.
      bool ok = run_file(&got);
      if (ok) { EXPECT_EQ(got, want) << w.entry; }
      return ok;
    }, true);
    auto run_collect = [&](std::vector<ref::ISet> *sets) {
      Got g{w.target == TARGET_RULES, {}, {}};
      TrError err;
      long long n = tr_collect(f, &r, g.rules ? "abh" : "a", keep, &g, &err);
      if (n < 0) { EXPECT_EQ(err.code, TR_ENOMEM) << w.entry << ": " << err.msg; return false; }
      sets->clear();
      // Rules are flattened to item sets so that one comparison serves both kinds: the body {1, 2}
      // with head 3 becomes {1, 2, 3} with the rule's support. The head goes last, and the
      // supports of body and head are dropped.
      for (const ref::Rule &x : g.rulelist) { sets->push_back({x.body, x.supp}); sets->back().items.push_back(x.head); }
      for (const ref::ISet &x : g.sets) sets->push_back(x);
      return true;
    };
    std::vector<ref::ISet> wsets, gsets;
    ASSERT_TRUE(run_collect(&wsets));
    data_test::allocsweep([&] {
      bool ok = run_collect(&gsets);
      // The lists are compared unsorted, so the order of the results counts too.
      if (ok) { EXPECT_TRUE(gsets == wsets) << w.entry; }
      return ok;
    }, true);
  }
  auto spectrum = [&](std::vector<double> *cells) {
    TrError err;
    cells->clear();
    long long n = tr_spectrum(f, 0, 2, -1, 4, 2, 1, 2, 10, 0, 10, 1,
                              [](void *c, int z, int s, double q) {
                                // The cells arrive one by one and are stored flat, three numbers
                                // each, through the pointer handed to tr_spectrum.
                                auto *v = static_cast<std::vector<double> *>(c);
                                v->insert(v->end(), {(double)z, (double)s, q});
                              }, cells, &err);
    if (n < 0) { EXPECT_EQ(err.code, TR_ENOMEM) << err.msg; }
    return n >= 0;
  };
  std::vector<double> wcells, gcells;
  ASSERT_TRUE(spectrum(&wcells));
  data_test::allocsweep([&] {
    bool ok = spectrum(&gcells);
    if (ok) { EXPECT_TRUE(gcells == wcells); }
    return ok;
  }, true);
  std::remove(path.c_str());
  tf_delete(f);
}

}  // namespace

namespace {

/* A run that consumes the file frees its transactions once the miner holds
   them and leaves the names: the output is that of a run that does not. */
TEST(ToolRun, ConsumingRunsKeepTheNamesAndTheOutput) {
  // Parsed without weights, so the numbers are items as well: 3 + 2 + 3 = 8 item occurrences, the
  // extent expected below when the file is kept.
  const char text[] = "milk bread 1\nbread 2\nmilk bread 2\n";
  std::string path = ::testing::TempDir() + "toolrun_consume_" + std::to_string(getpid()) + ".txt";
  std::string out[2];
  long long count[2];
  for (int consume = 0; consume <= 1; consume++) {
    TaFile *f = tf_parse(text, sizeof text - 1, TF_NOWGT, nullptr);
    ASSERT_NE(f, nullptr);
    TrRequest r;
    tr_init(&r);
    r.supp = 50;
    r.consume = consume;
    TrOutput o{path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    TrError err;
    count[consume] = tr_mine(f, &r, &o, &err);
    // The number of transactions stays known after consuming; only their items are gone.
    EXPECT_EQ(tf_cnt(f), 3);
    EXPECT_EQ(tf_extent(f), consume ? 0 : 8);
    size_t len;
    const char *name = tf_name(f, tf_first(f), &len);
    // Built with the length returned by tf_name, so the check does not rely on a terminating null.
    EXPECT_EQ(std::string(name, len), "milk");
    FILE *in = std::fopen(path.c_str(), "rb");
    char buf[256];
    size_t k = in ? std::fread(buf, 1, sizeof buf, in) : 0;
    if (in) std::fclose(in);
    out[consume].assign(buf, k);
    tf_delete(f);
  }
  // Without this, two runs that found nothing would pass the comparisons below.
  EXPECT_GT(count[0], 0);
  EXPECT_EQ(count[0], count[1]);
  EXPECT_EQ(out[0], out[1]);
  std::remove(path.c_str());
}

}  // namespace

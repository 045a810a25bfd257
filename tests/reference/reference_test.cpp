/* The reference miner checked on hand-computed fixtures and on identities
   that tie its targets together; everything else in the test suite trusts
   it. */
#include "reference/reference.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using ref::DataSet;
using ref::ISet;
using ref::Params;
using ref::Rule;

DataSet data(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {}) {
  DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

Params params(int target, double supp, int zmin = 1, int zmax = INT_MAX) {
  Params p;
  p.target = target;
  p.supp = supp;
  p.zmin = zmin;
  p.zmax = zmax;
  return p;
}

TEST(Reference, SupportConversions) {
  struct Case { double supp; int total; int want; } mins[] = {
      {50, 10, 5}, {50, 9, 5}, {-3, 9, 3}, {55, 100, 55}, {0, 10, 1},
      {-0.0, 10, 1}, {10, 0, 1}, {-2.5, 10, 3}, {100, 7, 7}, {1e300, 10, INT_MAX}};
  for (auto &c : mins)
    EXPECT_EQ(ref::min_support(c.supp, c.total), c.want) << c.supp << "% of " << c.total;
  struct Case2 { double smax; int total; int want; } maxs[] = {
      {57, 100, 57}, {100, 7, 7}, {50, 9, 4}, {-4, 9, 4}, {0, 9, 0}};
  for (auto &c : maxs)
    EXPECT_EQ(ref::max_support(c.smax, c.total), c.want) << c.smax << "% of " << c.total;

  Params r = params(ref::RULES, 10);
  r.conf = 80;
  EXPECT_EQ(ref::rule_mining_support(r, 100), 8);
  r.conf = 0;
  EXPECT_EQ(ref::rule_mining_support(r, 100), 1);
  r.conf = 80;
  r.rule_supp_both = true;
  EXPECT_EQ(ref::rule_mining_support(r, 100), 10);
}

TEST(Reference, TargetsOnSmallFixtures) {
  /* {a b}, {a b}, {a} with a = 1, b = 2 */
  DataSet ab = data({{1, 2}, {2, 1}, {1}});
  /* {1}, {2}, {1 2}: {1 2} is a generator although zmin excludes its
     subsets from the output */
  DataSet gen = data({{1}, {2}, {1, 2}});
  /* {a b c} twice, {a b}: with zmax 2 the closed {a b c} and its shadow
     stay decisive */
  DataSet abc = data({{1, 2, 3}, {1, 2, 3}, {1, 2}});
  struct Case {
    const char *name;
    const DataSet *d;
    Params p;
    std::vector<ISet> want;
  } cases[] = {
      {"frequent", &ab, params(ref::FREQUENT, -2), {{{1}, 3}, {{2}, 2}, {{1, 2}, 2}}},
      {"frequent with empty set", &ab, params(ref::FREQUENT, -3, 0), {{{}, 3}, {{1}, 3}}},
      {"closed", &ab, params(ref::CLOSED, -2), {{{1}, 3}, {{1, 2}, 2}}},
      {"closed, empty set shadowed by a", &ab, params(ref::CLOSED, -2, 0),
       {{{1}, 3}, {{1, 2}, 2}}},
      {"maximal", &ab, params(ref::MAXIMAL, -2), {{{1, 2}, 2}}},
      {"maximal never the empty set", &ab, params(ref::MAXIMAL, -4, 0), {}},
      {"generators", &ab, params(ref::GENERATORS, -2), {{{2}, 2}}},
      {"generators with empty set", &ab, params(ref::GENERATORS, -2, 0), {{{}, 3}, {{2}, 2}}},
      {"generator above zmin", &gen, params(ref::GENERATORS, -1, 2), {{{1, 2}, 1}}},
      {"closed judged beyond zmax", &abc, params(ref::CLOSED, -1, 1, 2), {{{1, 2}, 3}}},
      {"maximal judged beyond zmax", &abc, params(ref::MAXIMAL, -2, 1, 2), {}},
      {"several target bits", &ab, params(ref::CLOSED | ref::MAXIMAL, -2), {{{1, 2}, 2}}},
  };
  for (auto &c : cases)
    EXPECT_TRUE(ref::same_sets(ref::mine(*c.d, c.p), c.want, c.name));
}

TEST(Reference, WeightsBordersAndSupportLimits) {
  /* {1 2}: 2, {1}: 0, {3}: 0 -- the weight-0 transactions are invisible:
     {1} has the support of {1 2}, 3 occurs in no transaction that counts */
  DataSet d = data({{1, 2}, {1}, {3}}, {2, 0, 0});
  EXPECT_TRUE(ref::same_sets(ref::mine(d, params(ref::CLOSED, 0)), {{{1, 2}, 2}}, "closed"));
  EXPECT_TRUE(ref::same_sets(ref::mine(d, params(ref::FREQUENT, 0, 0)),
                             {{{}, 2}, {{1}, 2}, {{2}, 2}, {{1, 2}, 2}}, "frequent"));
  EXPECT_TRUE(ref::same_sets(ref::mine(d, params(ref::GENERATORS, 0)), {}, "generators"));

  DataSet e = data({{1, 2}, {1, 2}, {1}, {2, 3}, {}}, {1, 2, 1, 1, 3});   /* total 8 */
  Params p = params(ref::FREQUENT, -1);
  p.border = {0, 0, 3};       /* pairs need 3; sizes 3+ are not restricted */
  EXPECT_TRUE(ref::same_sets(ref::mine(e, p),
                             {{{1}, 4}, {{2}, 4}, {{3}, 1}, {{1, 2}, 3}}, "border"));
  p.border = {0, 2};
  p.smax = -3;                /* absolute maximum */
  EXPECT_TRUE(ref::same_sets(ref::mine(e, p), {{{1, 2}, 3}, {{2, 3}, 1}}, "smax"));
  p = params(ref::MAXIMAL, -1);
  p.smax = 37.5;              /* 3 of 8: the maximal {2 3} survives, and {1 2}
                                 (support 3) too */
  EXPECT_TRUE(ref::same_sets(ref::mine(e, p), {{{1, 2}, 3}, {{2, 3}, 1}}, "maximal smax"));
}

TEST(Reference, RulesSupportsConfidenceAndAppearance) {
  /* supports: total 4, a(1) 3, b(2) 3, c(3) 1, ab 2, bc 1 */
  DataSet d = data({{1, 2}, {1, 2}, {1}, {2, 3}});
  Params p = params(ref::RULES, -2);
  p.conf = 30;
  std::vector<Rule> all = {{{}, 1, 3, 4, 3}, {{}, 2, 3, 4, 3}, {{1}, 2, 2, 3, 3},
                           {{2}, 1, 2, 3, 3}, {{2}, 3, 1, 3, 1}};
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p), all, "support refers to the body"));
  p.rule_supp_both = true;    /* b -> c has rule support 1 < 2 */
  all.pop_back();
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p), all, "support of body and head"));
  p.conf = 200.0 / 3;         /* exactly the confidence of a -> b and b -> a,
                                 which stay */
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p), all, "confidence at the bound"));
  p.conf = 30;
  p.rule_supp_both = false;
  p.zmin = 2;
  p.smax = -1;                /* only rule supports up to 1 */
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p), {{{2}, 3, 1, 3, 1}}, "size, smax"));

  p = params(ref::RULES, -2);
  p.conf = 30;
  d.appear = {{1, ref::APP_BODY}, {3, ref::APP_HEAD}};
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p),
                              {{{}, 2, 3, 4, 3}, {{1}, 2, 2, 3, 3}, {{2}, 3, 1, 3, 1}},
                              "a body only, c head only"));
  d.appear = {{2, ref::APP_IGNORE}};
  EXPECT_TRUE(ref::same_rules(ref::mine_rules(d, p), {{{}, 1, 3, 4, 3}}, "b ignored"));
  EXPECT_TRUE(ref::same_sets(ref::mine(d, params(ref::FREQUENT, -1)), {{{1}, 3}, {{3}, 1}},
                             "ignored items leave item sets too"));
}

TEST(Reference, LogRatioEvaluation) {
  /* 100 transactions: 50 {1 2}, 50 {} -- items 1 and 2 at 1/2 each, the
     pair at 1/2: log2(0.5 / 0.25) = 1 */
  DataSet d = data({{1, 2}, {}}, {50, 50});
  EXPECT_DOUBLE_EQ(ref::log_ratio(d, {1, 2}, 50), 1.0);
  EXPECT_EQ(ref::log_ratio(d, {1}, 50), 0.0);
  Params p = params(ref::FREQUENT, -1);
  p.eval_logrto = true;
  p.thresh = 0.5;             /* single items (value 0) fail, the pair passes */
  EXPECT_TRUE(ref::same_sets(ref::mine(d, p), {{{1, 2}, 50}}, "log ratio >= 0.5"));
}

TEST(Reference, Spectra) {
  std::vector<ISet> sets = {{{1}, 3}, {{2}, 3}, {{1, 2}, 2}, {{}, 4}};
  ref::Spectrum want = {{{0, 4}, 1}, {{1, 3}, 2}, {{2, 2}, 1}};
  EXPECT_EQ(ref::spectrum(sets), want);
  std::vector<Rule> rules = {{{}, 1, 3, 4, 3}, {{1}, 2, 2, 3, 3}, {{2}, 1, 2, 3, 3}};
  EXPECT_EQ(ref::spectrum(rules), (ref::Spectrum{{{1, 3}, 1}, {{2, 2}, 2}}));
}

TEST(Reference, ComparisonNamesTheSmallestDifference) {
  std::vector<ISet> want = {{{1, 2, 3}, 1}, {{4}, 2}, {{1, 2}, 2}, {{5}, 1}};
  std::vector<ISet> got = {{{1, 2, 3}, 1}, {{1, 2}, 3}, {{5}, 1}, {{5}, 1}};
  auto r = ref::same_sets(got, want, "seed 7");
  ASSERT_FALSE(r);
  std::string msg = r.message();
  EXPECT_NE(msg.find("seed 7"), std::string::npos) << msg;
  EXPECT_NE(msg.find("1 missing, 1 extra, 1 with other supports"), std::string::npos) << msg;
  EXPECT_NE(msg.find("first: missing {4} (2)"), std::string::npos) << msg;
  EXPECT_TRUE(ref::same_sets(want, want, ""));
}

/* Independent checks on random data: supports against a direct count, and
   the identities between the targets (a frequent set's support is the
   largest support of its closed supersets and the smallest of its generator
   subsets; maximal sets are the frequent sets without a frequent one-item
   extension). */
int count(const DataSet &d, const std::vector<int> &set) {
  int s = 0;
  for (size_t t = 0; t < d.tracts.size(); t++) {
    bool all = true;
    for (int v : set) all &= std::find(d.tracts[t].begin(), d.tracts[t].end(), v) != d.tracts[t].end();
    if (all) s += d.wgts[t];
  }
  return s;
}

bool subset(const std::vector<int> &a, const std::vector<int> &b) {
  return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

TEST(Reference, RandomDataAgreesWithDirectCountsAndIdentities) {
  for (uint64_t seed = 1; seed <= 60; seed++) {
    ref::Rng rng(seed);
    DataSet d = ref::random_data(seed, ref::random_shape(rng, 9, 14));
    Params p = params(ref::FREQUENT, -rng.range(1, 3), 0);
    std::string ctx = ref::context(seed, d, p);
    auto freq = ref::mine(d, p);
    for (auto &s : freq) ASSERT_EQ(s.supp, count(d, s.items)) << ctx << ref::str(s);
    auto of = [&](int target) { Params q = p; q.target = target; return ref::mine(d, q); };
    auto closed = of(ref::CLOSED), gens = of(ref::GENERATORS), maxi = of(ref::MAXIMAL);
    for (auto &s : freq) {
      int cl = 0, ge = INT_MAX;
      for (auto &c : closed) if (subset(s.items, c.items)) cl = std::max(cl, c.supp);
      for (auto &g : gens) if (subset(g.items, s.items)) ge = std::min(ge, g.supp);
      EXPECT_EQ(cl, s.supp) << ctx << ref::str(s);
      EXPECT_EQ(ge, s.supp) << ctx << ref::str(s);
    }
    std::vector<ISet> want_max;
    for (auto &s : freq) {
      bool extended = false;
      for (auto &t : freq) extended |= t.items.size() > s.items.size() && subset(s.items, t.items);
      if (!extended && !s.items.empty()) want_max.push_back(s);
    }
    EXPECT_TRUE(ref::same_sets(maxi, want_max, ctx));
  }
}

TEST(RandData, DeterministicAndAwkward) {
  ref::GenParams gp;
  gp.ntracts = 200;
  gp.prepeat = 0.1;
  DataSet a = ref::random_data(42, gp), b = ref::random_data(42, gp);
  EXPECT_EQ(a.tracts, b.tracts);
  EXPECT_EQ(a.wgts, b.wgts);
  EXPECT_NE(a.tracts, ref::random_data(43, gp).tracts);
  int empty = 0, zero = 0, negative = 0, repeats = 0;
  for (size_t t = 0; t < a.tracts.size(); t++) {
    auto v = a.tracts[t];
    empty += v.empty();
    zero += a.wgts[t] == 0;
    negative += std::any_of(v.begin(), v.end(), [](int x) { return x < 0; });
    std::sort(v.begin(), v.end());
    repeats += std::adjacent_find(v.begin(), v.end()) != v.end();
  }
  EXPECT_GT(empty, 0);
  EXPECT_GT(zero, 0);
  EXPECT_GT(negative, 0);
  EXPECT_GT(repeats, 0);
  /* skewed: the most frequent item occurs clearly more often than the least */
  auto items = a.items();
  std::vector<int> freq;
  for (int v : items) freq.push_back(count(a, {v}));
  EXPECT_GT(*std::max_element(freq.begin(), freq.end()),
            3 * *std::min_element(freq.begin(), freq.end()));
}

}  // namespace

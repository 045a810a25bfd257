/*
 * Drives the item set reporter through its C interface and checks which sets, rules, counters and
 * pattern spectrum entries come out. A typical test builds an item base, sets limits and target,
 * calls isr_setup, grows the current set with isr_add and isr_addpex, and compares what isr_report
 * delivers with hand-worked or brute-force results. The callback copies each set into a vector
 * owned by the same helper that owns the reporter, so both live and die together. Later parts run
 * a small depth-first search against the closed and maximal filter, fail allocations one at a
 * time, and damage the internal state to see that isr_check notices.
 */
#include "report/report.h"

#include <math.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/alloc.h"
#include "util/failmode.h"

namespace {

/* An item base over the items 0 .. n-1 (codes equal to the values), filled
   with the given transactions and weights. */
ItemBase* make_base(int n, const std::vector<std::vector<int>> &tracts = {},
                    const std::vector<int> &wgts = {})
{
  // The comparison and hash functions work on plain ints, so an item's name is its value.
  ItemBase *base = ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp,
                             nullptr, nullptr);
  // The returned code must equal the value: the tests pass literal numbers as item codes and would
  // address other items if the base assigned them differently.
  for (int i = 0; i < n; i++) EXPECT_EQ(ib_add(base, &i), i);
  // Each transaction is built in the base's buffer and closed with its weight, which adds to the
  // item frequencies and the total. An empty transaction still counts: the weights 5, 5, 5, 3, 2
  // used further down give a total of 20 although the last two hold no items.
  for (size_t t = 0; t < tracts.size(); t++) {
    ib_clear(base);
    for (int i : tracts[t]) ib_add2ta(base, &i);
    ib_finta(base, wgts.empty() ? 1 : wgts[t]);
  }
  return base;
}

struct Reported {
  std::vector<int> items;     /* in the reporter's order */
  int supp;
  double eval;
  bool operator==(const Reported &o) const
  { return items == o.items && supp == o.supp; }
};

// The items have to be copied out here, because the reporter goes on changing its current set
// while it expands the perfect extensions. The data pointer must be a vector of Reported, which is
// what Rep::setup registers.
void collect(ItemSetReporter *rep, void *data)
{
  auto *out = static_cast<std::vector<Reported>*>(data);
  out->push_back({std::vector<int>(isr_items(rep), isr_items(rep) + isr_cnt(rep)),
                  isr_supp(rep), isr_eval(rep)});
}

/* A reporter over its own item base, collecting what reaches the callback
   (unless count_only). */
struct Rep {
  // Owned together with its item base: the second argument 1 of isr_delete deletes the base as
  // well. A copied Rep would delete both twice, so the tests pass it by pointer or use it in
  // place.
  ItemSetReporter *r;
  std::vector<Reported> got;
  explicit Rep(int n, const std::vector<std::vector<int>> &tracts = {},
               const std::vector<int> &wgts = {})
    : r(isr_createx(make_base(n, tracts, wgts), 0)) {}
  ~Rep() { isr_delete(r, 1); }
  // Limits, target and callback are set before isr_setup, which settles the output mode from them.
  // The callback keeps the address of got, so the object must stay where it is. A failing ASSERT
  // leaves only this method, not the test that called it. With the default zmin of 1 the empty set
  // is not reported; tests that want it pass 0.
  void setup(int target = TARGET_FREQUENT, int mode = 0, bool callback = true,
             int zmin = 1, int zmax = INT_MAX) {
    isr_setsize(r, zmin, zmax);
    ASSERT_EQ(isr_settarg(r, target, mode, -1), 0);
    if (callback) isr_setrepo(r, collect, &got);
    ASSERT_EQ(isr_setup(r), 0);
  }
  std::vector<std::vector<int>> sets() const {
    std::vector<std::vector<int>> s;
    for (auto &g : got) s.push_back(g.items);
    return s;
  }
};

using Sets = std::vector<std::vector<int>>;

/* Expected emission order of the subsets of p perfect extensions (listed
   in registration order) behind a prefix: supersets before subsets, in
   lexicographic order of the registration positions with a longer
   sequence before its own prefix. */
Sets expected_order(const std::vector<int> &prefix, const std::vector<int> &pex,
                    int zmin, int zmax)
{
  int p = (int)pex.size();
  std::vector<std::vector<int>> subs;   /* positions in registration order */
  // Each bit mask names one subset, so p extensions give 2^p candidates before the size limits.
  // The size counts the prefix too: with prefix {9} and zmax 2, only subsets of at most one
  // extension remain.
  for (int m = 0; m < (1 << p); m++) {
    std::vector<int> s;
    for (int i = 0; i < p; i++) if (m & (1 << i)) s.push_back(i);
    int z = (int)(prefix.size() + s.size());
    if (z >= zmin && z <= zmax) subs.push_back(s);
  }
  // The first differing position decides; if one sequence is the start of the other, the longer
  // one goes first. For two extensions this gives {0 1}, {0}, {1}, {}. The comparison uses
  // positions, not item codes, because the order follows the registration.
  std::sort(subs.begin(), subs.end(), [](const auto &a, const auto &b) {
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
      if (a[i] != b[i]) return a[i] < b[i];
    return a.size() > b.size();
  });
  Sets out;
  for (auto &s : subs) {
    std::vector<int> set = prefix;
    for (int i : s) set.push_back(pex[i]);
    out.push_back(set);
  }
  return out;
}

}  // namespace

TEST(Reporter, ExpandsPerfectExtensionsSupersetsFirst) {
  {   // the documented order for a, b, c behind S
    Rep t(10);
    t.setup(TARGET_FREQUENT, 0, true, 0);
    ASSERT_EQ(isr_add(t.r, 9, 5), 1);
    for (int i : {1, 2, 3}) ASSERT_EQ(isr_addpex(t.r, i), 0);
    ASSERT_EQ(isr_report(t.r), 0);
    EXPECT_EQ(t.sets(), (Sets{{9, 1, 2, 3}, {9, 1, 2}, {9, 1, 3}, {9, 1},
                              {9, 2, 3}, {9, 2}, {9, 3}, {9}}));
    for (auto &g : t.got) EXPECT_EQ(g.supp, 5);
  }
  struct Limits { int zmin, zmax; };
  // The limits include ranges that cut off the small sets, the large sets or both, and {5,
  // INT_MAX}, which only the full set with p = 4 reaches.
  for (int p = 0; p <= 4; p++)
    for (Limits l : {Limits{0, INT_MAX}, Limits{1, INT_MAX}, Limits{2, 3},
                     Limits{3, 3}, Limits{1, 2}, Limits{5, INT_MAX},
                     Limits{0, 1}}) {
      SCOPED_TRACE(testing::Message() << "p " << p << " zmin " << l.zmin
                                      << " zmax " << l.zmax);
      Rep t(10);
      t.setup(TARGET_FREQUENT, 0, true, l.zmin, l.zmax);
      std::vector<int> pex;               // the first half at level 0
      for (int i = 0; i < p; i++) {
        // Item 9 is added halfway, so the extensions lie on two levels and the expansion has to
        // join them. For p = 4, items 5 and 4 are registered at level 0, then 9 is added, then 3
        // and 2 at level 1. The falling codes make registration order differ from code order.
        if (i == p / 2) { ASSERT_EQ(isr_add(t.r, 9, 4), 1); }
        ASSERT_EQ(isr_addpex(t.r, 5 - i), 0);
        pex.push_back(5 - i);
      }
      // With p = 0 the loop above never runs, so item 9 has to be added here.
      if (p < 1) { ASSERT_EQ(isr_add(t.r, 9, 4), 1); }
      ASSERT_EQ(isr_pexcnt(t.r), p);
      ASSERT_EQ(isr_report(t.r), 0);
      EXPECT_EQ(t.sets(), expected_order({9}, pex, l.zmin, l.zmax));
      EXPECT_EQ(isr_repcnt(t.r), t.got.size());
      EXPECT_EQ(isr_cnt(t.r), 1);        // the set is restored
    }
}

TEST(Reporter, RemoveDropsExtensionsWithTheirLevel) {
  Rep t(10);
  t.setup();
  ASSERT_EQ(isr_addpex(t.r, 0), 0);            // level 0
  ASSERT_EQ(isr_add(t.r, 9, 5), 1);
  ASSERT_EQ(isr_addpex(t.r, 1), 0);            // level 1
  ASSERT_EQ(isr_addpex(t.r, 1), -1);           // in use
  ASSERT_EQ(isr_addpex(t.r, 9), -1);           // in the set
  ASSERT_EQ(isr_add(t.r, 7, 3), 1);
  // The low bits 0x0f name items 0 to 3, and the top bit adds no item here: the count goes from 2
  // to 4. Items already in use are skipped without an error, unlike in isr_addpex, which returns
  // -1 for them.
  isr_addpexpk(t.r, (int)(0x80000000u | 0x0f)); // 0 and 1 in use: 2, 3 added
  EXPECT_EQ(isr_pexcnt(t.r), 4);
  for (int i : {0, 1, 2, 3, 7, 9}) EXPECT_TRUE(isr_uses(t.r, i)) << i;
  EXPECT_FALSE(isr_uses(t.r, 4));
  // Taking away 7 also takes the extensions registered after it, 2 and 3, and makes their codes
  // free again. Items 0 and 1 belong to lower levels and stay.
  isr_remove(t.r, 1);
  EXPECT_EQ(isr_pexcnt(t.r), 2);
  EXPECT_FALSE(isr_uses(t.r, 2));
  EXPECT_FALSE(isr_uses(t.r, 3));
  EXPECT_FALSE(isr_uses(t.r, 7));
  EXPECT_TRUE(isr_uses(t.r, 1));
  isr_remove(t.r, 1);
  EXPECT_EQ(isr_pexcnt(t.r), 1);               // level 0 stays
  EXPECT_EQ(isr_cnt(t.r), 0);
  for (int i = 1; i < 10; i++) EXPECT_FALSE(isr_uses(t.r, i)) << i;
  ASSERT_EQ(isr_setup(t.r), 0);                // a new run starts empty
  EXPECT_EQ(isr_pexcnt(t.r), 0);
  EXPECT_FALSE(isr_uses(t.r, 0));
}

// Without a callback the output mode is -1 and the reporter only counts; the numbers must equal
// those of a reporter that passes on each set. The fixed seed makes a failing run repeatable.
TEST(Reporter, CountOnlyAgreesWithEnumeration) {
  std::mt19937 rng(11);
  for (int run = 0; run < 200; run++) {
    // At most 3 items plus 10 extensions give sets of at most 13 items, so the size loops up to 20
    // cover them. The set uses codes 19 down to 17 and the extensions 0 to 9, so they cannot
    // collide.
    int p = (int)(rng() % 11), c = 1 + (int)(rng() % 3);
    int zmin = (int)(rng() % 6), zmax = zmin + (int)(rng() % 8);
    if (rng() % 4 == 0) zmax = INT_MAX;
    int supp = 1 + (int)(rng() % 50);
    Rep full(20), cnt(20);
    full.setup(TARGET_FREQUENT, 0, true, zmin, zmax);
    cnt.setup(TARGET_FREQUENT, 0, false, zmin, zmax);
    ASSERT_EQ(isr_outmode(cnt.r), -1);
    ASSERT_EQ(isr_addpsp(full.r, nullptr), 0);
    ASSERT_EQ(isr_addpsp(cnt.r, nullptr), 0);
    for (Rep *t : {&full, &cnt}) {
      for (int i = 0; i < c; i++) ASSERT_EQ(isr_add(t->r, 19 - i, supp), 1);
      for (int i = 0; i < p; i++) ASSERT_EQ(isr_addpex(t->r, i), 0);
      ASSERT_EQ(isr_report(t->r), 0);
    }
    SCOPED_TRACE(testing::Message() << "p " << p << " count " << c << " zmin "
                                    << zmin << " zmax " << zmax);
    EXPECT_EQ(isr_repcnt(cnt.r), isr_repcnt(full.r));
    EXPECT_EQ(isr_repcnt(full.r), full.got.size());
    for (int z = 0; z <= 20; z++)
      EXPECT_EQ(isr_sizecnt(cnt.r, z), isr_sizecnt(full.r, z)) << z;
    // A perfect extension leaves the support unchanged, so the whole expansion lands in the
    // spectrum at the one support supp, spread over the sizes.
    for (int z = 0; z <= 20; z++)
      EXPECT_EQ(psp_getfrq(isr_psp(cnt.r), z, supp),
                psp_getfrq(isr_psp(full.r), z, supp)) << z;
    EXPECT_EQ(psp_sigcnt(isr_psp(cnt.r)), psp_sigcnt(isr_psp(full.r)));
  }
  {   // the documented case: {a} + b, c, d with zmax 2
    Rep t(10);
    t.setup(TARGET_FREQUENT, 0, false, 1, 2);
    isr_add(t.r, 9, 3);
    for (int i : {1, 2, 3}) isr_addpex(t.r, i);
    ASSERT_EQ(isr_report(t.r), 0);
    // {9} alone gives one set, adding one of three extensions gives three, and size 3 lies beyond
    // zmax: 1 + 3 = 4.
    EXPECT_EQ(isr_sizecnt(t.r, 1), 1u);
    EXPECT_EQ(isr_sizecnt(t.r, 2), 3u);
    EXPECT_EQ(isr_sizecnt(t.r, 3), 0u);
    EXPECT_EQ(isr_repcnt(t.r), 4u);
  }
  {   // 64 extensions: exact binomials, where the product exceeds 64 bits
    Rep t(70);
    isr_setsupp(t.r, 0, INT_MAX);              // the empty set: support 0
    t.setup(TARGET_FREQUENT, 0, false, 0);
    for (int i = 0; i < 64; i++) isr_addpex(t.r, i);
    ASSERT_EQ(isr_report(t.r), 0);
    // Stepping from C(64,32) to C(64,33) multiplies by 32 and divides by 33. The product is about
    // 5.9e19, beyond the 64-bit limit of about 1.8e19, although the result fits. The sum over the
    // sizes is 2^64, which does not fit either; only single sizes are compared here.
    EXPECT_EQ(isr_sizecnt(t.r, 32), 1832624140942590534ull);
    EXPECT_EQ(isr_sizecnt(t.r, 33), 1777090076065542336ull);
    EXPECT_EQ(isr_sizecnt(t.r, 63), 64u);
    EXPECT_EQ(isr_sizecnt(t.r, 64), 1u);
  }
}

// Each case reports {9} with the extension 1, both at support 5, through one kind of filter.
// Support and evaluation are the same for the two sets, so those filters pass both or neither;
// only the border, which depends on the size, can separate them.
TEST(Reporter, SupportBorderAndEvaluationFilters) {
  struct Case {
    const char *name;
    int smin, smax;
    // The index is the set size and the value the support that size needs. With {0, 6}, the set
    // {9} fails because 5 < 6, while {9, 1} has size 2, which has no entry, and passes.
    std::vector<int> border;
    // The sign gives the direction: +1 keeps values of at least thresh, -1 values of at most
    // thresh, and 0 installs no evaluation. A value that is not a number passes in both
    // directions, so a filter must reject on a true comparison rather than accept on one.
    int evaldir; double thresh; double value;
    Sets want;                      /* of {9} supp 5 + pex {1} supp 5 */
  };
  const double nan = NAN;
  const Case cases[] = {
    {"support at the minimum",   5, 9,  {},        0, 0, 0, {{9, 1}, {9}}},
    {"support above the maximum", 1, 4, {},        0, 0, 0, {}},
    {"support below the minimum", 6, 9, {},        0, 0, 0, {}},
    {"border restricts size 1",  1, 9, {0, 6},    0, 0, 0, {{9, 1}}},
    {"border restricts size 2",  1, 9, {0, 0, 6}, 0, 0, 0, {{9}}},
    {"border met",               1, 9, {0, 5, 5}, 0, 0, 0, {{9, 1}, {9}}},
    {"evaluation above",         1, 9, {},       +1, 2, 3, {{9, 1}, {9}}},
    {"evaluation below",         1, 9, {},       +1, 2, 1, {}},
    {"evaluation at threshold",  1, 9, {},       +1, 2, 2, {{9, 1}, {9}}},
    {"lower is better, above",   1, 9, {},       -1, 2, 3, {}},
    {"lower is better, below",   1, 9, {},       -1, 2, 1, {{9, 1}, {9}}},
    {"not a number passes",      1, 9, {},       +1, 2, nan, {{9, 1}, {9}}},
    {"not a number, lower",      1, 9, {},       -1, 2, nan, {{9, 1}, {9}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Rep t(10);
    isr_setsupp(t.r, c.smin, c.smax);
    for (int z = (int)c.border.size() - 1; z >= 0; z--)
      ASSERT_EQ(isr_setbdr(t.r, z, c.border[z]), c.border[z]);
    // A copy that can be changed is needed for the void pointer given to the evaluation function,
    // and it must live until the last report.
    double value = c.value;
    if (c.evaldir)
      isr_seteval(t.r, [](ItemSetReporter *, void *d) {
        return *static_cast<double*>(d); }, &value, c.evaldir, c.thresh);
    t.setup();
    isr_add(t.r, 9, 5);
    isr_addpex(t.r, 1);
    ASSERT_EQ(isr_report(t.r), 0);
    EXPECT_EQ(t.sets(), c.want);
    EXPECT_EQ(isr_repcnt(t.r), c.want.size());
    if (c.evaldir && !t.got.empty()) {     // the callback sees the value
      // NaN is unequal to itself, so the plain comparison cannot confirm that it arrived.
      EXPECT_TRUE(t.got[0].eval == value || (isnan(value) && isnan(t.got[0].eval)));
    }
  }
}

// Without expansion the current set and its extensions are reported as one set, and the size
// limits apply to that full size, not to the items added with isr_add.
TEST(Reporter, NoExpandReportsOnlyTheFullSet) {
  for (bool callback : {true, false}) {
    SCOPED_TRACE(callback);
    Rep t(10);
    t.setup(TARGET_FREQUENT, REPORT_NO_EXPAND, callback, 1, 3);
    isr_add(t.r, 9, 4);
    isr_addpex(t.r, 2);
    isr_addpex(t.r, 1);
    ASSERT_EQ(isr_report(t.r), 0);         // {9 2 1}: size 3
    isr_addpex(t.r, 0);
    // The full set now has size 4 > 3 and is dropped. The reporter does not fall back to a smaller
    // subset, so the count stays at 1.
    ASSERT_EQ(isr_report(t.r), 0);         // {9 2 1 0}: beyond zmax
    EXPECT_EQ(isr_repcnt(t.r), 1u);
    EXPECT_EQ(isr_sizecnt(t.r, 3), 1u);
    EXPECT_EQ(isr_sizecnt(t.r, 4), 0u);
    if (callback) { EXPECT_EQ(t.sets(), (Sets{{9, 2, 1}})); }  // oldest first
    EXPECT_EQ(isr_cnt(t.r), 1);
  }
}

TEST(Reporter, EmptySetForClosedAndMaximal) {
  for (bool callback : {true, false}) {
    // Two empty transactions give the empty set support 2. Even so, and with zmin 0, the maximal
    // target does not report it while it has no extensions.
    Rep t(5, {{}, {}}, {1, 1});
    t.setup(TARGET_MAXIMAL, 0, callback, 0);
    // The mode passed in was 0: the maximal target turns expansion off by itself, since subsets of
    // a maximal set are not maximal.
    EXPECT_TRUE(isr_mode(t.r) & REPORT_NO_EXPAND);
    EXPECT_EQ(isr_xlim(t.r), INT_MAX);
    ASSERT_EQ(isr_report(t.r), 0);
    EXPECT_EQ(isr_repcnt(t.r), 0u);
    EXPECT_TRUE(t.got.empty());
  }
  Rep c(5, {{}, {}}, {1, 1});                 // closed: the empty set is
  c.setup(TARGET_CLOSED, 0, true, 0, 3);      // closed here
  ASSERT_EQ(isr_report(c.r), 0);
  EXPECT_EQ(c.sets(), (Sets{{}}));
  Rep m(5, {{2, 1}}, {2});                     // maximal: the extensions of
  m.setup(TARGET_MAXIMAL, 0, true, 0);         // the empty set form a set
  isr_addpex(m.r, 2);
  isr_addpex(m.r, 1);
  ASSERT_EQ(isr_report(m.r), 0);
  EXPECT_EQ(m.sets(), (Sets{{2, 1}}));
}

namespace {

/* A depth-first search over the items of a small data set as the miners
   run it: items in descending code order along a path, larger items first
   at a level for closed and maximal sets, down to the reporter's
   exploration limit. */
struct Search {
  ItemSetReporter *rep;
  std::vector<int> masks, wgts;
  // The support is the weight of the transactions that contain all items of the mask m; the empty
  // mask gives the total weight.
  int supp(int m) const {
    int s = 0;
    for (size_t t = 0; t < masks.size(); t++) if ((masks[t] & m) == m) s += wgts[t];
    return s;
  }
  void run(int prefix, int below) {
    // Going on only with codes below the last one visits each set at most once, by its descending
    // item order.
    for (int i = below - 1; i >= 0; i--) {
      int s = supp(prefix | (1 << i));
      // The minimum support is tested first, so isr_add does not see infrequent sets. If it
      // refuses the item, nothing was added; the whole branch is skipped and there must be no
      // isr_remove.
      if (s < isr_smin(rep) || isr_add(rep, i, s) <= 0) continue;
      // The recursion comes before the report, so that a set is judged after the supersets found
      // below it. Reporting first would let {1 0} through before the sets that shadow it were
      // known.
      if (isr_cnt(rep) < isr_xlim(rep)) run(prefix | (1 << i), i);
      ASSERT_EQ(isr_report(rep), 0);
      isr_remove(rep, 1);
    }
  }
};

}  // namespace

TEST(Reporter, ClosedAndMaximalWithZmaxSeeBeyondTheNextSize) {
  /* {1 0} has the support of {3 2 1 0} (size 4); {3 1} and {2} are refused
     by the filter because {3 2 1} has their supports, so no set of size 3
     shadows {1 0}: searching only up to zmax + 1 = 3 reports it */
  const std::vector<std::vector<int>> tr = {{3, 2, 1, 0}, {3, 2, 1}, {1}};
  // The supports are 5 + 4 + 5 = 14 for {1}, 5 + 4 = 9 for {3 2 1}, and 5 for {3 2 1 0} and {1 0}.
  const std::vector<int> w = {5, 4, 5};
  for (int target : {TARGET_CLOSED, TARGET_MAXIMAL})
    for (bool callback : {true, false}) {
      SCOPED_TRACE(testing::Message() << target << " " << callback);
      Rep t(4, tr, w);
      t.setup(target, 0, callback, 1, 2);
      Search s{t.r, {}, w};
      for (auto &x : tr) {
        int m = 0;
        for (int i : x) m |= 1 << i;
        // One bit per item code, as supp expects: {3, 2, 1} becomes 8 + 4 + 2 = 14.
        s.masks.push_back(m);
      }
      s.run(0, 4);
      ASSERT_EQ(isr_report(t.r), 0);
      // {1} is closed because its support 14 exceeds the 9 of {3 2 1}. No maximal set fits: the
      // only one is {3 2 1 0}, whose size 4 lies above zmax 2.
      uint64_t n = (target == TARGET_CLOSED) ? 1 : 0;   // only {1}: 14
      EXPECT_EQ(isr_repcnt(t.r), n);
      if (callback) {
        EXPECT_EQ(t.sets(), n ? Sets{{1}} : Sets{});
      }
    }
}

// If several target bits are given, the highest one wins: 6 = 4 + 2 resolves to 4, and 15 to 8.
// The filter structure follows the resolved target, not the argument.
TEST(Reporter, TargetResolution) {
  struct Case { int arg, target; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{7, 4}, Case{15, 8},
                 Case{6, 4}, Case{2, 2}}) {
    Rep t(4);
    ASSERT_EQ(isr_settarg(t.r, c.arg, 0, -1), 0);
    EXPECT_EQ(isr_target(t.r), c.target) << c.arg;
    EXPECT_EQ(isr_clomax(t.r) != nullptr, c.target == 1 || c.target == 2);
    EXPECT_EQ(t.r->gentab != nullptr, c.target == 4);
    // Setting the target again must also drop the filter that the first call created.
    ASSERT_EQ(isr_settarg(t.r, c.arg, REPORT_NO_FILTER, -1), 0);
    EXPECT_EQ(isr_clomax(t.r), nullptr);
    EXPECT_EQ(t.r->gentab, nullptr);
  }
}

// A set is accepted as a generator only if its subsets with one item less are known and have a
// different support. Only the subsets that contain the new item are looked up, since the set
// before the addition was checked when it was built.
TEST(Reporter, GeneratorCheck) {
  Rep t(10);
  t.setup(TARGET_GENERATORS);
  EXPECT_EQ(isr_addpex(t.r, 3), -1);           // never for generators
  isr_addpexpk(t.r, 0xff);
  EXPECT_EQ(isr_pexcnt(t.r), 0);
  ASSERT_EQ(isr_add(t.r, 1, 6), 1);            // every single item passes
  isr_remove(t.r, 1);
  ASSERT_EQ(isr_add(t.r, 2, 5), 1);
  ASSERT_EQ(isr_add(t.r, 1, 6), 0);            // {1} has the support of {2 1}
  EXPECT_EQ(isr_cnt(t.r), 1);
  ASSERT_EQ(isr_add(t.r, 3, 2), 0);            // {3} is not known
  ASSERT_EQ(isr_add(t.r, 1, 4), 1);            // {1}: 6 > 4; {2} not looked up
  ASSERT_EQ(isr_report(t.r), 0);
  // Removing items does not remove their table entries, so {2 1} can still be found below.
  isr_remove(t.r, 2);
  ASSERT_EQ(isr_add(t.r, 1, 6), 1);            // known already: accepted
  isr_remove(t.r, 1);
  ASSERT_EQ(isr_add(t.r, 3, 4), 1);
  // Accepted because {2} is known with support 5, which differs from 3.
  ASSERT_EQ(isr_add(t.r, 2, 3), 1);            // {3 2}
  ASSERT_EQ(isr_add(t.r, 1, 2), 0);            // {2 1} is known, {3 1} not
  isr_remove(t.r, 2);
  EXPECT_EQ(t.sets(), (Sets{{2, 1}}));
  EXPECT_EQ(isr_addnc(t.r, 5, 1), 1);          // no check without the table
}

// The three pairs are stored as {3 1}, {2 1} and {3 2}, in the order the items were added. Adding
// 2 to {1 3} needs {3 2} and {1 2}; the second matches the stored {2 1} only with sorted keys, so
// the unsorted mode refuses the set.
TEST(Reporter, GeneratorCheckSortsWhenAsked) {
  for (int mode : {0, REPORT_SORT}) {
    Rep t(10);
    t.setup(TARGET_GENERATORS, mode);
    ASSERT_EQ(isr_add(t.r, 1, 9), 1);  isr_remove(t.r, 1);
    ASSERT_EQ(isr_add(t.r, 2, 8), 1);  isr_remove(t.r, 1);
    ASSERT_EQ(isr_add(t.r, 3, 7), 1);
    ASSERT_EQ(isr_add(t.r, 1, 6), 1);  isr_remove(t.r, 2);  // {3 1}
    ASSERT_EQ(isr_add(t.r, 2, 8), 1);
    ASSERT_EQ(isr_add(t.r, 1, 5), 1);  isr_remove(t.r, 2);  // {2 1}
    ASSERT_EQ(isr_add(t.r, 3, 7), 1);
    ASSERT_EQ(isr_add(t.r, 2, 6), 1);                      // {3 2}
    isr_remove(t.r, 2);
    /* {1 3 2} added in another order: its subsets are found only when
       every key is sorted */
    ASSERT_EQ(isr_add(t.r, 1, 9), 1);
    // Passes in both modes, as only the single item {3} has to be found, and its key has just one
    // order.
    ASSERT_EQ(isr_add(t.r, 3, 5), 1);
    ASSERT_EQ(isr_add(t.r, 2, 4), mode ? 1 : 0) << mode;
  }
}

TEST(Reporter, SpectrumAttachment) {
  Rep t(10);
  // The limits come before isr_addpsp, because a spectrum created by it takes its size and support
  // ranges from the reporter.
  isr_setsize(t.r, 2, 5);
  isr_setsupp(t.r, 3, 100);
  ASSERT_EQ(isr_addpsp(t.r, nullptr), 0);
  PatternSpectrum *first = isr_psp(t.r);
  EXPECT_EQ(psp_minsize(first), 2);
  EXPECT_EQ(psp_maxsize(first), 5);
  EXPECT_EQ(psp_minsupp(first), 3);
  EXPECT_EQ(psp_maxsupp(first), 100);
  PatternSpectrum *other = psp_create(0, 9, 0, 9);
  // The return value 1 means the offered spectrum was not taken, so it still belongs to the
  // caller.
  EXPECT_EQ(isr_addpsp(t.r, other), 1);        // the first one stays
  EXPECT_EQ(isr_psp(t.r), first);
  // With 0 the spectrum is detached but not deleted, and the caller has to release it.
  EXPECT_EQ(isr_rempsp(t.r, 0), first);
  EXPECT_EQ(isr_psp(t.r), nullptr);
  EXPECT_EQ(isr_addpsp(t.r, other), 0);
  EXPECT_EQ(isr_psp(t.r), other);
  psp_delete(first);                           // other goes with the reporter
}

TEST(Reporter, CountersStatisticsAndPreformat) {
  Rep t(10);
  t.setup(TARGET_FREQUENT, 0, false);
  isr_add(t.r, 9, 2);
  isr_addpex(t.r, 1);
  isr_addpex(t.r, 2);
  ASSERT_EQ(isr_report(t.r), 0);
  char buf[256] = {};
  FILE *f = fmemopen(buf, sizeof buf, "w");
  // The total of 4 includes the set of size 1, although the size lines start at 2: the lower bound
  // affects only what is listed.
  isr_prstats(t.r, f, 2);
  fclose(f);
  EXPECT_STREQ(buf, "all: 4\n  2: 2\n  3: 1\n");
  isr_reset(t.r);
  // Opening the buffer for writing again empties it, so the earlier text cannot leak into the
  // comparison.
  f = fmemopen(buf, sizeof buf, "w");
  isr_prstats(t.r, f, 0);
  fclose(f);
  EXPECT_STREQ(buf, "all: 0\n");

  ASSERT_EQ(isr_prefmt(t.r, -3, 123), 0);
  ASSERT_TRUE(t.r->text.ints);
  // Reads one number out of the preformatted table: an array of start offsets with the characters
  // right behind it. One more offset than there are numbers lets o[1] mark the end of the last one
  // too, hence the + 2: a range of 0 to 123 would have 124 numbers and 125 offsets.
  auto text = [&](int v) {
    const int *o = t.r->text.ints + (v - t.r->text.imin);
    const char *s = reinterpret_cast<const char*>(t.r->text.ints + (t.r->text.imax - t.r->text.imin + 2));
    return std::string(s + o[0], s + o[1]);
  };
  EXPECT_EQ(text(0), "0");
  EXPECT_EQ(text(9), "9");
  EXPECT_EQ(text(10), "10");
  EXPECT_EQ(text(123), "123");
  // An empty range (upper end below the lower) releases the table.
  ASSERT_EQ(isr_prefmt(t.r, 0, -1), 0);
  EXPECT_EQ(t.r->text.ints, nullptr);
}

TEST(Reporter, AllocationFailuresLeaveItConsistent) {
  /* a small search over items 3 .. 0 with a fixed data set, run for every
     target while the n-th allocation fails; every call either works or
     returns -1, and deleting the reporter leaves nothing behind */
  const std::vector<std::vector<int>> tr = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3},
                                            {0, 2}, {1, 3}, {0, 1, 2, 3}};
  // Taken before anything is created, so each round can be checked for leaks against the same
  // number.
  long live = tv_alloc_live();
  for (int target : {TARGET_CLOSED, TARGET_MAXIMAL, TARGET_GENERATORS,
                     TARGET_FREQUENT}) {
    for (failmode::Mode mode : failmode::MODES)
    for (long fail = 1; ; fail++) {
      // The base is built before the failure is armed, so that only the reporter's own allocations
      // are hit.
      ItemBase *base = make_base(4, tr);
      failmode::arm(mode, fail);
      ItemSetReporter *rep = isr_createx(base, 0);
      bool failed = !rep;
      if (rep) {
        // The setup calls go on after one has failed, which checks that a reporter with a failed
        // part still accepts further calls.
        if (isr_setbdr(rep, 3, 1) < 0)             failed = true;
        if (isr_settarg(rep, target, 0, -1) < 0)   failed = true;
        if (isr_addpsp(rep, nullptr) < 0)          failed = true;
        if (isr_setup(rep) < 0)                    failed = true;
        /* every subset, bigger items first; supports are counted here */
        for (int m = 15; m > 0 && !failed; m--) {
          // k counts the accepted items, and r starts at 1 so that the loop is entered.
          int k = 0, r = 1;
          for (int i = 3; i >= 0 && r > 0; i--) {
            if (!(m & (1 << i))) continue;
            int s = 0, mask = 0;
            // The mask holds the items of m from 3 down to i, which is the current set once i is
            // added. For m = 11 (items 3, 1, 0) and i = 1 it is 8 + 2 = 10, and four of the six
            // transactions contain {3 1}.
            for (int j = 3; j >= i; j--) if (m & (1 << j)) mask |= 1 << j;
            for (auto &t : tr) {
              int tm = 0;
              for (int x : t) tm |= 1 << x;
              s += (tm & mask) == mask;
            }
            // A result of 0 is a refusal by the filter, not a failure: the loop ends and the items
            // accepted so far are reported.
            r = isr_add(rep, i, s);
            if (r > 0) k++;
          }
          if (r < 0 || isr_report(rep) < 0) failed = true;
          EXPECT_LE(isr_cnt(rep), 4);
          // Only the k accepted items may be taken off, also after a failure; the set must then be
          // empty, which shows that a failed isr_add left no half-added item.
          isr_remove(rep, k);
          EXPECT_EQ(isr_cnt(rep), 0);
        }
        // The base is kept here, because it has to be deleted below even if no reporter could be
        // created.
        isr_delete(rep, 0);
      }
      // Asked before the injection is switched off in the next line.
      bool injected = tv_alloc_failed();
      tv_alloc_failat(0);
      ib_delete(base);
      EXPECT_EQ(tv_alloc_live(), live) << target << " " << failmode::at(mode, fail);
      // Checks both directions: an injected failure must show up as an error of some call, and
      // without one no call may fail.
      EXPECT_EQ(failed, injected) << target << " " << failmode::at(mode, fail);
      if (!injected) break;                    // the whole run went through
    }
  }
}

TEST(Reporter, RulesAreCountedWithinTheLimits) {
  struct Rule { int head, body, headsupp, supp, cnt; double eval; };
  std::vector<Rule> rules;
  Rep t(10);
  isr_setsupp(t.r, 2, 6);
  t.setup(TARGET_RULES, REPORT_NO_FILTER, false, 2, 3);
  isr_addpsp(t.r, nullptr);
  isr_add(t.r, 5, 7);
  isr_add(t.r, 3, 7);
  // isr_reprule takes the current set as the rule, with the head item, the body and head supports
  // and the evaluation; the support and size limits apply to that set.
  ASSERT_EQ(isr_reprule(t.r, 3, 8, 9, 0.5), 0);    // support 7 > 6: dropped
  isr_remove(t.r, 1);
  isr_add(t.r, 3, 4);
  ASSERT_EQ(isr_reprule(t.r, 3, 8, 9, 0.5), 0);    // counted, no callback
  EXPECT_EQ(isr_repcnt(t.r), 1u);
  EXPECT_EQ(psp_getfrq(isr_psp(t.r), 2, 4), 1u);
  isr_setrule(t.r, [](ItemSetReporter *rep, void *d, int item, int body, int head) {
    static_cast<std::vector<Rule>*>(d)->push_back(
      {item, body, head, isr_supp(rep), isr_cnt(rep), isr_eval(rep)}); }, &rules);
  EXPECT_EQ(isr_outmode(t.r), -1);                 // rules do not need sets
  ASSERT_EQ(isr_reprule(t.r, 5, 6, 8, 0.25), 0);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].head, 5);
  EXPECT_EQ(rules[0].body, 6);
  EXPECT_EQ(rules[0].headsupp, 8);
  EXPECT_EQ(rules[0].supp, 4);
  EXPECT_EQ(rules[0].eval, 0.25);
  isr_remove(t.r, 2);
  isr_add(t.r, 5, 5);
  ASSERT_EQ(isr_reprule(t.r, 5, 10, 5, 1), 0);     // size 1 < zmin
  EXPECT_EQ(rules.size(), 1u);
  int arr[] = {4, 2, 1};
  // The array functions differ in where the head stands: isr_rule takes the first item, 4,
  // isr_sxrule gets it separately as 7, and isr_seqrule takes the last item, 1.
  ASSERT_EQ(isr_rule(t.r, arr, 3, 3, 5, 6, 2.0), 0);  // head first
  ASSERT_EQ(isr_sxrule(t.r, arr, 2, 7, 3, 5, 6, 3.0), 0);
  ASSERT_EQ(isr_seqrule(t.r, arr, 3, 3, 5, 6, 4.0), 0);  // head 1
  ASSERT_EQ(isr_rule(t.r, arr, 3, 1, 5, 6, 2.0), 0);  // support below
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[1].head, 4);
  EXPECT_EQ(rules[2].head, 7);
  EXPECT_EQ(rules[3].head, 1);
  // The two entries come from isr_sxrule, whose two items and separate head make size 3, and from
  // isr_seqrule.
  EXPECT_EQ(psp_getfrq(isr_psp(t.r), 3, 3), 2u);   // not fed by isr_rule
}

TEST(Reporter, ItemSetsFromArrays) {
  Rep t(10);
  isr_setsupp(t.r, 2, 100);
  t.setup(TARGET_FREQUENT, 0, true, 1, 3);
  isr_setbdr(t.r, 2, 5);
  isr_setbdr(t.r, 0, 0);                         // border length 3
  int a[] = {4, 2, 1}, b[] = {6, 3};
  // Size 3 is within zmax, but the border has entries only for sizes 0 to 2, and isr_iset does not
  // report a set that reaches its length. isr_report differs: there, sizes beyond the border pass.
  ASSERT_EQ(isr_iset(t.r, a, 3, 4, 1.5, 0), 0);   // size 3: at the border end
  ASSERT_EQ(isr_iset(t.r, b, 2, 4, 1.5, 0), 0);   // below the border
  ASSERT_EQ(isr_iset(t.r, b, 2, 5, 1.5, 0), 0);
  ASSERT_EQ(isr_iset(t.r, a, 1, 1, 1.5, 0), 0);   // support below
  EXPECT_EQ(t.sets(), (Sets{{6, 3}}));
  // The last array had one item, so the count of 2 also shows that a refused array does not
  // replace the current set.
  EXPECT_EQ(isr_cnt(t.r), 2);                     // the set stays current
  EXPECT_EQ(isr_wgt(t.r), 1.5);
  EXPECT_EQ(isr_repcnt(t.r), 1u);
}

TEST(Reporter, EvaluationFunctionsAndInformation) {
  /* N = 100, items 0 and 1 with support 50 each, {0 1} with 50 */
  std::vector<std::vector<int>> tr(100);
  // The other 50 transactions stay empty, but they count in the total of 100.
  for (int i = 0; i < 50; i++) tr[i] = {0, 1};
  Rep t(3, tr);
  t.setup();
  EXPECT_EQ(isr_total(t.r), 100);
  isr_addwgt(t.r, 1, 50, 20.0);
  EXPECT_EQ(isr_logrto(t.r, nullptr), 0.0);       // a single item
  EXPECT_EQ(isr_sizewgt(t.r, nullptr), 20.0);
  isr_addwgt(t.r, 0, 50, 12.0);
  // log2(50/100) - log2(50/100) - log2(50/100) = -1 + 1 + 1 = 1; isr_lrsize then divides by the
  // size 2.
  EXPECT_DOUBLE_EQ(isr_logrto(t.r, nullptr), 1.0);
  EXPECT_DOUBLE_EQ(isr_lrsize(t.r, nullptr), 0.5);
  // The weight belongs to the whole set, so the 12.0 of the second item replaces the 20.0: 2 * 12
  // = 24, and 12 / 2 = 6 below.
  EXPECT_EQ(isr_sizewgt(t.r, nullptr), 24.0);
  EXPECT_EQ(isr_wgtsize(t.r, nullptr), 6.0);
  EXPECT_EQ(isr_wgtsupp(t.r, nullptr), 12.0 / 50);
  isr_addwgt(t.r, 2, 0, 1.0);                     // support 0, item never seen
  // A zero support gives 0 instead of a division by zero.
  EXPECT_EQ(isr_wgtsupp(t.r, nullptr), 0.0);
  EXPECT_EQ(isr_logrto(t.r, nullptr), 2.0);       // 0 - (-1) - (-1) - 0
  isr_remove(t.r, 3);
  EXPECT_TRUE(isnan(isr_lrsize(t.r, nullptr)));   // 0 / 0
  EXPECT_EQ(isr_wgtsize(t.r, nullptr), 0.0);

  Rep u(2, {{0}, {0}, {1}, {}, {}}, {5, 5, 5, 3, 2});   // N = 20
  u.setup();
  isr_addwgt(u.r, 0, 5, 2.5);
  // No evaluation function has run, so the value that isr_getinfo reads is written directly.
  u.r->eval = 0.75;
  double v[9];
  // Each character selects one value, stored in the order of the string, so v needs a slot for
  // each of the nine.
  isr_getinfo(u.r, "aSziQrePx", v);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 25);
  EXPECT_EQ(v[2], 5000);
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(v[4], 20);
  EXPECT_EQ(v[5], 2.5 / 20);
  EXPECT_EQ(v[6], 0.75);
  EXPECT_EQ(v[7], 75);
  EXPECT_EQ(v[8], 0.25);
  // An unknown character still fills its slot, with 0; before this call v[0] held 5.
  isr_getinfo(u.r, "?", v);
  EXPECT_EQ(v[0], 0);
}

namespace {

/* isr_check finds each kind of damage to the current set by its number
   (the reporter is repaired after each case) */
TEST(Reporter, CheckNamesTheBrokenInvariant) {
  // The state to be damaged is the set {4, 1} with supports 9 and 5 and the extension 2 at level
  // 1, in a base of six items.
  Rep t(6);
  t.setup();
  ASSERT_EQ(isr_add(t.r, 4, 9), 1);
  ASSERT_EQ(isr_addpex(t.r, 2), 0);
  ASSERT_EQ(isr_add(t.r, 1, 5), 1);
  ASSERT_EQ(isr_check(t.r), 0);
  ItemSetReporter *r = t.r;
  struct Case {
    const char *name; int invariant;
    // Plain function pointers, so the lambdas cannot capture anything and get the reporter as
    // argument. A repair must restore exactly the value built above, for instance support 5 at
    // index 2, because the cases share one reporter.
    void (*damage)(ItemSetReporter *), (*repair)(ItemSetReporter *);
  } cases[] = {
    { "count beyond capacity", 1,
      [](ItemSetReporter *r) { r->cnt = 7; }, [](ItemSetReporter *r) { r->cnt = 2; } },
    { "item without its flag", 2,
      [](ItemSetReporter *r) { r->item_flags[4] &= ~ISR_USED; },
      [](ItemSetReporter *r) { r->item_flags[4] |= ISR_USED; } },
    { "flag of an unused item", 2,
      [](ItemSetReporter *r) { r->item_flags[5] |= ISR_USED; },
      [](ItemSetReporter *r) { r->item_flags[5] &= ~ISR_USED; } },
    { "item twice", 2,
      [](ItemSetReporter *r) { r->items[1] = 4; }, [](ItemSetReporter *r) { r->items[1] = 1; } },
    { "level counter off", 3,
      [](ItemSetReporter *r) { r->item_flags[2]++; }, [](ItemSetReporter *r) { r->item_flags[2]--; } },
    { "negative support", 4,
      [](ItemSetReporter *r) { r->supps[2] = -1; }, [](ItemSetReporter *r) { r->supps[2] = 5; } },
    { "prefix beyond the set", 5,
      [](ItemSetReporter *r) { r->text.pfx = 3; }, [](ItemSetReporter *r) { r->text.pfx = 0; } },
    { "stale output mode", 6,
      [](ItemSetReporter *r) { r->output_mode = -1; }, [](ItemSetReporter *r) { r->output_mode = 0; } },
  };
  for (const Case &c : cases) {
    c.damage(r);
    EXPECT_EQ(isr_check(r), c.invariant) << c.name;
    c.repair(r);
    // Stops the test if a repair did not work, since the next case would otherwise report the old
    // damage.
    ASSERT_EQ(isr_check(r), 0) << c.name;
  }
  isr_remove(r, 2);
  EXPECT_EQ(isr_check(r), 0);
  EXPECT_EQ(isr_pexcnt(r), 0);
}

}  // namespace

namespace {

/* debug and sanitizer builds test the invariants after every change of the
   current set and stop at the first broken one */
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
TEST(ReporterDeathTest, CheckedBuildsStopAtABrokenInvariant) {
  // In this style the child process runs the test binary anew instead of continuing from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child only, so the damaged reporter does not exist in the parent.
  // The flag is set behind the reporter's back; the check made by the following isr_add finds it
  // and ends the process with the message.
  EXPECT_DEATH({
    Rep t(6);
    t.setup();
    isr_add(t.r, 4, 9);
    t.r->item_flags[5] |= ISR_USED;     /* an item in use that is not in the set */
    isr_add(t.r, 1, 5);
  }, "invariant 2 violated");
}
#endif

}  // namespace

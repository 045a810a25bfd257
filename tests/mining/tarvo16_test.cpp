#include "mining/tarvo16.h"

#include "reference/adapter.h"
#include "reference/reference.h"
#include "seeds.h"
#include "util/alloc.h"
#include "util/failmode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Items 0..15 are the machine's bits; 16..18 serve as prefixes of
// conditional databases, 19 as an item the machine must ignore.  Giving
// every item an appearance entry fixes the item codes to the values.
constexpr int NOISE = 19;

struct Rig {
  TransactionBag  *bag = nullptr;
  ItemSetReporter *rep = nullptr;
  ref::Collector   col;

  Rig(const ref::DataSet &d, int target, int smin, int dir) {
    ref::DataSet fixed = d;
    for (int v = 0; v <= NOISE; v++) fixed.appear[v] = ref::APP_BOTH;
    bag = ref::make_bag(fixed);
    rep = isr_createx(tbg_base(bag), 0);
    EXPECT_NE(rep, nullptr);
    EXPECT_EQ(isr_settarg(rep, target, 0, dir), 0);
    isr_setsupp(rep, smin, INT_MAX);
    isr_setsize(rep, 1, INT_MAX);
    col.attach(rep);
    EXPECT_EQ(isr_setup(rep), 0);
  }
  ~Rig() { isr_delete(rep, 0); tbg_delete(bag, 1); }
};

unsigned mask_of(const std::vector<int> &t) {
  unsigned m = 0;
  for (int v : t) if (v >= 0 && v < 16) m |= 1u << v;
  return m;
}

bool has(const std::vector<int> &t, int v) {
  return std::find(t.begin(), t.end(), v) != t.end();
}

// the result m16_mine must give: bits frequent in the database, but not in
// every transaction of it (support below the prefix support s)
int expected_mask(const ref::DataSet &d, int prefix, int smin, int s) {
  int supp[16] = {};
  for (size_t t = 0; t < d.tracts.size(); t++)
    if (prefix < 0 || has(d.tracts[t], prefix))
      for (int i = 0; i < 16; i++)
        if (mask_of(d.tracts[t]) & (1u << i)) supp[i] += d.wgts[t];
  int f = 0;
  for (int i = 0; i < 16; i++) if (supp[i] >= smin && supp[i] < s) f |= 1 << i;
  return f;
}

std::vector<ref::ISet> containing(std::vector<ref::ISet> sets, int prefix) {
  std::erase_if(sets, [&](const ref::ISet &s) { return !has(s.items, prefix); });
  return sets;
}

// Random transactions over nbits machine items; each transaction holds at
// most one prefix item (so the conditional databases do not overlap) and
// sometimes the ignored item.
ref::DataSet random_masks(ref::Rng &rng, int nbits, bool prefixes) {
  ref::DataSet d;
  int n = rng.range(0, 40);
  double dens = 0.2 + 0.6 * rng.uniform();
  std::vector<int> dup;
  for (int t = 0; t < n; t++) {
    std::vector<int> tr;
    if (!dup.empty() && rng.chance(0.2)) tr = dup;
    else for (int i = 0; i < nbits; i++) if (rng.chance(dens)) tr.push_back(i);
    dup = tr;
    if (prefixes && rng.chance(0.9)) tr.push_back(16 + rng.below(3));
    if (rng.chance(0.2)) tr.push_back(NOISE);
    d.tracts.push_back(tr);
    d.wgts.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
  }
  return d;
}

ref::DataSet without_noise(ref::DataSet d) {
  for (auto &t : d.tracts) std::erase(t, NOISE);
  return d;
}

// the state between minings: no total, no present items, every counter 0
// and every list empty, in every record
bool is_empty(const SixteenItemsMachine *fim) {
  for (int k = 0; k < ((fim->dir > 0) ? 1 : 16); k++) {
    const SixteenItemsMachine *r = fim + k;
    if (r->ttw || r->tor) return false;
    for (int j = 0; j < 16 - k; j++) if (r->ends[j] != r->btas[j]) return false;
    for (int m = 0; m < (1 << (16 - k)); m++) if (r->cnts[m]) return false;
  }
  return true;
}

}  // namespace

// Every direction and target against the reference: the whole database
// from a bag (empty prefix) or, on one machine, the conditional databases of
// three prefix items in turn (which also shows that mining leaves the
// machine empty).
TEST(Tarvo16, AgreesWithReference) {
  struct Mode { int dir, target; } modes[] = {
    { +1, TARGET_FREQUENT }, { -1, TARGET_FREQUENT },
    { -1, TARGET_CLOSED },   { -1, TARGET_MAXIMAL },
  };
  for (uint64_t seed = 1; seed <= seeds::count(250); seed++) {
    ref::Rng rng(seed);
    int nbits = rng.range(1, 16);
    bool prefixes = rng.chance(0.5);
    ref::DataSet d = random_masks(rng, nbits, prefixes);
    int smin = rng.range(1, 6);
    for (const Mode &m : modes) {
      ref::Params p;
      p.target = m.target;
      p.supp = -smin;
      SCOPED_TRACE(ref::context(seed, d, p) + " dir " + std::to_string(m.dir));
      std::vector<ref::ISet> want = ref::mine(without_noise(d), p);
      Rig su(d, m.target, smin, m.dir);
      SixteenItemsMachine *fim = m16_create(m.dir, smin, su.rep);
      ASSERT_NE(fim, nullptr);
      if (!prefixes) {
        m16_addtbg(fim, su.bag);
        EXPECT_EQ(m16_mine(fim), expected_mask(d, -1, smin, d.total()));
        ASSERT_EQ(isr_report(su.rep), 0);   // the (empty) prefix with the
                                            // perfect extensions found
        ASSERT_TRUE(ref::same_sets(su.col.sets, want, "whole database"));
      }
      for (int pre = 18; prefixes && pre >= 16; pre--) {
        su.col.sets.clear();
        int s = 0;
        for (size_t t = 0; t < d.tracts.size(); t++)
          if (has(d.tracts[t], pre)) s += d.wgts[t];
        if (s < smin || isr_add(su.rep, pre, s) <= 0) continue;
        for (size_t t = 0; t < d.tracts.size(); t++)
          if (has(d.tracts[t], pre)) m16_add(fim, mask_of(d.tracts[t]), d.wgts[t]);
        EXPECT_EQ(m16_mine(fim), expected_mask(d, pre, smin, s));
        ASSERT_EQ(isr_report(su.rep), 0);
        isr_remove(su.rep, 1);
        ASSERT_TRUE(ref::same_sets(su.col.sets, containing(want, pre),
                                   "prefix " + std::to_string(pre)));
      }
      m16_delete(fim);
    }
  }
}

// A machine that holds nothing, only empty masks, only weightless
// transactions, one mask throughout, or data that was cleared reports
// nothing of its own and is left empty.
TEST(Tarvo16, DegenerateDatabases) {
  ref::DataSet d;
  d.tracts = { {} };
  d.wgts = { 1 };
  Rig su(d, TARGET_FREQUENT, 1, +1);
  SixteenItemsMachine *fim = m16_create(+1, 1, su.rep);
  ASSERT_NE(fim, nullptr);
  EXPECT_EQ(m16_mine(fim), 0);                 // nothing added
  m16_add(fim, 0, 5);
  m16_add(fim, 0x10000, 2);                    // only the low 16 bits count
  EXPECT_EQ(m16_mine(fim), 0);
  EXPECT_TRUE(is_empty(fim));
  m16_add(fim, 0x0003, 0);                     // weightless transactions
  m16_add(fim, 0x0003, 0);
  EXPECT_EQ(m16_mine(fim), 0);
  EXPECT_TRUE(is_empty(fim));
  EXPECT_TRUE(su.col.sets.empty());
  // the same mask in every transaction: all its items are perfect
  // extensions of the prefix, nothing else is reported
  ASSERT_EQ(isr_add(su.rep, 16, 6), 1);
  for (int w : { 1, 2, 3 }) m16_add(fim, 0x8421, w);
  EXPECT_EQ(m16_mine(fim), 0);
  EXPECT_TRUE(su.col.sets.empty());
  EXPECT_EQ(isr_pexcnt(su.rep), 4);
  isr_remove(su.rep, 1);
  // items beyond bit 15 are ignored, packed masks are OR-ed in; cleared
  // data is gone
  int items[] = { 3, 20, INT_MIN | 0x0100, INT_MIN };
  m16_adds(fim, items, 1);
  m16_addx(fim, items, 2, 1);
  m16_clear(fim);
  EXPECT_EQ(m16_mine(fim), 0);
  EXPECT_TRUE(su.col.sets.empty());
  ASSERT_EQ(isr_add(su.rep, 16, 3), 1);
  m16_adds(fim, items, 2);                     // items 3 and 8
  m16_addx(fim, items, 2, 1);                  // item 3 only
  EXPECT_EQ(m16_mine(fim), 0x0100);            // 3 is in every transaction
  isr_remove(su.rep, 1);
  EXPECT_TRUE(ref::same_sets(su.col.sets, { { { 8, 16 }, 2 }, { { 3, 8, 16 }, 2 } },
                             "packed and ignored items"));
  m16_delete(fim);
}

// A reporter failure in the middle of the recursion (the closed filter runs
// out of memory) ends mining with -1 and leaves the machine empty.
TEST(Tarvo16, FailureEndsMiningAndLeavesTheMachineEmpty) {
  ref::Rng rng(7);
  ref::DataSet d = random_masks(rng, 12, false);
  d.tracts.resize(20);
  d.wgts.resize(20);
  for (failmode::Mode m : failmode::MODES) {
    int failures = 0;
    for (long n = 1;; n++) {
      Rig su(d, TARGET_CLOSED, 2, -1);
      SixteenItemsMachine *fim = m16_create(-1, 2, su.rep);
      ASSERT_NE(fim, nullptr);
      m16_addtbg(fim, su.bag);
      failmode::arm(m, n);
      int r = m16_mine(fim);
      tv_alloc_failat(0);
      EXPECT_TRUE(is_empty(fim)) << failmode::at(m, n);
      m16_delete(fim);
      if (r >= 0) break;
      EXPECT_EQ(r, -1);
      failures++;
    }
    EXPECT_GT(failures, 0);
  }
}

TEST(Tarvo16, CreateFreesEverythingWhenMemoryRunsOut) {
  for (int dir : { +1, -1 }) {
    long live = tv_alloc_live();
    SixteenItemsMachine *fim = nullptr;
    for (long n = 1; !fim; n++) {
      tv_alloc_failat(n);
      fim = m16_create(dir, 1, nullptr);
      if (!fim) { EXPECT_EQ(tv_alloc_live(), live) << "failure " << n; }
    }
    tv_alloc_failat(0);
    EXPECT_EQ(m16_clrmap(fim)[15], 15);
    m16_delete(fim);
    EXPECT_EQ(tv_alloc_live(), live);
  }
}

TEST(Tarvo16, HighestBitTable) {
  EXPECT_EQ(hibit[0], 0);
  EXPECT_EQ(hibit[1], 0);
  for (unsigned m = 2; m < 65536; m++)
    ASSERT_EQ(hibit[m], 31 - __builtin_clz(m)) << m;
}

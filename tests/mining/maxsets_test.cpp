/* Maximal sets by the transactions of a tree's leaves: agreement with the
   trees' own whole-tree superset test on wide data with planted blocks
   (too many items for the reference), a hand-built repository with a leaf
   that is not closed, and sets of tens of thousands of items. */
#include "mining/maxsets.h"

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "mining/wide.h"
#include "mining/repotree.h"

namespace {

using namespace wide;

/* Wide data like expression tables: 12 to 40 rows over 60 to 240 items,
   blocks of 5 to 30 items planted in random rows with a few items lost,
   noise items, weights 0 to 3. */
DataSet blocks(uint64_t seed)
{
  ref::Rng rng(seed);
  int nitems = rng.range(60, 240), nrows = rng.range(12, 40), nblocks = rng.range(2, 6);
  std::vector<std::vector<int>> bl(nblocks);
  for (auto &b : bl) {
    int start = rng.below(nitems), len = rng.range(5, 30);
    for (int x = 0; x < len; x++) b.push_back((start + x * 3) % nitems);
  }
  DataSet d;
  for (int r = 0; r < nrows; r++) {
    std::vector<bool> in(nitems, false);
    for (const auto &b : bl)
      if (rng.chance(0.5))
        for (int i : b) if (!rng.chance(0.1)) in[i] = true;
    for (int x = rng.range(0, 15); x > 0; x--) in[rng.below(nitems)] = true;
    d.tracts.push_back({});
    for (int i = 0; i < nitems; i++) if (in[i]) d.tracts.back().push_back(i);
    d.wgts.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
  }
  return d;
}

/* a reporter for maximal sets without a filter that collects them */
ItemSetReporter *collecting(ItemBase *base, int supp, const Job &j, ref::Collector &col)
{
  ItemSetReporter *rep = isr_createx(base, 0);
  EXPECT_EQ(isr_settarg(rep, TARGET_MAXIMAL, REPORT_NO_FILTER, -1), 0);
  isr_setsupp(rep, supp, INT_MAX);
  isr_setsize(rep, j.p.zmin, j.p.zmax);
  col.attach(rep);
  EXPECT_EQ(isr_setup(rep), 0);
  return rep;
}

/* the maximal sets from the miner, from its kept tree with the whole-tree
   superset test (report mode -1) and from the kept tree with transaction
   sets as index lists (the format of more than DENSE transactions) */
void three_ways(const DataSet &d, const Job &j, std::vector<ISet> &mined, std::vector<ISet> &tree,
                std::vector<ISet> &lists)
{
  TransactionBag *bag = ref::make_bag(d);
  CarpenterMiner *c = nullptr;
  IstaMiner *m = nullptr;
  if (j.miner == CARPENTER)
    c = carp_create(TARGET_MAXIMAL, j.p.zmin, j.p.zmax, 0, j.variant, j.mode | CARP_KEEP,
                    j.p.supp, 100, 0);
  else
    m = ista_create(TARGET_MAXIMAL, j.p.zmin, j.p.zmax, 0, j.variant, j.mode | ISTA_KEEP,
                    j.p.supp, 100, 0);
  int rc = c ? carp_data(c, bag, 2) : ista_data(m, bag, 2);
  if (rc == -15) {                      /* no frequent item: nothing to compare */
    if (c) carp_delete(c, 1); else ista_delete(m, 1);
    return;
  }
  ASSERT_EQ(rc, 0) << j.str();
  ref::Collector got, whole;
  ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
  ASSERT_EQ(c ? carp_report(c, rep) : ista_report(m, rep), 0);
  got.attach(rep);
  ASSERT_EQ(isr_setup(rep), 0);
  ASSERT_EQ(c ? carp_mine(c) : ista_mine(m), 0) << j.str();
  int s = c ? carp_supp(c) : m->supp;
  auto walk = [c, m](int mode, int b, ItemSetReporter *r) {
    return c ? rpt_report(carp_repo(c), mode, b, r)
         : m->pat ? pat_report(m->pat, mode, b, r) : pxt_report(m->pxt, mode, b, r);
  };
  ref::Collector indexed;
  ItemSetReporter *rep2 = collecting(tbg_base(bag), s, j, whole);
  EXPECT_EQ(walk(-1, s, rep2), 0);
  isr_delete(rep2, 0);
  rep2 = collecting(tbg_base(bag), s, j, indexed);
  EXPECT_EQ(tarvo::maxsets::report(bag, s, rep2,
              [](void *w, int b, ItemSetReporter *r) { return (*(decltype(walk)*)w)(1, b, r); },
              &walk, 0), 0);
  isr_delete(rep2, 0);
  if (c) carp_delete(c, 1); else ista_delete(m, 1);
  mined = got.sets; tree = whole.sets; lists = indexed.sets;
}

TEST(MaxSets, AgreeWithTheWholeTreeTestOnPlantedBlocks) {
  for (uint64_t seed = 1; seed <= (uint64_t)(60 / SCALE); seed++) {
    DataSet d = blocks(seed);
    ref::Rng rng(seed * 7 + 1);
    Job j;
    j.p.supp = -rng.range(2, 6);
    j.p.zmin = rng.range(0, 4);
    if (rng.chance(0.3)) j.p.zmax = j.p.zmin + rng.range(0, 40);
    for (auto [miner, variant, mode] : { std::tuple{ CARPENTER, CARP_TABLE, CARP_PERFECT | CARP_REDUCE },
                                         std::tuple{ CARPENTER, CARP_TIDLIST, CARP_COLLATE | CARP_MAXONLY },
                                         std::tuple{ CARPENTER, CARP_TABLE, 0 },
                                         std::tuple{ ISTA, ISTA_PREFIX, ISTA_PRUNE },
                                         std::tuple{ ISTA, ISTA_PATTERN, ISTA_PRUNE | ISTA_MAXONLY },
                                         std::tuple{ ISTA, ISTA_PATTERN, 0 } }) {
      j.miner = miner; j.variant = variant; j.mode = mode;
      std::vector<ISet> mined, tree, lists;
      three_ways(d, j, mined, tree, lists);
      if (HasFatalFailure()) return;
      std::string ctx = "seed " + std::to_string(seed) + " " + j.str();
      ASSERT_TRUE(ref::same_sets(mined, tree, ctx));
      ASSERT_TRUE(ref::same_sets(lists, tree, ctx + " (index lists)"));
    }
  }
}

/* A repository may hold a set that is not closed next to its closure, both
   without a frequent child: only the longest of the leaves contained in
   the same transactions can be maximal. */
TEST(MaxSets, LeafThatIsNotClosed) {
  DataSet d = fixture({{1, 2, 3}, {1, 2, 3}, {1, 4}});
  TransactionBag *bag = ref::make_bag(d);
  ItemBase *base = tbg_base(bag);
  int code[5];
  for (int i = 0; i < ib_cnt(base); i++) code[ref::item_value(base, i)] = i;
  auto path = [&](std::vector<int> values) {   /* descending codes */
    std::vector<int> c;
    for (int v : values) c.push_back(code[v]);
    std::sort(c.rbegin(), c.rend());
    return c;
  };
  RepositoryTree *t = rpt_create(nullptr, ib_cnt(base), -1);
  for (auto [set, supp] : { std::pair{ path({1, 2, 3}), 2 }, std::pair{ path({1, 3}), 2 },
                            std::pair{ path({1, 4}), 1 }, std::pair{ path({1}), 3 } })
    ASSERT_GE(rpt_add(t, set.data(), (int)set.size(), supp), 0);
  for (int bound : { 1, 2 }) {
    ItemSetReporter *rep = isr_createx(base, 0);
    ASSERT_EQ(isr_settarg(rep, TARGET_MAXIMAL, REPORT_NO_FILTER, -1), 0);
    isr_setsupp(rep, bound, INT_MAX);
    ref::Collector got;
    got.attach(rep);
    ASSERT_EQ(isr_setup(rep), 0);
    auto walk = [](void *x, int b, ItemSetReporter *r) {
      return rpt_report((RepositoryTree*)x, 1, b, r);
    };
    ASSERT_EQ(tarvo::maxsets::report(bag, bound, rep, walk, t), 0);
    std::vector<ISet> want = { { {1, 2, 3}, 2 } };
    if (bound == 1) want.push_back({ {1, 4}, 1 });
    EXPECT_TRUE(ref::same_sets(got.sets, want, "bound " + std::to_string(bound)));
    isr_delete(rep, 0);
  }
  rpt_delete(t, 1);
  tbg_delete(bag, 1);
}

/* Maximal sets of tens of thousands of items cost memory by transactions,
   not by set length times item count.  (Shorter under the sanitizers,
   whose checking reporter costs time by the square of the set length.) */
TEST(MaxSets, LongSets) {
  const int n = 20000 / SCALE;
  std::vector<int> a, b, c;
  for (int i = 0; i < n; i++) { a.push_back(i); if (i != n / 2) b.push_back(i); }
  for (int i = n / 4; i < n + n / 4; i++) c.push_back(i);
  std::vector<int> ac(a.begin() + n / 4, a.end());
  DataSet d = fixture({a, b, c});
  for (int variant : { CARP_TABLE, CARP_TIDLIST }) {
    Job j = job(CARPENTER, ref::MAXIMAL, -2);
    j.variant = variant; j.mode = CARP_PERFECT | CARP_REDUCE;
    std::vector<ISet> want = { { b, 2 }, { ac, 2 } };
    EXPECT_TRUE(agrees(d, j, "long sets", &want));
    j.miner = ISTA; j.variant = (variant == CARP_TABLE) ? ISTA_PREFIX : ISTA_PATTERN;
    j.mode = ISTA_PRUNE;
    EXPECT_TRUE(agrees(d, j, "long sets", &want));
  }
}

}  // namespace

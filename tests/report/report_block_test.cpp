/* The set block callback: a report with perfect extensions reaches it as
   one block that stands for exactly the sets (and counts) the set callback
   would have received; reports that need the single sets (border,
   evaluation) still go set by set. */
#include "report/report.h"

#include <limits.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Sets = std::vector<std::vector<int>>;

ItemBase* make_base(int n)
{
  ItemBase *base = ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr);
  for (int i = 0; i < n; i++) EXPECT_EQ(ib_add(base, &i), i);
  return base;
}

struct Got {
  Sets sets;      /* from the set callback, or expanded from the blocks */
  int blocks = 0;
};

void on_set(ItemSetReporter *rep, void *data)
{
  static_cast<Got*>(data)->sets.emplace_back(isr_items(rep), isr_items(rep) + isr_cnt(rep));
}

/* The block expanded by brute force: the current set with every subset of
   the p extensions whose size fits the limits (the order of the items
   and sets is not compared). */
void on_block(ItemSetReporter *rep, void *data, int p)
{
  Got *g = static_cast<Got*>(data);
  g->blocks++;
  std::vector<int> base(isr_items(rep), isr_items(rep) + isr_cnt(rep));
  for (int m = 0; m < (1 << p); m++) {
    std::vector<int> s = base;
    for (int i = 0; i < p; i++) {
      if (m & (1 << i)) s.push_back(isr_pexs(rep)[i]);
    }
    int z = (int)s.size();
    if (z >= isr_zmin(rep) && z <= isr_zmax(rep)) g->sets.push_back(s);
  }
}

double one(ItemSetReporter *, void *) { return 1.0; }

enum Extra { NONE, BORDER, EVAL };

/* Reports of two levels with p perfect extensions: the sorted sets, the
   report count and the counts per size. */
struct Outcome {
  Got got;
  uint64_t count;
  std::vector<uint64_t> sizes;
};

Outcome run(bool block, int p, int zmin, int zmax, Extra extra)
{
  ItemSetReporter *r = isr_createx(make_base(12), 0);
  Outcome out;
  isr_setsize(r, zmin, zmax);
  EXPECT_EQ(isr_settarg(r, TARGET_FREQUENT, 0, -1), 0);
  if (extra == BORDER) { EXPECT_EQ(isr_setbdr(r, 2, 1), 1); }
  if (extra == EVAL) isr_seteval(r, one, nullptr, 1, 0.5);
  isr_setrepo(r, on_set, &out.got);
  if (block) isr_setblock(r, on_block, &out.got);
  EXPECT_EQ(isr_setup(r), 0);
  EXPECT_EQ(isr_add(r, 11, 6), 1);
  for (int i = 0; i < p / 2; i++) EXPECT_EQ(isr_addpex(r, i), 0);
  EXPECT_EQ(isr_report(r), 0);
  EXPECT_EQ(isr_add(r, 10, 4), 1);
  for (int i = p / 2; i < p; i++) EXPECT_EQ(isr_addpex(r, i), 0);
  EXPECT_EQ(isr_report(r), 0);
  isr_remove(r, 1);
  int set[] = {7, 8};
  EXPECT_EQ(isr_iset(r, set, 2, 3, 3, 0), 0);   /* an array: set by set */
  for (auto &x : out.got.sets) std::sort(x.begin(), x.end());
  std::sort(out.got.sets.begin(), out.got.sets.end());
  out.count = isr_repcnt(r);
  for (int z = 0; z <= 12; z++) out.sizes.push_back(isr_sizecnt(r, z));
  isr_delete(r, 1);
  return out;
}

}  // namespace

TEST(ReporterBlocks, StandForTheSetsTheSetCallbackGets) {
  struct Limits { int zmin, zmax; };
  for (Extra extra : {NONE, BORDER, EVAL})
    for (int p = 0; p <= 6; p++)
      for (Limits l : {Limits{0, INT_MAX}, Limits{1, INT_MAX}, Limits{2, 3}, Limits{3, 3},
                       Limits{1, 2}, Limits{6, INT_MAX}, Limits{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "extra " << extra << " p " << p << " zmin "
                                        << l.zmin << " zmax " << l.zmax);
        Outcome want = run(false, p, l.zmin, l.zmax, extra);
        Outcome got = run(true, p, l.zmin, l.zmax, extra);
        EXPECT_EQ(got.got.sets, want.got.sets);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.sizes, want.sizes);
        /* the reports come as blocks unless the sets must be single */
        if (extra != NONE) {
          EXPECT_EQ(got.got.blocks, 0);
        } else if (l.zmin <= 1 + p / 2) {
          EXPECT_GE(got.got.blocks, 1);
        }
      }
}

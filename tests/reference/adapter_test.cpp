/* The bag built from a reference data set holds what the data set says. */
#include "reference/adapter.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace {

TEST(ReferenceBag, HoldsTheDataSet) {
  for (uint64_t seed = 1; seed <= 20; seed++) {
    ref::GenParams gp;
    // Repeated items and item appearances are requested explicitly, so that the checks below have
    // such cases to work on.
    gp.prepeat = 0.3;
    gp.pappear = 0.3;
    ref::DataSet d = ref::random_data(seed, gp);
    TransactionBag *bag = ref::make_bag(d);
    ItemBase *base = tbg_base(bag);
    ASSERT_EQ(tbg_cnt(bag), (int)d.tracts.size());
    EXPECT_EQ(tbg_wgt(bag), d.total());
    for (int t = 0; t < tbg_cnt(bag); t++) {
      // A multiset keeps duplicates, so an item the bag failed to drop would show up as a
      // difference from the set.
      std::multiset<int> got;
      for (const int *p = ta_items(tbg_tract(bag, t)); *p != TA_END; p++)
        got.insert(ref::item_value(base, *p));
      std::set<int> want(d.tracts[t].begin(), d.tracts[t].end());   /* repeats dropped */
      EXPECT_EQ(got, std::multiset<int>(want.begin(), want.end())) << "seed " << seed << " tract " << t;
      EXPECT_EQ(ta_wgt(tbg_tract(bag, t)), d.wgts[t]);
    }
    for (int i = 0; i < ib_cnt(base); i++) {
      int v = ref::item_value(base, i);
      EXPECT_EQ(ib_getapp(base, i), d.appearance(v)) << "seed " << seed << " item " << v;
      int f = 0;
      // The frequency is a sum of weights in which a transaction counts once however often it
      // repeats the item: {4, 4} with weight 2 and {4} with weight 1 give 3, not 5.
      for (size_t t = 0; t < d.tracts.size(); t++)
        if (std::count(d.tracts[t].begin(), d.tracts[t].end(), v)) f += d.wgts[t];
      EXPECT_EQ(ib_getfrq(base, i), f) << "seed " << seed << " item " << v;
    }
    tbg_delete(bag, 1);
  }
}

}  // namespace

// Transaction bag: building, recoding, filtering, sorting, merging, packing.
#include <algorithm>
#include <map>
#include <numeric>
#include <string>

#include "data_support.h"

using namespace data_test;

namespace {

// Random transactions of a chosen shape: about one in ten empty, half of
// them starting with a piece of the shared prefix 0, 1, ..., plen-1, the
// rest random items above the prefix; items ascending.
std::vector<Items> shaped(std::mt19937 &rng, int n, int nitems, int maxlen, int plen)
{
  std::vector<Items> tas(n);
  // Drawing from plen upwards keeps the random items apart from the prefix, so appending them
  // after it leaves the transaction ascending and free of repeats.
  std::uniform_int_distribution<int> any(plen, nitems - 1), coin(0, 9);
  for (auto &t : tas) {
    if (coin(rng) == 0) continue;
    int r = (coin(rng) < 5) ? std::uniform_int_distribution<int>(0, plen)(rng) : 0;
    for (int i = 0; i < r; i++) t.push_back(i);
    int len = std::uniform_int_distribution<int>(0, maxlen)(rng);
    // Flags instead of a list: an item drawn twice counts once, so fewer than len items may
    // result, and reading the flags in index order yields them ascending.
    std::vector<char> in(nitems, 0);
    for (int j = 0; j < len; j++) in[any(rng)] = 1;
    for (int i = plen; i < nitems; i++) if (in[i]) t.push_back(i);
  }
  return tas;
}

std::vector<int> randwgts(std::mt19937 &rng, int n, int lo = 0, int hi = 3)
{
  // Both bounds are inclusive. The default range contains 0, so callers that need positive weights
  // pass lo = 1.
  std::vector<int> w(n);
  for (int &x : w) x = std::uniform_int_distribution<int>(lo, hi)(rng);
  return w;
}

// Parallel vectors: w[k] is the weight of tas[k].
struct WBag { std::vector<Items> tas; std::vector<int> w; };

WBag snapshot(const TransactionBag *bag) { return { contents(bag), weights(bag) }; }

// Items compared as ta_cmp does: raw values, a prefix first.
std::vector<Items> sorted(std::vector<Items> v, int dir)
{
  // Packed elements are negative as raw integers and therefore sort before item 0. Reversing is
  // enough for the descending order, because equal vectors cannot be told apart.
  std::stable_sort(v.begin(), v.end());
  if (dir < 0) std::reverse(v.begin(), v.end());
  return v;
}

// the value ta_cmpep compares: packed elements as item 0
Items epview(Items v) { for (int &x : v) if (x < 0) x = 0; return v; }

// Adds up the sizes stored in the transactions, as an independent check on the total that
// tbg_extent reports.
int64_t extent(const TransactionBag *bag)
{
  int64_t e = 0;
  for (int k = 0; k < bag->cnt; k++) e += bag->tracts[k]->size;
  return e;
}

}  // namespace

TEST(Bag, AddKeepsTotalsAndCopiesTheBuffer) {
  BagPtr b = makebag({{1, 2}, {}, {0, 1, 2, 3}}, {2, 5, 1}, 4);
  TransactionBag *bag = b.get();
  EXPECT_EQ(tbg_cnt(bag), 3);
  EXPECT_EQ(tbg_wgt(bag), 8);
  EXPECT_EQ(tbg_max(bag), 4);
  EXPECT_EQ(tbg_extent(bag), 6);
  EXPECT_EQ(contents(bag), (std::vector<Items>{{1, 2}, {}, {0, 1, 2, 3}}));
  EXPECT_EQ(tbg_itemcnt(bag), 4);
  // Counts ignore the transaction weights, frequencies add them: item 1 occurs in the transactions
  // of weight 2 and 1, so its count is 2 and its frequency 3. Item 0 occurs only in the last one
  // and has 1 for both.
  const int *c = tbg_icnts(bag, 0), *f = tbg_ifrqs(bag, 0);
  ASSERT_TRUE(c && f);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{1, 2, 2, 1}));
  EXPECT_EQ(std::vector<int>(f, f + 4), (std::vector<int>{1, 3, 3, 1}));
  // more transactions than one growth step
  for (int k = 0; k < 2500; k++) ASSERT_EQ(tbg_add(bag, ta_create(nullptr, 0, 1)), 0);
  EXPECT_EQ(tbg_cnt(bag), 2503);
  EXPECT_EQ(tbg_wgt(bag), 2508);
}

TEST(Bag, CloneCopiesEverything) {
  std::mt19937 rng(11);
  auto tas = randtas(rng, 50, 10, 6);
  BagPtr b = makebag(tas, randwgts(rng, 50), 10);
  // Packing first makes the comparison cover packed elements and the mode of the bag as well.
  tbg_pack(b.get(), 3);
  TransactionBag *c = tbg_clone(b.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(contents(c), contents(b.get()));
  EXPECT_EQ(weights(c), weights(b.get()));
  EXPECT_EQ(c->mode, b->mode);
  EXPECT_EQ(c->wgt, b->wgt);
  EXPECT_EQ(c->extent, b->extent);
  EXPECT_EQ(c->base, b->base);
  for (int k = 0; k < c->cnt; k++) EXPECT_EQ(c->tracts[k]->size, b->tracts[k]->size);
  TransactionBag *s = tbg_shape(b.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cnt, b->cnt);
  // The shape has the source's number of transactions but weight 1 in the first; the contents
  // arrive only with tbg_copy.
  EXPECT_EQ(s->tracts[0]->wgt, 1);
  tbg_copy(s, c);
  EXPECT_EQ(contents(s), contents(b.get()));
  tbg_delete(s, 0);
  // The clone uses the same item base as b, so it is deleted with 0; the base goes when b's own
  // deleter passes 1.
  tbg_delete(c, 0);
}

TEST(Bag, RecodeKeepsTheKeptItemsInTheirOrder) {
  // frequencies: 0:3 1:1 2:4 3:2; transactions unsorted
  BagPtr b = makebag({{2, 0, 3}, {1, 2}, {3, 2, 0}, {0, 2}}, {}, 4);
  TransactionBag *bag = b.get();
  EXPECT_EQ(tbg_recode(bag, 2, -1, -1, -1), 3);   // new codes: 2->0, 0->1, 3->2
  // Codes are replaced where they stand and the items are not sorted again: {3, 2, 0} becomes {2,
  // 0, 1}. Item 1, with frequency 1, is dropped, which leaves 3 + 1 + 3 + 2 = 9 item instances.
  EXPECT_EQ(contents(bag), (std::vector<Items>{{0, 1, 2}, {0}, {2, 0, 1}, {1, 0}}));
  EXPECT_EQ(tbg_extent(bag), 9);
  EXPECT_EQ(tbg_max(bag), 3);
  EXPECT_EQ(tbg_wgt(bag), 4);
  EXPECT_EQ(tbg_recode(bag, 9, -1, -1, -2), 0);   // nothing frequent
  EXPECT_EQ(contents(bag), (std::vector<Items>(4)));
  EXPECT_EQ(tbg_extent(bag), 0);
  // Transactions that lose all their items stay in the bag with their weight, so the total is
  // still 4.
  EXPECT_EQ(tbg_wgt(bag), 4);
}

/* Recoding on threads (ranges of transactions) gives the bag of one thread:
   the same transactions, extent and largest size. */
TEST(Bag, RecodeOnThreadsEqualsOneThread) {
  std::mt19937 rng(9);
  int nitems = 50;
  auto tas = randtas(rng, 40000, nitems, 9);
  BagPtr a = makebag(tas, {}, nitems), b = makebag(tas, {}, nitems);
  // Both bags are recoded again in each pass, starting from the result of the pass before, so they
  // must go through the same calls to stay comparable. The last pass changes the direction to ask
  // for a different order of the codes.
  for (int threads : { 1, 3, 8 }) {
    int dir = (threads == 8) ? +1 : -2;
    int n = tbg_recode(a.get(), 900, -1, -1, dir);
    ASSERT_EQ(tbg_recodex(b.get(), 900, -1, -1, dir, threads), n);
    EXPECT_EQ(contents(a.get()), contents(b.get())) << threads << " threads";
    EXPECT_EQ(tbg_extent(a.get()), tbg_extent(b.get()));
    EXPECT_EQ(tbg_max(a.get()), tbg_max(b.get()));
  }
}

TEST(Bag, RecodeByExtendedFrequencyAgreesWithABruteForceCount) {
  std::mt19937 rng(5);
  for (int rep = 0; rep < 20; rep++) {
    int nitems = 12;
    auto tas = randtas(rng, 40, nitems, 7);
    auto w = randwgts(rng, 40, 1, 4);
    BagPtr b = makebag(tas, w, nitems);
    // A transaction of weight 2 with three items adds 2 to the frequency of each and 2 * 3 = 6 to
    // its extended frequency. The sizes are those before recoding, with infrequent items still
    // counted.
    std::vector<int> frq(nitems, 0), xfq(nitems, 0);
    for (size_t k = 0; k < tas.size(); k++)
      for (int i : tas[k]) { frq[i] += w[k]; xfq[i] += w[k] * (int)tas[k].size(); }
    int smin = 10;
    int n = tbg_recode(b.get(), smin, -1, -1, -2);
    ItemBase *base = tbg_base(b.get());
    std::vector<int> newcode(nitems, -1);
    // The integer name of an item is its original value and survives recoding, so it links each
    // new code to the old one; items left at -1 were dropped.
    for (int c = 0; c < n; c++) newcode[*(const int*)ib_name(base, c)] = c;
    ASSERT_EQ(n, (int)std::count_if(frq.begin(), frq.end(), [&](int f) { return f >= smin; }));
    // The minimum is applied to the plain frequency, while direction -2 orders the codes by
    // descending extended frequency.
    for (int c = 1; c < n; c++) EXPECT_GE(ib_getxfq(base, c - 1), ib_getxfq(base, c));
    for (int c = 0; c < n; c++) EXPECT_EQ(ib_getxfq(base, c), xfq[*(const int*)ib_name(base, c)]);
    std::vector<Items> want;
    for (auto &t : tas) {
      Items r;
      for (int i : t) if (newcode[i] >= 0) r.push_back(newcode[i]);
      want.push_back(r);
    }
    EXPECT_EQ(contents(b.get()), want);
  }
}

TEST(Bag, FilterAndTrim) {
  BagPtr b = makebag({{0, 1}, {0, 1, 2, 3}, {3, 1, 0, 2}}, {4, 1, 2}, 4);
  TransactionBag *bag = b.get();
  tbg_filter(bag, 3, nullptr, 0);
  // A transaction below the minimum size of 3 is emptied, not removed, so the positions and
  // weights of the others do not shift.
  EXPECT_EQ(contents(bag), (std::vector<Items>{{}, {0, 1, 2, 3}, {3, 1, 0, 2}}));
  EXPECT_EQ(weights(bag), (std::vector<int>{4, 1, 2}));
  const int marks[] = {1, 0, 1, 0};
  BagPtr t = makebag({{1, 0, 3, 2, 1}, {3, 0, 1, 2}, {1, 3}}, {}, 4);
  tbg_trim(t.get(), 0, marks, 0);           // only the ends lose items
  // Items 0 and 2 are marked. The repeated 1 never enters the bag, so the first transaction is {1,
  // 0, 3, 2}; trimming takes the leading 1 and stops at 0, and the unmarked 3 survives because it
  // lies between marked items.
  EXPECT_EQ(contents(t.get()), (std::vector<Items>{{0, 3, 2}, {0, 1, 2}, {}}));
  tbg_filter(t.get(), 2, marks, 0);
  // Unlike the trimming, the filter also removes unmarked items in the middle, here 3 and 1.
  EXPECT_EQ(contents(t.get()), (std::vector<Items>{{0, 2}, {0, 2}, {}}));
  EXPECT_EQ(tbg_extent(t.get()), 4);
  EXPECT_EQ(tbg_max(t.get()), 2);
}

TEST(Bag, WeightedItemsAreFilteredByWeight) {
  BagPtr b = makebag({{0, 1, 2}, {2, 1}}, {1, 2}, 3, IB_OBJNAMES | IB_WEIGHTS);
  TransactionBag *bag = b.get();
  ASSERT_EQ(bag->cnt, 2);
  WeightedTransaction *t = tbg_wtract(bag, 0);
  t->items[0].wgt = 0.2f; t->items[1].wgt = 0.9f; t->items[2].wgt = 0.5f;
  tbg_filter(bag, 0, nullptr, 0.5);
  // The limit is inclusive: 0.5 stays and 0.2 goes. The remaining items move up and a negative
  // item ends the list.
  ASSERT_EQ(t->size, 2);
  EXPECT_EQ(t->items[0].item, 1);
  EXPECT_EQ(t->items[1].item, 2);
  EXPECT_LT(t->items[2].item, 0);
  tbg_itsort(bag, 1, 0);                    // (2: 1, 1: 1) -> (1: 1, 2: 1)
  tbg_sort(bag, 1, 0);
  EXPECT_EQ(tbg_reduce(bag, 1), 2);         // item weights differ
  t = tbg_wtract(bag, 0);
  // With both item weights at 1 this transaction equals the other one, and the two merge with
  // weight 1 + 2 = 3. This relies on the sort having put the transaction with the weights 0.9 and
  // 0.5 first.
  t->items[0].wgt = t->items[1].wgt = 1.0f;
  tbg_sort(bag, -1, 0x40);
  EXPECT_EQ(tbg_reduce(bag, 0), 1);
  EXPECT_EQ(tbg_wtract(bag, 0)->wgt, 3);
  // recoding keeps every item's weight with the item
  t = tbg_wtract(bag, 0);
  t->items[1].wgt = 0.25f;
  EXPECT_EQ(tbg_recode(bag, 0, -1, -1, 0), 3);
  EXPECT_EQ(tbg_recode(bag, 0, -1, 1, -1), 1);  // frequencies 0, 3, 3: keep one
  t = tbg_wtract(bag, 0);
  ASSERT_EQ(t->size, 1);
  EXPECT_EQ(t->items[0].item, 0);
  // Items 1 and 2 tie with frequency 3, so either may be the one that is kept. The name tells
  // which it was, and with it the weight to expect: 0.25 for item 2, 1 for item 1.
  int old = *(const int*)ib_name(tbg_base(bag), 0);
  EXPECT_FLOAT_EQ(t->items[0].wgt, old == 2 ? 0.25f : 1.0f);
  EXPECT_LT(t->items[1].item, 0);
}

// tbg_sort must give the order of a comparison sort with ta_cmp on bags of
// every shape; mode 0x20 the order of ta_cmpep.
TEST(Bag, SortAgreesWithAComparisonSort) {
  // pack is the number of items handed to tbg_pack, 0 for none; shuffle destroys the ascending
  // order within the transactions.
  struct Shape { int n, nitems, maxlen, plen, pack; bool shuffle = false; };
  const Shape shapes[] = {
    { 200,   8,  5, 0, 0 },   // many more transactions than items
    { 2000, 30, 12, 0, 0 },
    { 1500, 40, 10, 25, 0 },  // long shared prefixes
    { 300, 500,  6, 0, 0 },   // fewer transactions than items: merge sort
    { 17,   3,   3, 0, 0 },   // just above the small-group size
    { 1000, 20,  8, 0, 6 },   // packed: masks ordered before item 0
    { 3000, 40, 10, 3, 10 },  // packed, many of them (radix sort)
    { 600,  12, 20, 8, 31 },  // everything packed
    { 800,  15,  8, 4, 0, true },  // items in no order
    { 800,  15,  8, 4, 5, true },  // ... packed elements in the middle
  };
  std::mt19937 rng(1234);
  for (const Shape &sh : shapes)
    for (int mode : {0, 0x20})
      for (int dir : {1, -1}) {
        SCOPED_TRACE("n " + std::to_string(sh.n) + " items " + std::to_string(sh.nitems)
                     + " pack " + std::to_string(sh.pack) + " mode " + std::to_string(mode)
                     + " dir " + std::to_string(dir));
        auto tas = shaped(rng, sh.n, sh.nitems, sh.maxlen, sh.plen);
        if (sh.shuffle) for (auto &t : tas) std::shuffle(t.begin(), t.end(), rng);
        BagPtr b = makebag(tas, {}, sh.nitems);
        tbg_pack(b.get(), sh.pack);
        auto before = contents(b.get());
        tbg_sort(b.get(), dir, mode);
        auto got = contents(b.get());
        // Sorting both sides the same way shows that no transaction was lost, doubled or altered,
        // whatever the mode.
        ASSERT_EQ(sorted(got, 1), sorted(before, 1));     // a permutation
        if (mode == 0) { ASSERT_EQ(got, sorted(before, dir)); continue; }
        // In mode 0x20 transactions that differ only in their packed masks compare equal, so more
        // than one result is right. Only neighbours are checked: multiplied by dir, their
        // comparison must not be positive.
        for (size_t k = 1; k < got.size(); k++)
          ASSERT_LE(dir * (epview(got[k - 1]) < epview(got[k]) ? -1 :
                           epview(got[k - 1]) > epview(got[k]) ? 1 : 0), 0) << k;
      }
}

TEST(Bag, SortFallsBackWhenNoWorkAreaIsLeft) {
  std::mt19937 rng(9);
  for (int mode : {0, 0x40}) {
    auto tas = shaped(rng, 500, 10, 6, 3);
    BagPtr b = makebag(tas, {}, 10);
    auto before = contents(b.get());
    // Armed only after the bag and its copy exist, so that the failure hits the sort itself. The
    // sort has no result to report it with and must still deliver the full order.
    tv_alloc_failat(1);
    tbg_sort(b.get(), -1, mode);
    EXPECT_TRUE(tv_alloc_failed());
    tv_alloc_failat(0);
    EXPECT_EQ(contents(b.get()), sorted(before, -1));
  }
}

TEST(Bag, SortThenReduceMergesEqualTransactionsAndKeepsWeights) {
  BagPtr s = makebag({{1, 2}, {1}, {1, 2}}, {1, 2, 3}, 3);
  tbg_sort(s.get(), 1, 0);
  EXPECT_EQ(tbg_reduce(s.get(), 0), 2);
  // Sorting brings the two {1, 2} together, and the reduction adds their weights: 1 + 3 = 4.
  EXPECT_EQ(contents(s.get()), (std::vector<Items>{{1}, {1, 2}}));
  EXPECT_EQ(weights(s.get()), (std::vector<int>{2, 4}));

  std::mt19937 rng(77);
  for (int rep = 0; rep < 30; rep++)
    for (int keep : {0, 1}) {
      // Few items and short transactions make many duplicates, and weights from 0 to 2 let some
      // sums come out as 0, the case in which keep matters.
      int n = 50 + rep * 40, nitems = 4 + rep % 7;
      auto tas = shaped(rng, n, nitems, 4, rep % 3);
      auto w = randwgts(rng, n, 0, 2);
      BagPtr b = makebag(tas, w, nitems);
      if (rep % 4 == 3) tbg_pack(b.get(), 3);
      std::map<Items, int> want;
      // Taken after packing, so the keys of the map hold the raw packed elements that the bag will
      // hold after the reduction.
      auto before = snapshot(b.get());
      for (int k = 0; k < n; k++) want[before.tas[k]] += before.w[k];
      // Without keep, transactions whose weights sum to 0 must vanish. The total weight is the
      // same either way.
      if (!keep) for (auto it = want.begin(); it != want.end(); )
        it = (it->second == 0) ? want.erase(it) : std::next(it);
      int total = tbg_wgt(b.get());
      tbg_sort(b.get(), 1, 0);
      int cnt = tbg_reduce(b.get(), keep);
      auto after = snapshot(b.get());
      ASSERT_EQ(cnt, (int)want.size());
      std::vector<Items> keys;
      std::vector<int> vals;
      for (auto &[k, v] : want) { keys.push_back(k); vals.push_back(v); }
      // The map iterates its keys in the lexicographic order that the ascending sort produces, so
      // the vectors can be compared position by position.
      ASSERT_EQ(after.tas, keys);
      ASSERT_EQ(after.w, vals);
      EXPECT_EQ(std::accumulate(after.w.begin(), after.w.end(), 0), total);
      EXPECT_EQ(tbg_extent(b.get()), extent(b.get()));
    }
}

TEST(Bag, SortBySizeAndItemSortAndMirror) {
  BagPtr b = makebag({{2, 0, 1}, {1}, {0, 2}, {2}}, {}, 3);
  TransactionBag *bag = b.get();
  tbg_itsort(bag, 1, 0);
  EXPECT_EQ(contents(bag), (std::vector<Items>{{0, 1, 2}, {1}, {0, 2}, {2}}));
  tbg_itsort(bag, -1, 1);
  EXPECT_EQ(contents(bag), (std::vector<Items>{{2, 1, 0}, {1}, {2, 0}, {2}}));
  tbg_mirror(bag);
  // Mirroring has turned the items back to ascending order. Among equal sizes {1} comes before {2}
  // here, and the descending sort below reverses such ties too.
  tbg_sortsz(bag, 1, 0x40);
  EXPECT_EQ(contents(bag), (std::vector<Items>{{1}, {2}, {0, 2}, {0, 1, 2}}));
  tbg_sortsz(bag, -1, 0);
  EXPECT_EQ(contents(bag), (std::vector<Items>{{0, 1, 2}, {0, 2}, {2}, {1}}));
}

TEST(Bag, PackAndUnpackRoundTrip) {
  std::mt19937 rng(21);
  for (int k : {0, 1, 5, 16, 31, 40}) {
    auto tas = randtas(rng, 100, 40, 15);
    BagPtr b = makebag(tas, {}, 40);
    tbg_pack(b.get(), k);
    // At most 31 items fit into a packed element, as its sign bit serves to tell it from a plain
    // item; asking for 40 gives 31.
    EXPECT_EQ(tbg_packed(b.get()), std::min(k, 31));
    if (k > 0)
      for (int j = 0; j < b->cnt; j++) {
        const int *p = b->tracts[j]->items;
        // The items ascend, so the first one alone decides whether there is anything to pack. A
        // transaction without low items must not get a packed element.
        bool low = !tas[j].empty() && tas[j][0] < std::min(k, 31);
        EXPECT_EQ(p[0] < 0 && p[0] != TA_END, low);
      }
    tbg_unpack(b.get(), 1);
    EXPECT_EQ(tbg_packed(b.get()), 0);
    EXPECT_EQ(contents(b.get()), tas);
    const int *c = tbg_icnts(b.get(), 1);
    std::vector<int> want(40, 0);
    for (auto &t : tas) for (int i : t) want[i]++;
    EXPECT_EQ(std::vector<int>(c, c + 40), want);
  }
}

TEST(Bag, MarksAndOccurrences) {
  BagPtr b = makebag({{0, 1}, {0, 1}, {2, 33}, {0, 1, 2}}, {1, 2, 3, 4}, 34);
  TransactionBag *bag = b.get();
  tbg_setmark(bag, 9);
  EXPECT_EQ(bag->tracts[3]->mark, 9);
  tbg_bitmark(bag);
  // The mark has one bit per item, 1 << 2 = 4 here; item 33 has no bit and leaves no trace. {0, 1,
  // 2} gives 1 + 2 + 4 = 7.
  EXPECT_EQ(bag->tracts[2]->mark, 4);
  EXPECT_EQ(bag->tracts[3]->mark, 7);
  tbg_sort(bag, 1, 0);
  const int a[] = {0, 1}, c[] = {0, 1, 2}, d[] = {0};
  // Only exact matches count, by weight: {0, 1} gets 1 + 2 = 3 and nothing from its superset {0,
  // 1, 2}, and {0} gets 0 although three transactions contain it.
  EXPECT_EQ(tbg_occur(bag, a, 2), 3);
  EXPECT_EQ(tbg_occur(bag, c, 3), 4);
  EXPECT_EQ(tbg_occur(bag, d, 1), 0);
}

TEST(Bag, TableTest) {
  // tab is the expected result, -1 for a table and 0 otherwise. In a table all transactions have
  // the same size and no item appears in two columns: {1, 2} with {2, 1} breaks the second rule,
  // {1, 2} with {3} the first.
  struct Case { std::vector<Items> tas; int tab; };
  const Case cases[] = {
    { {{1, 2}, {3, 2}}, -1 },
    { {{1, 2}, {2, 1}},  0 },
    { {{1, 2}, {3}},     0 },
    { {{1, 2}},          0 },    // a single transaction is no table
    { {{0, 1, 2}, {0, 3, 4}, {5, 3, 2}}, -1 },
  };
  for (const Case &c : cases) {
    BagPtr b = makebag(c.tas, {}, 6);
    EXPECT_EQ(tbg_istab(b.get()), c.tab);
    // the item base's duplicate detection still works afterwards
    ItemBase *base = tbg_base(b.get());
    ib_clear(base);
    int x = 1;
    EXPECT_EQ(ib_add2ta(base, &x), 1);
    // The second call must find item 1 already in the buffer and leave the count at 1.
    EXPECT_EQ(ib_add2ta(base, &x), 1);
  }
}

// Weights become the weights of the transactions minus those of their
// strict supersets (the inverse of summing weights over supersets).
TEST(Bag, WeightsFromSupersets) {
  std::mt19937 rng(8);
  for (int rep = 0; rep < 20; rep++) {
    auto tas = randtas(rng, 12, 6, 4);
    // Duplicates have to go: equal transactions contain each other, and each would add the other's
    // weight to its support. Sorting is what lets std::unique find them.
    std::sort(tas.begin(), tas.end());
    tas.erase(std::unique(tas.begin(), tas.end()), tas.end());
    auto own = randwgts(rng, (int)tas.size(), 1, 5);
    // support of every transaction: its own weight plus its supersets'
    std::vector<int> supp(tas.size(), 0);
    int total = 0;
    for (size_t i = 0; i < tas.size(); i++) {
      total += own[i];
      // The inner loop also meets i itself, which brings in its own weight. With {1} of weight 2
      // and {1, 2} of weight 3 the supports are 5 and 3, and tbg_ipwgt must get back to 2 and 3.
      for (size_t j = 0; j < tas.size(); j++)
        if (std::includes(tas[j].begin(), tas[j].end(), tas[i].begin(), tas[i].end()))
          supp[i] += own[j];
    }
    BagPtr b = makebag(tas, supp, 6);
    ASSERT_EQ(tbg_ipwgt(b.get(), 0), 0);
    std::map<Items, int> got;
    // Looked up by items, so the check does not depend on the order in which tbg_ipwgt leaves the
    // bag.
    for (int k = 0; k < b->cnt; k++) got[items(b->tracts[k])] = b->tracts[k]->wgt;
    for (size_t i = 0; i < tas.size(); i++) EXPECT_EQ(got[tas[i]], own[i]);
    EXPECT_EQ(tbg_wgt(b.get()), total);
  }
}

TEST(Bag, AllocationFailuresLeaveNothingBehind) {
  allocsweep([] {
    TransactionBag *b = tbg_create(nullptr);
    if (!b) return false;
    // Created without an item base, the bag has one of its own, which must be freed with it for
    // the live count to return to its old value.
    tbg_delete(b, 1);
    return true;
  });
  std::mt19937 rng(4);
  auto tas = randtas(rng, 30, 8, 5);
  BagPtr src = makebag(tas, {}, 8);
  allocsweep([&] {
    TransactionBag *c = tbg_clone(src.get());
    if (!c) return false;
    tbg_delete(c, 0);
    return true;
  });
  // tbg_add: a failed growth of the array or a failed copy of the buffer
  std::vector<Items> full(1024, Items{1, 2});
  for (long n : {1, 2}) {
    BagPtr b = makebag(full, {}, 8);
    // The array is exactly full, so the next tbg_add has to grow it: failure 1 hits the growth,
    // failure 2 the copy made after it.
    ASSERT_EQ(b->size, 1024);
    long live = tv_alloc_live();
    tv_alloc_failat(n);
    EXPECT_EQ(tbg_add(b.get(), nullptr), -1);
    tv_alloc_failat(0);
    EXPECT_EQ(tv_alloc_live(), live);
    EXPECT_EQ(b->cnt, 1024);
    EXPECT_EQ(tbg_wgt(b.get()), 1024);
    // The item base's buffer must have survived the failed call, since the retry adds the same
    // transaction from it.
    EXPECT_EQ(tbg_add(b.get(), nullptr), 0);
  }
  auto before = contents(src.get());
  long live = tv_alloc_live();
  tv_alloc_failat(1);
  EXPECT_EQ(tbg_recode(src.get(), 1, -1, -1, -2), -1);
  tv_alloc_failat(0);
  EXPECT_EQ(tv_alloc_live(), live);
  EXPECT_EQ(contents(src.get()), before);
  // A failed recoding must leave both sides as they were, the transactions and the item base with
  // its 8 items; changing only one would make codes and names disagree.
  EXPECT_EQ(ib_cnt(tbg_base(src.get())), 8);
}

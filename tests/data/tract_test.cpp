// Item base and single transactions.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "data_support.h"

using namespace data_test;

namespace {

// Tests the item base and the plain and weighted transaction functions, partly with tables of
// worked cases and partly with random input checked against a result computed separately. An item
// base gives each new name the next code from 0 and holds a buffer for one transaction: ib_clear
// starts it, ib_add2ta adds an item, and ib_finta closes it and adds its weight to the item
// frequencies. BasePtr and TaPtr release what they hold, while weighted transactions are freed by
// hand with tv_free. Item arrays end in a marker, TA_END or a negative item, which has to move
// along when a transaction shrinks.
struct BaseDeleter { void operator()(ItemBase *b) const { ib_delete(b); } };
using BasePtr = std::unique_ptr<ItemBase, BaseDeleter>;

// Gives the codes assigned by the base, not the values passed in: after adding 10 and 20 to an
// empty base it is {0, 1}.
Items buffer(const ItemBase *base) { return items(ib_tract(base)); }

struct TaDeleter { void operator()(Transaction *t) const { tv_free(t); } };
using TaPtr = std::unique_ptr<Transaction, TaDeleter>;
TaPtr ta(const Items &v, int wgt = 1) { return TaPtr(ta_create(v.data(), (int)v.size(), wgt)); }

// The comparison functions are held only to the sign of their result, so it is reduced to -1, 0 or
// 1 before it is checked against a table.
int sgn(int x) { return (x > 0) - (x < 0); }

}  // namespace

/*----------------------------------------------------------------------------
  Item base
----------------------------------------------------------------------------*/

TEST(ItemBase, NamesAreAddedOnceAndPrinted) {
  BasePtr s(ib_create(0, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ib_add(s.get(), "beer"), 0);
  EXPECT_EQ(ib_add(s.get(), "milk"), 1);
  // A name already present gives -2 instead of its code, and the count stays at 2.
  EXPECT_EQ(ib_add(s.get(), "beer"), -2);
  EXPECT_EQ(ib_cnt(s.get()), 2);
  EXPECT_STREQ(ib_xname(s.get(), 1), "milk");
  EXPECT_STREQ((const char*)ib_name(s.get(), 0), "beer");

  BasePtr n(ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr));
  int v = -42;
  EXPECT_EQ(ib_add(n.get(), &v), 0);
  EXPECT_EQ(ib_add(n.get(), &v), -2);
  EXPECT_STREQ(ib_xname(n.get(), 0), "-42");

  BasePtr o(intbase(1));
  // In this mode the printed name is not the number, so only its prefix is checked.
  EXPECT_EQ(std::string(ib_xname(o.get(), 0)).substr(0, 2), "0x");
  EXPECT_EQ(ib_getapp(o.get(), 0), 3);
  // Item -1 stands for the default appearance. The new item 7 takes it, and reading with another
  // negative index such as -5 gives it as well.
  EXPECT_EQ(ib_setapp(o.get(), -1, 1), 1);     // the default for new items
  int w = 7;
  EXPECT_EQ(ib_getapp(o.get(), ib_add(o.get(), &w)), 1);
  EXPECT_EQ(ib_getapp(o.get(), -5), 1);
}

TEST(ItemBase, BufferDropsRepeatsAndFinishingCountsFrequencies) {
  BasePtr b(intbase(0));
  ItemBase *base = b.get();
  int x = 10, y = 20, z = 30;
  ib_clear(base);
  EXPECT_EQ(ib_add2ta(base, &x), 1);
  EXPECT_EQ(ib_add2ta(base, &y), 2);
  // The result is the number of items in the buffer, so adding 10 again leaves it at 2.
  EXPECT_EQ(ib_add2ta(base, &x), 2);
  ib_finta(base, 3);
  EXPECT_EQ(buffer(base), (Items{0, 1}));
  EXPECT_EQ(ib_tract(base)->wgt, 3);
  EXPECT_EQ(ib_getfrq(base, 0), 3);
  // The extended frequency grows by weight times transaction size, here 3 * 2 = 6.
  EXPECT_EQ(ib_getxfq(base, 1), 6);
  // the next transaction may hold the same items again
  ib_clear(base);
  EXPECT_EQ(ib_add2ta(base, &x), 1);
  EXPECT_EQ(ib_add2ta(base, &z), 2);
  // Item 10 now has frequency 3 + 2 = 5 and extended frequency 6 + 2 * 2 = 10, while item 30 has
  // only the 2 of this transaction.
  ib_finta(base, 2);
  EXPECT_EQ(ib_getfrq(base, 0), 5);
  EXPECT_EQ(ib_getxfq(base, 0), 10);
  EXPECT_EQ(ib_getfrq(base, 2), 2);
  EXPECT_EQ(ib_wgt(base), 5);
  EXPECT_EQ(ib_maxfrq(base), 5);
  // The frequencies are 5, 3 and 2, so two items reach 3.
  EXPECT_EQ(ib_frqcnt(base, 3), 2);
}

TEST(ItemBase, BufferGrowsAndSurvivesAFailedGrowth) {
  // The initial size of 4 makes the fifth item the first one that needs a larger buffer.
  BasePtr b(ib_create(IB_OBJNAMES, 4, st_inthash, st_intcmp, nullptr, nullptr));
  ItemBase *base = b.get();
  ib_clear(base);
  for (int i = 0; i < 4; i++) ASSERT_EQ(ib_add2ta(base, &i), i + 1);
  int i = 4;
  tv_alloc_failat(2);          // the item entry succeeds, the growth fails
  EXPECT_EQ(ib_add2ta(base, &i), -1);
  tv_alloc_failat(0);
  EXPECT_EQ(buffer(base), (Items{0, 1, 2, 3}));
  // Starts again at 4, the value whose addition failed; it must now go in as the fifth item.
  for (i = 4; i < 3000; i++) ASSERT_EQ(ib_add2ta(base, &i), i + 1);
  ib_finta(base, 1);
  Items want(3000);
  for (int k = 0; k < 3000; k++) want[k] = k;
  // Values were added in ascending order from 0, so each code equals its value. This holds only if
  // the failed attempt did not use up a code.
  EXPECT_EQ(buffer(base), want);
  EXPECT_GE(base->size, 3000);
}

// Items 0..4 with set frequencies, extended frequencies and appearances;
// every case checks the kept set, the count and the order of the new codes.
TEST(ItemBase, RecodeKeepsAndOrdersItems) {
  // A maximum or count of -1 means no limit. Direction 1 orders by frequency and 2 by extended
  // frequency, a negative sign means descending, and 0 keeps the order. The key and sign tell the
  // check below which field must be sorted and which way.
  struct Case { int smin, smax, cnt, dir; std::vector<int> kept; int ItemData::*key; int sign; };
  const Case cases[] = {
    { 2, -1, -1, -1, {0, 1, 2},    &ItemData::frq, -1 },  // descending frequency (tie 0/2)
    { 2, -1, -1, -2, {1, 0, 2},    &ItemData::xfq, -1 },  // descending extended frequency
    { 2, -1, -1,  2, {2, 0, 1},    &ItemData::xfq, +1 },
    { 2, -1, -1,  1, {1, 0, 2},    &ItemData::frq, +1 },  // ascending frequency (tie 0/2)
    { 0, -1, -1,  0, {0, 1, 2, 3}, &ItemData::id,  +1 },  // unchanged; 4 has appearance 0
    { 1,  3, -1, -2, {1, 3},       &ItemData::xfq, -1 },  // maximum frequency
    { 0, -1,  1, -2, {1},          &ItemData::xfq, -1 },  // item limit
    { 9, -1, -1, -1, {},           &ItemData::frq, -1 },  // nothing frequent
  };
  // Item 4 has the largest extended frequency but appearance 0, so no case keeps it. With a
  // minimum of 2, item 3 goes as well (frequency 1), which leaves 0, 1 and 2; with an item limit
  // of 1 the choice falls on item 1, with 12.
  const int frq[] = {4, 2, 4, 1, 3}, xfq[] = {10, 12, 8, 1, 20}, app[] = {3, 1, 2, 3, 0};
  for (const Case &c : cases) {
    SCOPED_TRACE("dir " + std::to_string(c.dir) + " smin " + std::to_string(c.smin));
    BasePtr b(intbase(5));
    ItemBase *base = b.get();
    for (int i = 0; i < 5; i++) {
      ib_item(base, i)->frq = frq[i]; ib_item(base, i)->xfq = xfq[i];
      ib_setapp(base, i, app[i]);
    }
    ib_clear(base);                   // buffer (4, 3, 1, 0) in this order
    for (int v : {4, 3, 1, 0}) ib_add2ta(base, &v);
    int map[5];
    int n = ib_recode(base, c.smin, c.smax, c.cnt, c.dir, map);
    ASSERT_EQ(n, (int)c.kept.size());
    ASSERT_EQ(ib_cnt(base), n);
    std::vector<int> got, keys;
    for (int i = 0; i < n; i++) {
      // The name still holds the item's original number after recoding, which tells which old item
      // now has code i.
      got.push_back(*(const int*)ib_name(base, i));
      keys.push_back(ib_item(base, i)->*c.key);
      EXPECT_EQ(ib_item(base, i)->id, i);
      EXPECT_NE(ib_getapp(base, i), 0);
    }
    // Sets are compared without order, because items with equal keys may come out either way
    // round.
    std::vector<int> sorted = got, want = c.kept;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    if (c.key == &ItemData::id) { EXPECT_EQ(got, c.kept); }
    // Equal keys pass; for a descending key the sign turns 12 before 10 into -2.
    for (int i = 1; i < n; i++) EXPECT_LE(c.sign * (keys[i - 1] - keys[i]), 0);
    // The map must give the new code of each old one, and -1 for items that were removed.
    for (int old = 0; old < 5; old++) {
      auto pos = std::find(got.begin(), got.end(), old);
      EXPECT_EQ(map[old], pos == got.end() ? -1 : (int)(pos - got.begin()));
    }
    Items buf;                         // the buffer keeps its order
    // With direction 2 the new order is 2, 0, 1, so the map is 0 to 1, 1 to 2 and 2 to 0; the
    // buffer (4, 3, 1, 0) loses 4 and 3 and becomes {2, 1}.
    for (int v : {4, 3, 1, 0}) if (map[v] >= 0) buf.push_back(map[v]);
    EXPECT_EQ(buffer(base), buf);
  }
}

TEST(ItemBase, RecodeAndTruncWithoutMap) {
  BasePtr b(intbase(3));
  ItemBase *base = b.get();
  const int frq[] = {5, 1, 3};
  for (int i = 0; i < 3; i++) ib_item(base, i)->frq = frq[i];
  int map[3];
  EXPECT_EQ(ib_recode(base, 2, -1, -1, -1, map), 2);
  EXPECT_EQ(map[0], 0); EXPECT_EQ(map[1], -1); EXPECT_EQ(map[2], 1);
  // Item 1 is gone already; the remaining frequencies 5 and 3 now swap the two codes.
  EXPECT_EQ(ib_recode(base, 0, -1, -1, 1, nullptr), 2);
  EXPECT_EQ(*(const int*)ib_name(base, 0), 2);   // ascending: item 2 first
  ib_clear(base);
  int v0 = 0, v2 = 2;
  // After the swap item 0 has code 1 and item 2 has code 0. Truncating to one item must therefore
  // remove the first buffer entry and keep the second.
  ib_add2ta(base, &v0); ib_add2ta(base, &v2);
  ib_trunc(base, 1);
  EXPECT_EQ(ib_cnt(base), 1);
  EXPECT_EQ(buffer(base), (Items{0}));
}

TEST(ItemBase, CreateFailsCleanly) {
  // The callable reports whether a base was created and deletes it, so a successful run keeps no
  // memory of its own.
  allocsweep([] {
    ItemBase *b = ib_create(IB_WEIGHTS, 0, nullptr, nullptr, nullptr, nullptr);
    if (!b) return false;
    ib_delete(b);
    return true;
  });
}

/*----------------------------------------------------------------------------
  Transactions
----------------------------------------------------------------------------*/

TEST(Transaction, PackAndUnpack) {
  TaPtr t = ta({1, 3, 5, 7});
  // Items below 4 become bits of a single element: 1 and 3 set bits 1 and 3, and the top bit marks
  // the element as packed.
  EXPECT_EQ(ta_pack(t.get(), 4), 0b1010);
  EXPECT_EQ(items(t.get()), (Items{(int)(0x80000000u | 0b1010), 5, 7}));
  // The size still counts the unpacked items, although the array now ends one place earlier, at
  // the end marker.
  EXPECT_EQ(t->size, 4);
  EXPECT_EQ(t->items[3], TA_END);
  EXPECT_EQ(ta_unpack(t.get(), 1), 0b1010);
  EXPECT_EQ(items(t.get()), (Items{1, 3, 5, 7}));
  EXPECT_EQ(ta_pack(t.get(), 0), 0);
  EXPECT_EQ(ta_pack(t.get(), 1), 0);   // no item below 1
  // With no packed element at the front there is nothing to unpack, and the result is 0.
  EXPECT_EQ(ta_unpack(t.get(), 1), 0);

  std::mt19937 rng(7);
  // The limit runs past 31 on purpose: one bit of the element is the mark, so only items 0 to 30
  // can be packed.
  for (int k = 0; k <= 40; k++) {
    for (int rep = 0; rep < 20; rep++) {
      Items v = randtas(rng, 1, 45, 20)[0];
      TaPtr p = ta(v);
      int mask = ta_pack(p.get(), k);
      unsigned want = 0;
      for (int i : v) if (i < std::min(k, 31)) want |= 1u << i;
      ASSERT_EQ((unsigned)mask, want) << "k " << k;
      ASSERT_EQ(p->size, (int)v.size());
      int dir = (rep & 1) ? -1 : 1;
      ASSERT_EQ(ta_unpack(p.get(), dir), mask);
      Items back = items(p.get());
      // A negative direction writes the packed items back in descending order and leaves the rest
      // alone: {1, 3, 5, 7} packed with 4 returns as {3, 1, 5, 7}. Only that front part is
      // reversed before comparing.
      size_t np = (size_t)std::count_if(v.begin(), v.end(), [&](int i) { return i < std::min(k, 31); });
      if (dir < 0 && np) std::reverse(back.begin(), back.begin() + np);
      ASSERT_EQ(back, v) << "k " << k;
    }
  }
}

TEST(Transaction, SortUniqueReverseBitmark) {
  TaPtr t = ta({5, 2, 2});
  ta_sort(t.get(), 1);
  // Sorting has put the equal items side by side; {2, 2, 5} shrinks to {2, 5} and the end marker
  // moves to index 2.
  EXPECT_EQ(ta_unique(t.get()), 2);
  EXPECT_EQ(items(t.get()), (Items{2, 5}));
  EXPECT_EQ(t->items[2], TA_END);
  ta_reverse(t.get());
  EXPECT_EQ(items(t.get()), (Items{5, 2}));
  TaPtr u = ta({0, 4, 31, 40});
  // Items 0, 4 and 31 set their bits, while 40 is beyond the 32 bits and leaves no trace.
  EXPECT_EQ((unsigned)ta_bitmark(u.get()), 0x80000011u);
  TaPtr c(ta_clone(u.get()));
  EXPECT_EQ(ta_equal(c.get(), u.get()), 0);
  EXPECT_EQ(c->mark, 0);
  c->items[1] = 3;
  // ta_equal gives 0 for equal and -1 for different transactions, so its result must not be read
  // as a truth value.
  EXPECT_EQ(ta_equal(c.get(), u.get()), -1);
  ta_copy(c.get(), u.get());
  EXPECT_EQ(ta_equal(c.get(), u.get()), 0);
}

TEST(Transaction, Comparisons) {
  const int P = (int)(0x80000000u | 0b101);     // a packed element
  // The top bit makes a packed element negative, so the plain comparison (cmp) puts it before
  // every item. The second expectation (ep) treats it as item 0: {P, 4} then equals {0, 4}, and
  // {P, 1} still precedes {1} because 0 is less than 1.
  struct Case { Items a, b; int cmp, ep; };
  const Case cases[] = {
    { {1, 2},    {1, 2, 3}, -1, -1 },   // a prefix comes first
    { {1, 3},    {1, 2, 3},  1,  1 },
    { {1, 2},    {1, 2},     0,  0 },
    { {},        {0},       -1, -1 },
    { {P, 4},    {0, 4},    -1,  0 },   // ep: packed compares as item 0
    { {P},       {0, 1},    -1, -1 },   // ... and the end stays smallest
    { {P, 1},    {1},       -1, -1 },
    { {2},       {P, 5},     1,  1 },
  };
  for (const Case &c : cases) {
    TaPtr a = ta(c.a), b = ta(c.b);
    EXPECT_EQ(sgn(ta_cmp(a.get(), b.get(), nullptr)), c.cmp);
    EXPECT_EQ(sgn(ta_cmp(b.get(), a.get(), nullptr)), -c.cmp);
    EXPECT_EQ(sgn(ta_cmpep(a.get(), b.get(), nullptr)), c.ep);
    EXPECT_EQ(sgn(ta_cmpep(b.get(), a.get(), nullptr)), -c.ep);
    // From offset 0 the suffix comparisons cover the whole transactions and must agree with the
    // plain ones.
    int zero = 0;
    EXPECT_EQ(sgn(ta_cmpsfx(a.get(), b.get(), &zero)), c.cmp);
    EXPECT_EQ(sgn(ta_cmpsep(a.get(), b.get(), &zero)), c.ep);
    EXPECT_EQ(sgn(ta_cmpx(a.get(), c.b.data(), (int)c.b.size())), c.cmp);
  }
  TaPtr a = ta({1, 2, 3}), b = ta({1, 2, 4}), s = ta({9});
  int one = 1, two = 2, lim = 2;
  // Only the items at the given offset count: at 1 both are 2, although the transactions differ at
  // 2 (3 against 4).
  EXPECT_EQ(ta_cmpoff(a.get(), b.get(), &one), 0);
  EXPECT_LT(ta_cmpoff(a.get(), b.get(), &two), 0);
  EXPECT_LT(ta_cmpsfx(a.get(), b.get(), &two), 0);
  EXPECT_EQ(ta_cmplim(a.get(), b.get(), &lim), 0);   // stops after item 2
  // Three items against one makes a the greater by size, while the plain comparison below ranks s
  // higher because 9 exceeds 1.
  EXPECT_GT(ta_cmpsz(a.get(), s.get(), nullptr), 0);  // size first
  EXPECT_GT(ta_cmp(s.get(), a.get(), nullptr), 0);
}

TEST(Transaction, SubsetTests) {
  // Expected results are the index in b where the match begins, or -1 for none. subset allows gaps
  // between matched items and subwog does not: {2, 4} in {2, 1, 2, 4} is found at 0 with a gap and
  // at 2 without. An empty a matches at once.
  struct Case { Items a, b; int off, subset, subwog; };
  const Case cases[] = {
    { {2, 4},    {1, 2, 3, 4},    0,  1, -1 },
    { {2, 3},    {1, 2, 3, 4},    0,  1,  1 },
    { {2, 3},    {1, 2, 3, 4},    2, -1, -1 },   // offset behind the 2
    { {},        {1, 2},          0,  0,  0 },
    { {1, 2, 3}, {1, 2},          0, -1, -1 },   // b too short
    { {2, 4},    {2, 1, 2, 4},    0,  0,  2 },   // wog needs the second 2
    { {5},       {1, 2},          0, -1, -1 },
  };
  for (const Case &c : cases) {
    TaPtr a = ta(c.a), b = ta(c.b);
    EXPECT_EQ(ta_subset(a.get(), b.get(), c.off), c.subset);
    EXPECT_EQ(ta_subwog(a.get(), b.get(), c.off), c.subwog);
    // The weighted versions must give the same results; the weights differ (1.0 and 0.5) to show
    // that only the items decide.
    WeightedTransaction *wa = wta_create((int)c.a.size(), 1), *wb = wta_create((int)c.b.size(), 1);
    for (int i : c.a) wta_add(wa, i, 1.0f);
    for (int i : c.b) wta_add(wb, i, 0.5f);
    EXPECT_EQ(wta_subset(wa, wb, c.off), c.subset);
    EXPECT_EQ(wta_subwog(wa, wb, c.off), c.subwog);
    tv_free(wa); tv_free(wb);
  }
}

TEST(WeightedTransaction, SortUniqueCompare) {
  std::mt19937 rng(3);
  for (int n : {0, 1, 2, 7, 8, 9, 50, 300}) {
    // One place more than n, for the end marker.
    std::vector<WeightedItem> v(n + 1);
    // The index serves as weight, so that entries with the same item can still be told apart.
    for (int i = 0; i < n; i++) v[i] = { (int)(rng() % 20), (float)i };
    v[n] = WTA_END;
    std::vector<WeightedItem> want(v.begin(), v.begin() + n);
    std::stable_sort(want.begin(), want.end(),
                     [](const WeightedItem &a, const WeightedItem &b) { return a.item < b.item; });
    wi_sort(v.data(), n, 1);
    for (int i = 0; i < n; i++) ASSERT_EQ(v[i].item, want[i].item);
    // Equal items may be sorted in any order, so item and weight pairs are compared as multisets;
    // this catches an item that lost its own weight.
    std::multiset<std::pair<int, float>> got, exp;   // same elements
    for (int i = 0; i < n; i++) { got.insert({v[i].item, v[i].wgt}); exp.insert({want[i].item, want[i].wgt}); }
    EXPECT_EQ(got, exp);
    wi_sort(v.data(), n, -1);
    for (int i = 1; i < n; i++) ASSERT_GE(v[i - 1].item, v[i].item);
  }
  WeightedTransaction *t = wta_create(3, 2);
  wta_add(t, 4, 1.0f); wta_add(t, 3, 0.5f); wta_add(t, 3, 0.8f);
  wta_sort(t, 1);
  // The two entries for item 3 become one with weight 0.8, neither 0.5 nor their sum, and a
  // negative item follows as the end.
  EXPECT_EQ(wta_unique(t), 2);
  EXPECT_EQ(t->items[0].item, 3); EXPECT_FLOAT_EQ(t->items[0].wgt, 0.8f);
  EXPECT_EQ(t->items[1].item, 4);
  EXPECT_LT(t->items[2].item, 0);
  WeightedTransaction *c = wta_clone(t);
  EXPECT_EQ(wta_cmp(c, t, nullptr), 0);
  c->items[1].wgt = 2.0f;                 // codes equal, then by weight
  EXPECT_GT(wta_cmp(c, t, nullptr), 0);
  // Item 2 against 4 now decides, although the weight 2.0 is still the larger one.
  c->items[1].item = 2;
  EXPECT_LT(wta_cmp(c, t, nullptr), 0);
  wta_copy(c, t);
  EXPECT_EQ(wta_cmp(c, t, nullptr), 0);
  wta_reverse(c);
  EXPECT_EQ(c->items[0].item, 4);
  tv_free(t); tv_free(c);
}

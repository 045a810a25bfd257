// Transaction array tree and transaction array operations.
#include <algorithm>
#include <map>

#include "data_support.h"

using namespace data_test;

namespace {

// Passes 0 so that the bag stays alive: a BagPtr in the test owns it and deletes it later.
struct TreeDeleter { void operator()(TransactionTree *t) const { tat_delete(t, 0); } };
using TreePtr = std::unique_ptr<TransactionTree, TreeDeleter>;

// Reads every transaction back out of a (sub)tree: a chain is one
// transaction, and a node's own weight beyond its children's is the weight
// of the transactions that end at it.  Checks the depth on the way.
void walk(const TaTreeNode *node, Items &path, std::map<Items, int> &out)
{
  int size = tan_size(node);
  if (size < 0) {
    Items t = path;
    // A negative size marks a chain of -size items stored in the node itself. Subtracting the size
    // therefore moves forward: with size -3 the range ends at items + 3.
    t.insert(t.end(), tan_items(node), tan_items(node) - size);
    EXPECT_EQ(tan_max(node), -size);
    out[t] += tan_wgt(node);
    return;
  }
  // Starts as the node's weight and loses that of each child. If {1} has weight 2 and {1, 2}
  // weight 3, the node for 1 weighs 5, its child 3, and the remaining 2 belong to {1}.
  int rest = tan_wgt(node), depth = 0;
  for (int i = 0; i < size; i++) {
    const TaTreeNode *c = tan_child(node, i);
    if (i > 0) { EXPECT_LT(tan_items(node)[i - 1], tan_items(node)[i]); }
    rest -= tan_wgt(c);
    depth = std::max(depth, tan_max(c) + 1);
    path.push_back(tan_items(node)[i]);
    walk(c, path, out);
    // All levels share one path, so each child's item must be gone before the next sibling; the
    // path is empty again when the walk of the root ends.
    path.pop_back();
  }
  EXPECT_EQ(tan_max(node), depth);
  if (rest) out[path] += rest;
}

std::map<Items, int> bagmap(const TransactionBag *bag)
{
  std::map<Items, int> m;
  for (int k = 0; k < bag->cnt; k++) m[items(bag->tracts[k])] += bag->tracts[k]->wgt;
  return m;
}

BagPtr prepared(const std::vector<Items> &tas, const std::vector<int> &w, int nitems)
{
  BagPtr b = makebag(tas, w, nitems);
  // The order of the steps matters: items must be sorted before whole transactions can be
  // compared, and equal transactions must be neighbours before the reduction can merge them.
  tbg_itsort(b.get(), 1, 0);
  tbg_sort(b.get(), 1, 0);
  tbg_reduce(b.get(), 0);
  return b;
}

// transactions owned by the test, as an array of pointers
struct Tas {
  std::vector<Transaction*> v;
  explicit Tas(const std::vector<Items> &tas, const std::vector<int> &w) {
    for (size_t k = 0; k < tas.size(); k++)
      v.push_back(ta_create(tas[k].data(), (int)tas[k].size(), w[k]));
  }
  // Frees through v, so a test that lets an operation rewrite the pointer array must hand it a
  // copy.
  ~Tas() { for (auto *t : v) tv_free(t); }
};

}  // namespace

TEST(TaTree, SharesPrefixesAndStoresChains) {
  BagPtr b = prepared({{1, 2}, {1, 2}, {1, 3}}, {1, 1, 1}, 4);
  TreePtr t(tat_create(b.get()));
  ASSERT_TRUE(t);
  const TaTreeNode *root = tat_root(t.get());
  EXPECT_EQ(tan_wgt(root), 3);
  EXPECT_EQ(tan_max(root), 2);
  ASSERT_EQ(tan_size(root), 1);
  const TaTreeNode *one = tan_child(root, 0);
  EXPECT_EQ(tan_items(root)[0], 1);
  EXPECT_EQ(tan_wgt(one), 3);
  EXPECT_EQ(tan_max(one), 1);
  ASSERT_EQ(tan_size(one), 2);
  EXPECT_EQ(tan_items(one)[0], 2);
  EXPECT_EQ(tan_items(one)[1], 3);
  EXPECT_EQ(tan_wgt(tan_child(one, 0)), 2);
  EXPECT_EQ(tan_wgt(tan_child(one, 1)), 1);
  EXPECT_EQ(tan_size(tan_child(one, 0)), 0);
  // Four nodes: the root, the shared 1, and below it 2 with weight 2 and 3 with weight 1.
  EXPECT_EQ(tat_size(t.get()), 4u);

  BagPtr e = makebag({}, {}, 2);
  TreePtr te(tat_create(e.get()));
  EXPECT_EQ(tat_size(te.get()), 1u);
  // An empty bag needs no separate node: the root is the one embedded in the tree, and it counts
  // towards the size.
  EXPECT_EQ(tat_root(te.get()), &te->empty);
  EXPECT_EQ(tan_wgt(tat_root(te.get())), 0);
}

TEST(TaTree, HoldsExactlyTheTransactionsOfTheBag) {
  std::mt19937 rng(31);
  for (int rep = 0; rep < 25; rep++) {
    int n = 5 + rep * 20, nitems = 3 + rep % 9;
    auto tas = randtas(rng, n, nitems, 6);
    std::vector<int> w(n);
    for (int &x : w) x = 1 + (int)(rng() % 3);
    BagPtr b = prepared(tas, w, nitems);
    TreePtr t(tat_create(b.get()));
    ASSERT_TRUE(t);
    std::map<Items, int> got;
    Items path;
    walk(tat_root(t.get()), path, got);
    EXPECT_EQ(got, bagmap(b.get()));
    EXPECT_EQ(tan_wgt(tat_root(t.get())), tbg_wgt(b.get()));
    // filtering keeps what the same operations on the bag keep
    std::vector<int> marks(nitems);
    for (int &m : marks) m = (int)(rng() % 2);
    // A second bag from the same input takes the filter. Filtering can make different transactions
    // equal, so it is sorted and reduced again before it serves as the expected result for the
    // tree.
    BagPtr c = prepared(tas, w, nitems);
    tbg_filter(c.get(), 2, marks.data(), 0);
    tbg_sort(c.get(), 0, 0);
    tbg_reduce(c.get(), 0);
    ASSERT_EQ(tat_filter(t.get(), 2, marks.data(), 0), 0);
    got.clear();
    walk(tat_root(t.get()), path, got);
    EXPECT_EQ(got, bagmap(c.get()));
  }
}

TEST(TaTree, CreateFailsCleanly) {
  std::mt19937 rng(2);
  BagPtr b = prepared(randtas(rng, 60, 8, 5), std::vector<int>(60, 1), 8);
  allocsweep([&] {
    TransactionTree *t = tat_create(b.get());
    if (!t) return false;
    tat_delete(t, 0);
    return true;
  });
}

TEST(TransactionArray, TableSizes) {
  const std::pair<int, size_t> cases[] = {
    {0, 19}, {10, 19}, {13, 19}, {14, 31}, {100, 241}, {1000, 2029},
    {1431655763, 2147482951u}, {2147483647, 2147482951u},
  };
  for (auto [n, size] : cases) EXPECT_EQ(taa_tabsize(n), size) << n;
}

TEST(TransactionArray, CollateFoldsEqualPrefixesAndUncollRestores) {
  std::mt19937 rng(13);
  for (int rep = 0; rep < 40; rep++) {
    int nitems = 6, lim = 1 + rep % 5;
    auto tas = randtas(rng, 30, nitems, 5);
    for (auto &t : tas) if (std::find(t.begin(), t.end(), lim) == t.end()) {
      t.push_back(lim); std::sort(t.begin(), t.end()); }
    // pk never exceeds lim, and each transaction contains lim, so the packing loop below stops at
    // the latest there and cannot empty a transaction.
    int pk = (rep % 2) ? std::min(2, lim) : 0;   // items packed in front
    for (auto &t : tas) {
      unsigned m = 0;
      // Each item below pk becomes a bit of the mask: with pk = 2, {0, 1, 4} turns into the mask 3
      // with the sign bit set, followed by 4.
      while (t[0] < pk) { m |= 1u << t[0]; t.erase(t.begin()); }
      if (m) t.insert(t.begin(), (int)(m | 0x80000000u));
    }
    std::sort(tas.begin(), tas.end());
    std::vector<int> w(tas.size());
    for (int &x : w) x = 1 + (int)(rng() % 4);
    Tas a(tas, w);
    taa_collate(a.v.data(), (int)a.v.size(), lim);
    // each run of transactions equal below lim is folded into its first
    for (size_t i = 0; i < tas.size(); ) {
      auto below = [&](const Items &t) {   // packed element and items below lim
        Items r;
        // A packed element is negative and so passes this test along with the low items.
        for (int x : t) if (x < lim) r.push_back(x);
        return r;
      };
      size_t j = i + 1;
      int sum = w[i];
      while (j < tas.size() && below(tas[j]) == below(tas[i])) sum += w[j++];
      EXPECT_EQ(a.v[i]->wgt, sum);
      // The folded transactions keep their own weights negated, which is what allows undoing it:
      // weights 2, 1, 3 become 6, -1, -3, and taa_uncoll gets the 2 back from them.
      for (size_t k = i + 1; k < j; k++) EXPECT_EQ(a.v[k]->wgt, -w[k]);
      i = j;
    }
    taa_uncoll(a.v.data(), (int)a.v.size());
    for (size_t k = 0; k < tas.size(); k++) EXPECT_EQ(a.v[k]->wgt, w[k]);
  }
}

TEST(TransactionArray, ReduceMergesEqualProjections) {
  {
    Tas a({{1, 2, 5}, {2, 1, 7}}, {2, 3});
    std::vector<int> map = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<Transaction*> htab(taa_tabsize(2), nullptr);
    std::vector<int> buf(64);
    // taa_reduce writes its results into this array, while a.v must keep the original pointers for
    // the destructor.
    std::vector<Transaction*> arr = a.v;
    ASSERT_EQ(taa_reduce(arr.data(), 2, 5, map.data(), htab.data(), buf.data()), 1);
    // Both are cut before the first item from 5 on, leaving {1, 2} and {2, 1}, which are equal
    // once sorted; the weights add up to 2 + 3 = 5.
    EXPECT_EQ(items(arr[0]), (Items{1, 2}));
    EXPECT_EQ(arr[0]->wgt, 5);
  }
  std::mt19937 rng(17);
  for (int rep = 0; rep < 30; rep++) {
    int n = 1 + rep * 7, nitems = 10, lim = 3 + rep % 7;
    auto tas = randtas(rng, n, nitems, 6);
    std::vector<int> w(n), map(nitems);
    for (int &x : w) x = 1 + (int)(rng() % 3);
    // About a third of the items are dropped. Others may share a code, which then appears twice in
    // the projection, as the expected result below does not remove repeats.
    for (int &m : map) m = (rng() % 3) ? (int)(rng() % 6) : -1;
    bool pk = rep % 2;                  // packed first elements, masked by map[0]
    if (pk) {
      // For packed elements map[0] is a bit mask: 5 & 6 leaves 4, while 1 & 6 leaves nothing, and
      // then no packed element may appear in the result.
      map[0] = 0b0110;
      for (auto &t : tas) t.insert(t.begin(), (int)(0x80000000u | (1u + rng() % 7)));
    }
    std::map<Items, int> want;
    for (int k = 0; k < n; k++) {
      Items r;
      size_t s = 0;
      if (pk) { int m = tas[k][0] & map[0] & 0x7fffffff; if (m) r.push_back(m | (int)0x80000000u); s = 1; }
      for ( ; s < tas[k].size() && tas[k][s] < lim; s++) if (map[tas[k][s]] >= 0) r.push_back(map[tas[k][s]]);
      // A transaction with an empty projection drops out together with its weight.
      if (r.empty()) continue;
      std::sort(r.begin(), r.end());
      want[r] += w[k];
    }
    Tas a(tas, w);
    std::vector<Transaction*> htab(taa_tabsize(n), nullptr);
    size_t room = 0;
    for (auto &t : tas) room += 4 + t.size();
    std::vector<int> buf(room);
    std::vector<Transaction*> arr = a.v;
    int c = taa_reduce(arr.data(), n, lim, map.data(), htab.data(), buf.data());
    std::map<Items, int> got;
    for (int k = 0; k < c; k++) {
      Items v = items(arr[k]);
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
      // A projection may come out only once; a second one would mean that equal transactions were
      // not merged.
      EXPECT_EQ(got.count(v), 0u);
      got[v] = arr[k]->wgt;
    }
    EXPECT_EQ(got, want);
    // The table must come back with all slots null, the state in which it was handed over, so a
    // caller can use it again without clearing it.
    EXPECT_TRUE(std::all_of(htab.begin(), htab.end(), [](Transaction *x) { return !x; }));
  }
}

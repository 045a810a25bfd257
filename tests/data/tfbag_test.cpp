// The bag of a transaction file built in bulk, against the bag that adding
// the file's transactions one by one through the item base gives.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/tfbag.h"
#include "data/tfile.h"
#include "data_support.h"
#include "seeds.h"

using namespace data_test;

namespace {

// Random text is parsed into a TaFile, and from it both tf_bag and one_by_one build a bag for the
// same mode and number of copies. expect_same compares the two down to item data, marks and
// weights; then the same recode, sort and reduce steps run on tf_bag's result and a second
// reference, and their contents are compared again. Further tests cover arguments that give no bag
// and allocations that fail. tf_setbagwork changes a setting that outlasts the call, so the tests
// that lower it set it back to 0 at their end.
struct FileDeleter { void operator()(TaFile *f) const { tf_delete(f); } };
using FilePtr = std::unique_ptr<TaFile, FileDeleter>;

std::string text_of(const TaFile *f, int item)
{
  // tf_name gives null for an integer item, whose value is then its own text; n is read only when
  // there is a name.
  size_t n;
  const char *p = tf_name(f, item, &n);
  return p ? std::string(p, n) : std::to_string(item);
}

// The bag item by item: every value through the item base's buffer.
BagPtr one_by_one(const TaFile *f, int mode, int copies)
{
  // Mode 0 keys items by strings and leaves the functions null; the other modes are given ints and
  // so need the integer hash and comparison.
  ItemBase *base = mode ? ib_create(mode, 0, st_inthash, st_intcmp, nullptr, nullptr)
                        : ib_create(0, 0, nullptr, nullptr, nullptr, nullptr);
  TransactionBag *bag = tbg_create(base);
  for (int t = 0; t < tf_cnt(f); t++) {
    // Without clearing, items of the previous transaction would still count as present and be
    // dropped as repeats.
    ib_clear(base);
    const int *items = tf_items(f, t);
    for (int k = 0; k < tf_size(f, t); k++)
      if (mode) ib_add2ta(base, &items[k]);
      else ib_add2ta(base, text_of(f, items[k]).c_str());
    // The buffer is finished and added again without refilling, so copies stand next to each
    // other: with copies 3, transactions t0 and t1 become t0 t0 t0 t1 t1 t1.
    for (int c = 0; c < copies; c++) {
      ib_finta(base, tf_weight(f, t));
      tbg_addib(bag);
    }
  }
  return BagPtr(bag);
}

// Turns an item's name into a string in every mode, so that failures print readably; in the two
// integer modes ib_name points to an int.
std::string key(const ItemBase *base, int i)
{
  const void *k = ib_name(base, i);
  if (ib_mode(base) & (IB_OBJNAMES | IB_INTNAMES)) {
    int v;
    std::memcpy(&v, k, sizeof v);
    return std::to_string(v);
  }
  return (const char *)k;
}

void expect_same(const TransactionBag *a, const TransactionBag *b, const std::string &what)
{
  const ItemBase *x = tbg_base(a), *y = tbg_base(b);
  // The loop below indexes both bases by x's count, so unequal counts must stop here. ASSERT_EQ
  // leaves only this function; the calling test goes on.
  ASSERT_EQ(ib_cnt(x), ib_cnt(y)) << what;
  for (int i = 0; i < ib_cnt(x); i++) {
    const ItemData *p = ib_item(x, i), *q = ib_item(y, i);
    ASSERT_EQ(key(x, i), key(y, i)) << what << " item " << i;
    EXPECT_EQ(p->id, q->id);
    EXPECT_EQ(p->frq, q->frq) << what << " item " << i;
    EXPECT_EQ(p->xfq, q->xfq) << what << " item " << i;
    EXPECT_EQ(p->idx, q->idx) << what << " item " << i;
    EXPECT_EQ(p->app, q->app);
    EXPECT_EQ(p->pen, q->pen);
  }
  EXPECT_EQ(ib_wgt(x), ib_wgt(y)) << what;
  EXPECT_EQ(ib_maxfrq(x), ib_maxfrq(y)) << what;
  EXPECT_EQ(ib_mode(x), ib_mode(y)) << what;
  EXPECT_EQ(x->idx, y->idx) << what;
  EXPECT_EQ(tbg_mode(a), tbg_mode(b)) << what;
  EXPECT_EQ(tbg_cnt(a), tbg_cnt(b)) << what;
  EXPECT_EQ(tbg_wgt(a), tbg_wgt(b)) << what;
  EXPECT_EQ(tbg_extent(a), tbg_extent(b)) << what;
  EXPECT_EQ(tbg_max(a), tbg_max(b)) << what;
  EXPECT_EQ(contents(a), contents(b)) << what;
  EXPECT_EQ(weights(a), weights(b)) << what;
  // The count check above does not stop the function, hence both bounds.
  for (int k = 0; k < tbg_cnt(a) && k < tbg_cnt(b); k++) {
    EXPECT_EQ(tbg_tract(a, k)->size, tbg_tract(b, k)->size) << what;
    EXPECT_EQ(tbg_tract(a, k)->mark, tbg_tract(b, k)->mark) << what;
  }
}

// Random files: repeated items in a line, negative values, names with
// bytes that are not UTF-8, empty transactions, weights (incl. 0), and
// now and then values spread too widely for an array of codes.
std::string random_file(std::mt19937 &rng, int lines, bool weights)
{
  // The literal is split after \xff because the letters a and d are hex digits and would be read
  // as part of the escape.
  static const char *names[] = {"milk", "br\xff" "ad", "caf\xc3\xa9", "\xc3", "tea", "-"};
  bool wide = rng() % 4 == 0;
  // Small values run from -(span / 4) to span - span / 4 - 1: a span of 100 gives -25 to 74.
  int span = 2 + (int)(rng() % 200);
  std::string s;
  for (int l = 0; l < lines; l++) {
    int n = (int)(rng() % 9);
    // One line in nine is empty already; this raises the share to 1/9 + 8/9 * 1/6, about one in
    // four.
    if (rng() % 6 == 0) n = 0;
    for (int k = 0; k < n; k++) {
      if (rng() % 5 == 0) s += names[rng() % 6];
      else if (wide) s += std::to_string((int)(rng() % 2000000000) - 1000000000);
      else s += std::to_string((int)(rng() % (unsigned)span) - span / 4);
      s += ' ';
    }
    if (weights) s += std::to_string(rng() % 4 == 0 ? 0 : rng() % 6);
    s += '\n';
  }
  return s;
}

}  // namespace

TEST(TfBag, SameBagAsItemByItem) {
  std::mt19937 rng(17);
  tf_setbagwork(8);                     // threads even on small files
  // The generator runs on through all rounds, so the file of a given seed is reached only by
  // running the rounds before it.
  for (uint64_t seed = 0; seed < seeds::count(120); seed++) {
    bool wgts = seed % 2 == 0;
    std::string text = random_file(rng, (int)(rng() % 300), wgts);
    FilePtr f(tf_parse(text.data(), text.size(), wgts ? TF_WGTLAST : TF_NOWGT, nullptr));
    ASSERT_TRUE(f);
    for (int mode : {IB_OBJNAMES, IB_INTNAMES, 0}) {
      int copies = seed % 5 == 0 ? 3 : 1;
      // Built once per mode and only read, so it serves every thread count; the steps below that
      // change a bag work on a fresh reference.
      BagPtr want = one_by_one(f.get(), mode, copies);
      for (int threads : {1, 2, 5}) {
        std::string what = "seed " + std::to_string(seed) + " mode " + std::to_string(mode) +
                           " threads " + std::to_string(threads);
        BagPtr got(tf_bag(f.get(), mode, copies, threads));
        ASSERT_TRUE(got) << what;
        expect_same(got.get(), want.get(), what);
        // the arena's transactions go through the operations that free
        // single ones (merging, dropping) as the miners use them
        BagPtr old = one_by_one(f.get(), mode, copies);
        for (TransactionBag *b : {got.get(), old.get()}) {
          tbg_recode(b, 2, -1, -1, -1);
          tbg_itsort(b, 1, 0);
          tbg_sort(b, 1, 0);
          tbg_reduce(b, 0);
        }
        EXPECT_EQ(contents(got.get()), contents(old.get())) << what;
        EXPECT_EQ(weights(got.get()), weights(old.get())) << what;
        // Drops in two stages: a bag of 7 transactions gets the calls with 3 and then 0.
        tbg_droptas(got.get(), tbg_cnt(got.get()) / 2);
        tbg_droptas(got.get(), 0);
        EXPECT_EQ(tbg_cnt(got.get()), 0);
      }
    }
  }
  tf_setbagwork(0);
}

TEST(TfBag, RefusesWhatItCannotBuild) {
  FilePtr f(tf_parse("1 2\n", 4, TF_NOWGT, nullptr));
  ASSERT_TRUE(f);
  // Each call has one unusable argument: the weights mode, zero copies, or no file.
  EXPECT_FALSE(tf_bag(f.get(), IB_WEIGHTS, 1, 1));
  EXPECT_FALSE(tf_bag(f.get(), IB_OBJNAMES, 0, 1));
  EXPECT_FALSE(tf_bag(nullptr, IB_OBJNAMES, 1, 1));
  // a file whose transactions were dropped gives empty ones of weight 0
  tf_drop(f.get());
  BagPtr b(tf_bag(f.get(), IB_OBJNAMES, 1, 1));
  ASSERT_TRUE(b);
  // The inner braces are one empty transaction, so the bag must hold exactly one entry and not be
  // empty itself.
  EXPECT_EQ(contents(b.get()), (std::vector<Items>{{}}));
  EXPECT_EQ(weights(b.get()), (std::vector<int>{0}));
}

TEST(TfBag, AllocationFailuresLeaveNothing) {
  std::mt19937 rng(23);
  std::string text = random_file(rng, 200, true);
  FilePtr f(tf_parse(text.data(), text.size(), TF_WGTLAST, nullptr));
  ASSERT_TRUE(f);
  tf_setbagwork(8);
  for (int mode : {IB_OBJNAMES, 0})
    for (int threads : {1, 3})
      allocsweep([&] {
        // The file is parsed outside the callable, so only the allocations of building the bag are
        // swept.
        TransactionBag *b = tf_bag(f.get(), mode, 2, threads);
        if (b) tbg_delete(b, 1);
        return b != nullptr;
      }, threads > 1);
  tf_setbagwork(0);
}

/*
 * Checks the sorting, searching, thinning, ranking, moving and shuffling routines of util/arrays.h
 * against references built with the standard library. Most tests take int keys from make() or
 * for_all_shapes(), turn them into pointers, records or index arrays, run the routine on a fresh
 * copy and turn the result back into plain keys for comparison. Because those keys stay untouched,
 * one vector serves as the reference for every element type. The tests that make allocations fail
 * arm the allocator just before the call and disarm it right after, so that the failure hits
 * nothing else.
 */
#include "util/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "util/alloc.h"
#include "util/failmode.h"

namespace {

/* ---- input shapes ---------------------------------------------------- */

enum Shape { kRandom, kFewValues, kEqual, kSorted, kReversed, kOrganPipe };
// Indexed by the Shape value, so the order of the names must follow the enum.
const char *shape_name[] = {"random", "few", "equal", "sorted", "reversed", "organ"};
// Size 0 is included, so a routine may be handed a null data() pointer together with a zero count.
const size_t kSizes[] = {0, 1, 2, 3, 5, 9, 16, 17, 23, 24, 25, 49, 100, 1000, 5000};

// The result depends only on the arguments, so a failing case can be rebuilt from the shape, size
// and seed in its trace. Only the random and few-values shapes draw from the generator.
std::vector<int> make(Shape s, size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> v(n);
  for (size_t i = 0; i < n; i++) {
    switch (s) {
      // The cast comes before the subtraction, because the generator yields unsigned numbers; the
      // keys then lie in -50000 to 49999.
      case kRandom:    v[i] = static_cast<int>(rng() % 100000) - 50000; break;
      case kFewValues: v[i] = static_cast<int>(rng() % 4); break;
      case kEqual:     v[i] = 7; break;
      case kSorted:    v[i] = static_cast<int>(i); break;
      case kReversed:  v[i] = static_cast<int>(n - i); break;
      // Rises, then falls: n = 5 gives 0 1 3 2 1.
      case kOrganPipe: v[i] = static_cast<int>(i < n / 2 ? i : n - i); break;
    }
  }
  return v;
}

// Calls f(keys, seed) for every pair of shape and size. The seed grows by one per call, so no two
// cases share one; f may also use it to vary its own choices.
template <class F> void for_all_shapes(F f) {
  unsigned seed = 1;
  for (int s = kRandom; s <= kOrganPipe; s++)
    for (size_t n : kSizes) {
      // Attaches the case to each failure reported inside f, which could not name it otherwise.
      SCOPED_TRACE(std::string(shape_name[s]) + " n=" + std::to_string(n) +
                   " seed=" + std::to_string(seed));
      f(make(static_cast<Shape>(s), n, seed), seed);
      seed++;
    }
}

// Descending order is the reversed ascending order. That is enough for plain values, where equal
// elements cannot be told apart.
template <class T> std::vector<T> sorted(std::vector<T> v, int dir) {
  std::sort(v.begin(), v.end());
  if (dir < 0) std::reverse(v.begin(), v.end());
  return v;
}

// Compares instead of subtracting, since x - y can overflow for keys far apart. For 2 and 5 it
// yields 0 - 1 = -1. The third parameter is there for the callback signature and is ignored.
int cmp_int_ptr(const void *a, const void *b, void *) {
  int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}

struct Rec { int key; short pad; char tag[6]; };   // 12-byte objects

// Orders records by key alone, so two records that differ only in tag count as equal.
int cmp_rec(const void *a, const void *b, void *) {
  return cmp_int_ptr(&static_cast<const Rec *>(a)->key, &static_cast<const Rec *>(b)->key, nullptr);
}

// tag[0] records the position an object started from, which lets a test see which of several equal
// records survived. It holds just the low byte, so it identifies positions only in short arrays.
std::vector<Rec> recs(const std::vector<int> &v) {
  std::vector<Rec> r(v.size());
  for (size_t i = 0; i < v.size(); i++) { r[i] = Rec{v[i], 0, {}}; r[i].tag[0] = char(i); }
  return r;
}
std::vector<int> keys_of(const std::vector<Rec> &r) {
  std::vector<int> k;
  for (auto &x : r) k.push_back(x.key);
  return k;
}

// The pointers refer to the caller's own elements, so v must outlive the result and must not be
// resized meanwhile. Sorting the pointers leaves v as it was.
std::vector<void *> ptrs(std::vector<int> &v) {
  std::vector<void *> p;
  for (int &x : v) p.push_back(&x);
  return p;
}
std::vector<int> deref(const std::vector<void *> &p) {
  std::vector<int> v;
  for (void *x : p) v.push_back(*static_cast<int *>(x));
  return v;
}

// The indices must be a permutation and select the keys in sorted order.
template <class I, class K>
void expect_index_sorted(const std::vector<I> &idx, const std::vector<K> &keys, int dir) {
  // Comparing the sorted copy with 0, 1, 2, ... rules out lost, repeated and out-of-range indices.
  // This has to come first, because the loop below uses the indices as subscripts.
  std::vector<I> perm(idx);
  std::sort(perm.begin(), perm.end());
  for (size_t i = 0; i < perm.size(); i++) ASSERT_EQ(perm[i], static_cast<I>(i));
  std::vector<K> got;
  for (I i : idx) got.push_back(keys[i]);
  // Only the selected keys are compared, so indices of equal keys may come in either order.
  EXPECT_EQ(got, sorted(std::vector<K>(keys), dir));
}
template <class I> std::vector<I> iota_of(size_t n) {
  std::vector<I> x(n);
  std::iota(x.begin(), x.end(), I(0));
  return x;
}

/* ---- sorts ------------------------------------------------------------ */

TEST(Arrays, ElementSortsAgreeWithReference) {
  for_all_shapes([](std::vector<int> v, unsigned) {
    for (int dir : {1, -1}) {
      // Each routine starts from a new copy; input already sorted by the previous one would hide
      // errors.
      auto a = v; int_qsort(a.data(), a.size(), dir);
      EXPECT_EQ(a, sorted(v, dir)) << "int_qsort dir " << dir;
      a = v; int_heapsort(a.data(), a.size(), dir);
      EXPECT_EQ(a, sorted(v, dir)) << "int_heapsort dir " << dir;

      std::vector<double> d(v.begin(), v.end());
      auto e = d; dbl_qsort(e.data(), e.size(), dir);
      EXPECT_EQ(e, sorted(d, dir)) << "dbl_qsort";
      std::vector<short> s(v.begin(), v.end());   // wraps: other values, fine
      auto t = s; sht_heapsort(t.data(), t.size(), dir);
      EXPECT_EQ(t, sorted(s, dir)) << "sht_heapsort";
      // Negative keys turn into huge unsigned values, so the reference is sorted from z and not
      // from v.
      std::vector<size_t> z(v.begin(), v.end());
      auto y = z; siz_qsort(y.data(), y.size(), dir);
      EXPECT_EQ(y, sorted(z, dir)) << "siz_qsort";
    }
  });
}

TEST(Arrays, FunctionSortsAgreeWithReference) {
  for_all_shapes([](std::vector<int> v, unsigned) {
    for (int dir : {1, -1}) {
      auto p = ptrs(v);
      // The comparison function receives the array's pointers themselves, not the addresses of the
      // slots that hold them.
      ptr_qsort(p.data(), p.size(), dir, cmp_int_ptr, nullptr);
      EXPECT_EQ(deref(p), sorted(v, dir)) << "ptr_qsort";
      p = ptrs(v);
      ptr_heapsort(p.data(), p.size(), dir, cmp_int_ptr, nullptr);
      EXPECT_EQ(deref(p), sorted(v, dir)) << "ptr_heapsort";

      auto r = recs(v);
      // The element size is passed at run time, so whole 12-byte records have to move with their
      // keys.
      obj_qsort(r.data(), r.size(), dir, cmp_rec, nullptr, sizeof(Rec));
      EXPECT_EQ(keys_of(r), sorted(v, dir)) << "obj_qsort";
      r = recs(v);
      obj_heapsort(r.data(), r.size(), dir, cmp_rec, nullptr, sizeof(Rec));
      EXPECT_EQ(keys_of(r), sorted(v, dir)) << "obj_heapsort";
    }
  });
}

// Compares two indices by the keys they select from the table passed as data. With keys {9, 1},
// comparing index 0 with index 1 gives 1, so index 0 sorts behind.
int cmp_by_table(int a, int b, void *data) {
  auto keys = static_cast<const int *>(data);
  return (keys[a] > keys[b]) - (keys[a] < keys[b]);
}
// Narrowing to int loses nothing here, as the indices stay below the largest test size, 5000.
int cmp_by_table_l(long a, long b, void *data) { return cmp_by_table(int(a), int(b), data); }

// Sorts the identity index array of the keys with sort(index, n), then
// checks the result.
template <class I, class K, class Sort>
void expect_index_sort(const std::vector<K> &keys, int dir, Sort sort) {
  auto x = iota_of<I>(keys.size());
  sort(x.data(), keys.size());
  expect_index_sorted(x, keys, dir);
}

TEST(Arrays, IndexSortsAgreeWithReference) {
  for_all_shapes([](std::vector<int> v, unsigned) {
    // dk and pk present the keys of v as doubles and as pointers. The sorts rearrange only the
    // index array, so one set of keys serves both directions.
    std::vector<double> dk(v.begin(), v.end());
    std::vector<void *> pk = ptrs(v);
    for (int dir : {1, -1}) {
      expect_index_sort<int>(dk, dir, [&](int *x, size_t n) { i2d_qsort(x, n, dir, dk.data()); });
      expect_index_sort<int>(v, dir, [&](int *x, size_t n) { i2i_heapsort(x, n, dir, v.data()); });
      expect_index_sort<int>(v, dir, [&](int *x, size_t n) {
        i2c_qsort(x, n, dir, cmp_by_table, v.data()); });
      expect_index_sort<long>(v, dir, [&](long *x, size_t n) { l2i_qsort(x, n, dir, v.data()); });
      expect_index_sort<long>(v, dir, [&](long *x, size_t n) {
        l2c_heapsort(x, n, dir, cmp_by_table_l, v.data()); });
      // Two steps lead to a key here: the index selects a pointer from pk, and cmp_int_ptr reads
      // the int behind it.
      expect_index_sort<ptrdiff_t>(v, dir, [&](ptrdiff_t *x, size_t n) {
        x2p_qsort(x, n, dir, pk.data(), cmp_int_ptr, nullptr); });
    }
  });
}

TEST(Arrays, QsortOfSmallCasesAndDescending) {
  int a[] = {3, 1, 2};
  int_qsort(a, 3, -1);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{3, 2, 1}));
  float f[] = {2.5f, -1.0f, 0.0f, 2.5f};
  flt_qsort(f, 4, 1);
  EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{-1.0f, 0.0f, 2.5f, 2.5f}));
}

// Equal elements around the pivot are excluded from both parts, so a run of
// equal keys costs linear work instead of degenerating.
TEST(Arrays, QsortOfEqualKeysDoesNotDegenerate) {
  // Static, so that the lambda can count without a capture and still convert to a plain function
  // pointer. It is reset for each shape.
  static long calls;
  auto counting = [](const void *a, const void *b, void *) {
    calls++;
    return cmp_int_ptr(a, b, nullptr);
  };
  for (Shape s : {kEqual, kFewValues}) {
    std::vector<int> v = make(s, 20000, 3);
    auto p = ptrs(v);
    calls = 0;
    ptr_qsort(p.data(), p.size(), 1, counting, nullptr);
    EXPECT_EQ(deref(p), sorted(v, 1));
    // The limit is 800000 comparisons, while a quadratic sort of 20000 elements would need about
    // 200 million.
    EXPECT_LT(calls, 40L * 20000) << shape_name[s];
  }
}

struct Item { int key; int seq; };
// Ignores seq, so items with equal keys are ties and only stability fixes their order.
int cmp_item(const void *a, const void *b, void *) {
  return cmp_int_ptr(&static_cast<const Item *>(a)->key, &static_cast<const Item *>(b)->key, nullptr);
}

TEST(Arrays, MergeSortIsStable) {
  for (size_t n : {0, 1, 2, 7, 8, 9, 33, 1000, 4097}) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::vector<Item> items(n);
    // Ten possible keys force ties as soon as n exceeds 10.
    for (size_t i = 0; i < n; i++) items[i] = {static_cast<int>(rng() % 10), static_cast<int>(i)};
    std::vector<void *> p;
    for (auto &it : items) p.push_back(&it);
    auto want = p;
    std::stable_sort(want.begin(), want.end(), [](void *a, void *b) {
      return cmp_item(a, b, nullptr) < 0;
    });
    auto got = p;
    // With a null buffer the routine gets its own working memory, so it can fail and reports 0 for
    // success. The second call below passes a buffer of n pointers instead.
    EXPECT_EQ(ptr_mrgsort(got.data(), n, 1, cmp_item, nullptr, nullptr), 0);
    // Compares the pointers rather than the keys, so two swapped ties show up as a difference.
    EXPECT_EQ(got, want) << "n=" << n;
    std::vector<void *> buf(n);
    got = p;
    EXPECT_EQ(ptr_mrgsort(got.data(), n, -1, cmp_item, nullptr, buf.data()), 0);
    // Ties are reversed as well: if a and b share key 1 and c has key 2, ascending a b c becomes c
    // b a.
    std::reverse(want.begin(), want.end());     // descending: reversed result
    EXPECT_EQ(got, want) << "n=" << n;
  }
}

TEST(Arrays, MergeSortWithoutMemoryLeavesArrayUnchanged) {
  int v[] = {5, 3, 9, 1};
  std::vector<void *> p;
  for (int &x : v) p.push_back(&x);
  auto before = p;
  long live = tv_alloc_live();
  // Makes the request for the working buffer fail. The sort must then return -1 before it has
  // moved a pointer, and the live count must not have changed.
  tv_alloc_failat(1);
  EXPECT_EQ(ptr_mrgsort(p.data(), p.size(), 1, cmp_int_ptr, nullptr, nullptr), -1);
  tv_alloc_failat(0);
  EXPECT_EQ(p, before);
  EXPECT_EQ(tv_alloc_live(), live);
}

/* ---- searches ----------------------------------------------------------- */

TEST(Arrays, BisectAndBsearchCases) {
  // Bisect gives the index of the last element equal to the key or, if there is none, the place
  // where the key would be inserted. Key 5 gives 2, the later of the two fives; key 6 gives 3, and
  // key 8 gives 4, the array length.
  const int a[] = {1, 5, 5, 7};
  struct { int key; size_t bisect; } cases[] = {
    {5, 2}, {6, 3}, {0, 0}, {1, 0}, {7, 3}, {8, 4}, {2, 1}};
  for (auto c : cases) EXPECT_EQ(int_bisect(c.key, a, 4), c.bisect) << c.key;
  const int b[] = {1, 5, 7};
  // Unlike bisect, bsearch reports a missing key as -1, so its result is signed.
  EXPECT_EQ(int_bsearch(4, b, 3), -1);
  EXPECT_EQ(int_bsearch(7, b, 3), 2);
  EXPECT_EQ(int_bsearch(1, b, 3), 0);
  EXPECT_EQ(int_bsearch(1, b, 0), -1);
  EXPECT_EQ(int_bisect(1, b, 0), 0u);
}

// Random sorted arrays with duplicates: every family's search against the
// standard library.
TEST(Arrays, SearchesAgreeWithReference) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; round++) {
    // Lengths of 0 to 39 with just 20 different values give short and empty arrays as well as ones
    // with many duplicates.
    size_t n = rng() % 40;
    std::vector<int> v(n);
    for (int &x : v) x = static_cast<int>(rng() % 20);
    std::sort(v.begin(), v.end());
    std::vector<double> d(v.begin(), v.end());
    auto p = ptrs(v);
    auto r = recs(v);
    // an index array ordering a shuffled copy of the keys
    std::vector<int> keys(v);
    std::shuffle(keys.begin(), keys.end(), rng);
    auto idx = iota_of<int>(n);
    // Afterwards keys[idx[i]] ascends with i and equals v[i], so the searches through an index can
    // share the expected positions computed from v.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<void *> kp = ptrs(keys);
    // The range goes past the stored values 0 to 19 at both ends, so keys below the first and
    // above the last element are tried too.
    for (int key = -1; key <= 21; key++) {
      SCOPED_TRACE("round " + std::to_string(round) + " key " + std::to_string(key));
      // le counts the elements not greater than the key. For {2, 5, 5}, key 5 gives le = 3 and, as
      // v[2] matches, want = 2; key 3 gives le = 1 and, as v[0] differs, want = 1.
      size_t le = std::upper_bound(v.begin(), v.end(), key) - v.begin();
      size_t want = (le > 0 && v[le - 1] == key) ? le - 1 : le;
      bool present = std::binary_search(v.begin(), v.end(), key);
      EXPECT_EQ(int_bisect(key, v.data(), n), want);
      EXPECT_EQ(dbl_bisect(key, d.data(), n), want);
      EXPECT_EQ(ptr_bisect(&key, p.data(), n, cmp_int_ptr, nullptr), want);
      Rec rk{key, 0, {}};
      EXPECT_EQ(obj_bisect(&rk, r.data(), n, cmp_rec, nullptr, sizeof(Rec)), want);
      EXPECT_EQ(i2i_bisect(key, idx.data(), n, keys.data()), want);
      EXPECT_EQ(i2p_bisect(&key, idx.data(), n, kp.data(), cmp_int_ptr, nullptr), want);

      // With duplicates a bsearch may stop at any one of them, so the value at the returned
      // position is checked and not the position. value_at maps the position to a key for each
      // kind of array.
      auto found = [&](ptrdiff_t i, auto value_at) {
        if (!present) { EXPECT_EQ(i, -1); return; }
        ASSERT_GE(i, 0);
        ASSERT_LT(static_cast<size_t>(i), n);
        EXPECT_EQ(value_at(i), key);
      };
      found(int_bsearch(key, v.data(), n), [&](ptrdiff_t i) { return v[i]; });
      // The temporary vector lives until the end of the full expression, and so through the
      // search.
      found(lng_bsearch(key, std::vector<long>(v.begin(), v.end()).data(), n),
            [&](ptrdiff_t i) { return v[i]; });
      found(ptr_bsearch(&key, p.data(), n, cmp_int_ptr, nullptr),
            [&](ptrdiff_t i) { return v[i]; });
      found(obj_bsearch(&rk, r.data(), n, cmp_rec, nullptr, sizeof(Rec)),
            [&](ptrdiff_t i) { return r[i].key; });
      found(i2d_bsearch(key, idx.data(), n, std::vector<double>(keys.begin(), keys.end()).data()),
            [&](ptrdiff_t i) { return keys[idx[i]]; });
      found(x2p_bsearch(&key, std::vector<ptrdiff_t>(idx.begin(), idx.end()).data(), n,
                        kp.data(), cmp_int_ptr, nullptr),
            [&](ptrdiff_t i) { return keys[idx[i]]; });
    }
  }
}

/* ---- unique, quantile ----------------------------------------------------- */

TEST(Arrays, UniqueKeepsOneOfEachRun) {
  // The survivors are packed at the front and their number is returned; what lies behind them is
  // not checked.
  int a[] = {1, 1, 2, 2, 2, 3};
  ASSERT_EQ(int_unique(a, 6), 3u);
  EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(int_unique(a, 0), 0u);
  EXPECT_EQ(int_unique(a, 1), 1u);

  std::vector<int> v = {4, 4, 4, 6, 8, 8};
  auto p = ptrs(v);
  // Collects the dropped pointers in the order in which the callback reports them, so that an
  // owner could release each exactly once.
  struct Removed { std::vector<void *> got; } removed;
  auto note = [](void *obj, void *data) { static_cast<Removed *>(data)->got.push_back(obj); };
  ASSERT_EQ(ptr_unique(p.data(), p.size(), cmp_int_ptr, nullptr, note, &removed), 3u);
  EXPECT_EQ(deref(std::vector<void *>(p.begin(), p.begin() + 3)), (std::vector<int>{4, 6, 8}));
  EXPECT_EQ(removed.got, (std::vector<void *>{&v[1], &v[2], &v[5]}));
  EXPECT_EQ(p[0], &v[0]);                     // the first of a run stays

  auto r = recs({1, 1, 2, 3, 3, 3});
  ASSERT_EQ(obj_unique(r.data(), r.size(), cmp_rec, nullptr, sizeof(Rec)), 3u);
  EXPECT_EQ(keys_of(std::vector<Rec>(r.begin(), r.begin() + 3)), (std::vector<int>{1, 2, 3}));
  // The first record with key 3 started at index 3, so the mark shows that the whole record was
  // moved and that it is the first of its run.
  EXPECT_EQ(r[2].tag[0], 3);
}

TEST(Arrays, QuantileIsTheElementOfRankK) {
  int m[] = {9, 1, 8, 2};
  EXPECT_EQ(int_quantile(m, 4, 2), 8);        // k = n/2: the upper median
  for_all_shapes([](std::vector<int> v, unsigned seed) {
    size_t n = v.size();
    // An empty array has no element of any rank, and n - 1 and seed % n below need n > 0.
    if (n == 0) return;
    auto ref = sorted(v, 1);
    std::vector<double> dk(v.begin(), v.end());
    for (size_t k : {size_t(0), n / 2, n - 1, size_t(seed) % n}) {
      // The routine may reorder its array while it selects, so each rank and each variant gets
      // fresh input.
      auto a = v;
      EXPECT_EQ(int_quantile(a.data(), n, k), ref[k]) << "k=" << k;
      auto p = ptrs(a = v);
      EXPECT_EQ(*static_cast<int *>(ptr_quantile(p.data(), n, k, cmp_int_ptr, nullptr)), ref[k]);
      auto r = recs(v);
      EXPECT_EQ(static_cast<Rec *>(obj_quantile(r.data(), n, k, cmp_rec, nullptr, sizeof(Rec)))->key,
                ref[k]);
      auto i = iota_of<int>(n);
      // The index variants return an index and not a key, hence the lookup in v.
      EXPECT_EQ(v[i2d_quantile(i.data(), n, k, dk.data())], ref[k]);
      auto x = iota_of<ptrdiff_t>(n);
      EXPECT_EQ(v[x2i_quantile(x.data(), n, k, v.data())], ref[k]);
    }
  });
}

/* ---- move, select, shuffle, reverse -------------------------------------- */

// Reference of a block move: std::rotate of the range the block passes.
std::vector<int> moved(std::vector<int> v, size_t off, size_t cnt, size_t pos) {
  // A target before the block becomes the block's first position, a target behind it the last one.
  // For ten elements, off 5, cnt 3, pos 1 gives 0 5 6 7 1 2 3 4 8 9, and off 1, cnt 2, pos 8 gives
  // 0 3 4 5 6 7 8 1 2 9. A target inside the block changes nothing.
  if (pos < off)
    std::rotate(v.begin() + pos, v.begin() + off, v.begin() + off + cnt);
  else if (pos >= off + cnt)
    std::rotate(v.begin() + off, v.begin() + off + cnt, v.begin() + pos + 1);
  return v;
}

TEST(Arrays, MoveShiftsTheBlockAndThePassedElements) {
  struct { size_t n, off, cnt, pos; } cases[] = {
    {10, 5, 3, 1},        // to the front, block larger piece
    {10, 5, 2, 0},
    {10, 1, 2, 8},        // behind the block
    {10, 1, 6, 9},        // behind, block the larger piece
    {10, 3, 4, 4},        // inside the block: nothing
    {10, 3, 4, 6},
    {10, 3, 0, 7},        // empty block
    {5000, 10, 3000, 4999},   // pieces beyond the stack buffer
    {5000, 2500, 2000, 100},
    {5000, 4000, 1000, 0},
  };
  for (auto c : cases) {
    SCOPED_TRACE("n=" + std::to_string(c.n) + " off=" + std::to_string(c.off) +
                 " cnt=" + std::to_string(c.cnt) + " pos=" + std::to_string(c.pos));
    std::vector<int> v(c.n);
    // Each value is its own starting index, so a misplaced element tells where it came from.
    std::iota(v.begin(), v.end(), 0);
    auto want = moved(v, c.off, c.cnt, c.pos);
    long live = tv_alloc_live();
    /* 1: the big buffer fails, steps; then every allocation fails, so the
       fallback may not allocate either */
    for (auto [m, fail] : {std::pair{failmode::ONCE, 0L}, {failmode::ONCE, 1L},
                           {failmode::FROM, 1L}}) {
      auto a = v;
      // Armed anew for each call, as the count of requests starts over each time; ONCE with 0 arms
      // nothing and gives the normal run.
      failmode::arm(m, fail);
      int_move(a.data(), c.off, c.cnt, c.pos);
      // Ends either failure mode before the next vectors are built and compared.
      tv_alloc_failat(0);
      EXPECT_EQ(a, want) << "failing " << failmode::at(m, fail);
      std::vector<double> d(v.begin(), v.end());
      failmode::arm(m, fail);
      dbl_move(d.data(), c.off, c.cnt, c.pos);
      tv_alloc_failat(0);
      EXPECT_EQ(d, std::vector<double>(want.begin(), want.end()));
      auto r = recs(v);
      failmode::arm(m, fail);
      obj_move(r.data(), c.off, c.cnt, c.pos, sizeof(Rec));
      tv_alloc_failat(0);
      EXPECT_EQ(keys_of(r), want);
    }
    EXPECT_EQ(tv_alloc_live(), live);
  }
}

double rand_half() { return 0.5; }
double rand_zero() { return 0.0; }
double rand_one() { return 1.0; }              // out of range: offsets clamp

TEST(Arrays, SelectAndShuffleFollowFisherYates) {
  // With rand_half, the offsets into the remaining 4, 3 and 2 elements are 2, 1 and 1. The swaps
  // turn 1 2 3 4 into 3 2 1 4, then 3 1 2 4, then 3 1 4 2; k = 2 stops after the second. With
  // rand_one, the offsets are clamped to the last remaining element, which gives 4 1 2 3.
  struct { RANDFN *rand; size_t k; std::vector<int> want; } cases[] = {
    {rand_half, 3, {3, 1, 4, 2}},
    {rand_half, 2, {3, 1, 2, 4}},
    {rand_half, 9, {3, 1, 4, 2}},             // k beyond n - 1
    {rand_zero, 3, {1, 2, 3, 4}},
    {rand_one, 3, {4, 1, 2, 3}},
  };
  for (auto &c : cases) {
    std::vector<int> a = {1, 2, 3, 4};
    int_select(a.data(), 4, c.k, c.rand);
    EXPECT_EQ(a, c.want) << "k=" << c.k;
    std::vector<void *> p;
    // The pointers merely carry small numbers and must not be dereferenced; selecting only moves
    // them.
    for (int x : {1, 2, 3, 4}) p.push_back(reinterpret_cast<void *>(intptr_t(x)));
    ptr_select(p.data(), 4, c.k, c.rand);
    for (size_t i = 0; i < 4; i++) EXPECT_EQ(reinterpret_cast<intptr_t>(p[i]), c.want[i]);
  }
  std::vector<int> s = {1, 2, 3, 4};
  int_shuffle(s.data(), 4, rand_half);
  EXPECT_EQ(s, (std::vector<int>{3, 1, 4, 2}));
  int one = 42;
  int_shuffle(&one, 1, rand_one);
  EXPECT_EQ(one, 42);
  int_shuffle(&one, 0, rand_one);             // empty: nothing happens
  auto r = recs({1, 2, 3, 4});
  obj_shuffle(r.data(), 4, rand_half, sizeof(Rec));
  EXPECT_EQ(keys_of(r), (std::vector<int>{3, 1, 4, 2}));
}

TEST(Arrays, ShuffleOfManyElementsIsAPermutation) {
  // Static for the same reason as a capture-free lambda: the shuffle takes a plain function
  // pointer. The fixed seed makes the run repeatable.
  static std::mt19937_64 rng(5);
  auto uniform = []() { return std::uniform_real_distribution<double>(0, 1)(rng); };
  std::vector<long> a(1000);
  std::iota(a.begin(), a.end(), 0L);
  lng_shuffle(a.data(), a.size(), uniform);
  // a started in ascending order, so its sorted copy is the original arrangement, which the
  // shuffle has to change.
  EXPECT_NE(a, sorted(a, 1));
  EXPECT_EQ(sorted(a, 1), iota_of<long>(1000));
}

TEST(Arrays, ReverseOfOddAndEvenLengths) {
  // In odd lengths the middle element stays where it is; lengths 0 and 1 have nothing to swap.
  for (size_t n : {0, 1, 2, 5, 6}) {
    auto v = make(kSorted, n, 0);
    auto want = v;
    std::reverse(want.begin(), want.end());
    int_reverse(v.data(), n);
    EXPECT_EQ(v, want);
    auto r = recs(make(kSorted, n, 0));
    obj_reverse(r.data(), n, sizeof(Rec));
    EXPECT_EQ(keys_of(r), want);
  }
}

}  // namespace

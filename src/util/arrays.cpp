/* arrays.cpp: the array routines, each algorithm written once.

   An algorithm works on a view of the array: positions 0 .. n-1, compared,
   swapped and copied through the view, and a held value type V for pivots
   and insertion.  A view joins an element storage (a typed array, or objects
   of a run-time size) with an order: the natural order of numbers, a
   comparison function on the elements, or the order of the keys the elements
   (indices) select in a key array.  The C entries below instantiate the
   algorithms per family; everything inlines, so a family costs no more than
   hand-written code for its type. */
#include "util/arrays.h"

#include <cstring>

#include "util/alloc.h"

namespace {

/* ------------------------------------------------------------------ */
/* orders: how the elements of a family compare                        */
/* ------------------------------------------------------------------ */

// Every order maps an element to its key and compares keys: less() for the
// sorts, cmp() (negative, 0, positive) for the searches and _unique.

template <class T> struct Natural {           // numbers by value
  using Key = T;
  Key key(T e) const { return e; }
  bool less(Key a, Key b) const { return a < b; }
  int cmp(Key a, Key b) const { return (a > b) - (a < b); }
};

struct ByFunction {                           // ptr, obj: a comparison function
  using Key = const void *;
  CMPFN *fn; void *data;
  Key key(const void *e) const { return e; }
  bool less(Key a, Key b) const { return fn(a, b, data) < 0; }
  int cmp(Key a, Key b) const { return fn(a, b, data); }
};

template <class I, class K> struct ByKey {    // indices by numeric keys
  using Key = K;
  const K *keys;
  Key key(I e) const { return keys[e]; }
  bool less(Key a, Key b) const { return a < b; }
  int cmp(Key a, Key b) const { return (a > b) - (a < b); }
};

template <class I> struct ByKeyFunction {     // indices by pointer keys
  using Key = const void *;
  void *const *keys; CMPFN *fn; void *data;
  Key key(I e) const { return keys[e]; }
  bool less(Key a, Key b) const { return fn(a, b, data) < 0; }
  int cmp(Key a, Key b) const { return fn(a, b, data); }
};

template <class I, class F> struct ByIndexFunction {  // indices compared directly
  using Key = I;
  F *fn; void *data;
  Key key(I e) const { return e; }
  bool less(Key a, Key b) const { return fn(a, b, data) < 0; }
  int cmp(Key a, Key b) const { return fn(a, b, data); }
};

/* ------------------------------------------------------------------ */
/* views: element storage plus order                                   */
/* ------------------------------------------------------------------ */

template <class T, class O> struct Typed {
  using V = T;
  using Key = typename O::Key;
  T *a; O o;
  bool lt(size_t i, size_t j) const { return o.less(o.key(a[i]), o.key(a[j])); }
  bool vlt(const V &v, size_t j) const { return o.less(o.key(v), o.key(a[j])); }
  bool ltv(size_t i, const V &v) const { return o.less(o.key(a[i]), o.key(v)); }
  bool eq(size_t i, size_t j) const { return o.cmp(o.key(a[i]), o.key(a[j])) == 0; }
  int cmpkey(Key k, size_t i) const { return o.cmp(k, o.key(a[i])); }
  void swap(size_t i, size_t j) { T t = a[i]; a[i] = a[j]; a[j] = t; }
  void copy(size_t dst, size_t src) { a[dst] = a[src]; }
  void get(V &v, size_t i) const { v = a[i]; }
  void put(size_t i, const V &v) { a[i] = v; }
};

constexpr size_t kObjMax = 256;               // largest object of obj_*
struct ObjBuf { alignas(16) unsigned char b[kObjMax]; };

struct Objects {                              // objects of a run-time size
  using V = ObjBuf;
  using Key = const void *;
  unsigned char *a; size_t size; ByFunction o;
  unsigned char *at(size_t i) const { return a + i * size; }
  bool lt(size_t i, size_t j) const { return o.less(at(i), at(j)); }
  bool vlt(const V &v, size_t j) const { return o.less(v.b, at(j)); }
  bool ltv(size_t i, const V &v) const { return o.less(at(i), v.b); }
  bool eq(size_t i, size_t j) const { return o.cmp(at(i), at(j)) == 0; }
  int cmpkey(Key k, size_t i) const { return o.cmp(k, at(i)); }
  void swap(size_t i, size_t j) {
    if (i == j) return;
    ObjBuf t;
    std::memcpy(t.b, at(i), size);
    std::memcpy(at(i), at(j), size);
    std::memcpy(at(j), t.b, size);
  }
  void copy(size_t dst, size_t src) { if (dst != src) std::memcpy(at(dst), at(src), size); }
  void get(V &v, size_t i) const { std::memcpy(v.b, at(i), size); }
  void put(size_t i, const V &v) { std::memcpy(at(i), v.b, size); }
};

/* ------------------------------------------------------------------ */
/* the algorithms                                                      */
/* ------------------------------------------------------------------ */

template <class A> void reverse(A a, size_t n) {
  for (size_t i = 0, k = n; i + 1 < k; i++, k--) a.swap(i, k - 1);
}

// Partial Fisher-Yates: k random elements to the front.
template <class A> void select(A a, size_t n, size_t k, RANDFN *rand) {
  if (n == 0) return;
  if (k > n - 1) k = n - 1;
  for (size_t i = 0; i < k; i++) {
    size_t off = static_cast<size_t>(static_cast<double>(n - i) * rand());
    if (off > n - i - 1) off = n - i - 1;
    a.swap(i, i + off);
  }
}

// One Hoare partition step of the part [lo, hi] (at least 2 elements).
// Afterwards [lo, le) holds elements not above the pivot, [rs, hi] elements
// not below it, and [le, rs) elements equal to it (possibly none).
template <class A> void partition(A &a, size_t lo, size_t hi, size_t &le, size_t &rs) {
  if (a.lt(hi, lo)) a.swap(lo, hi);
  typename A::V p;
  size_t mid = lo + (hi - lo + 1) / 2;
  if (a.lt(mid, lo))      a.get(p, lo);   // median of first, middle, last
  else if (a.lt(hi, mid)) a.get(p, hi);
  else                    a.get(p, mid);
  size_t l = lo, r = hi;                  // a[lo] <= p <= a[hi]: sentinels
  for (;;) {
    while (a.ltv(++l, p)) {}
    while (a.vlt(p, --r)) {}
    if (l >= r) break;
    a.swap(l, r);
  }
  if (l > r) { le = r + 1; rs = l; return; }
  // The cursors met on an element equal to the pivot: exclude it and the
  // run of equal elements around it from both parts.
  le = r; rs = l + 1;
  while (le > lo && !a.ltv(le - 1, p)) le--;
  while (rs <= hi && !a.vlt(p, rs)) rs++;
}

// Parts below this size are left to the final insertion pass.  For the
// plain number families a cutoff measures faster than partitioning down to
// single elements; the families with comparison functions or keys partition
// fully, so that the order among equal elements stays what it always was.
template <class A> constexpr size_t kCutoff = 2;
template <class T> constexpr size_t kCutoff<Typed<T, Natural<T>>> = 24;

// Quicksort recursion: the smaller part recursively, the larger one in this
// call, so the depth stays logarithmic.
template <class A> void qrec(A &a, size_t lo, size_t n) {
  while (n >= kCutoff<A>) {
    size_t le, rs, hi = lo + n - 1;
    partition(a, lo, hi, le, rs);
    size_t nl = le - lo, nr = hi + 1 - rs;
    if (nl < nr) { qrec(a, lo, nl); lo = rs; n = nr; }
    else         { qrec(a, rs, nr); n = nl; }
  }
}

// Insertion sort; the element at 0 is a minimum and stops every inner loop.
template <class A> void insertion_sentinel(A &a, size_t n) {
  typename A::V v;
  for (size_t i = 1; i < n; i++) {
    if (!a.lt(i, i - 1)) continue;
    a.get(v, i);
    size_t j = i;
    do { a.copy(j, j - 1); j--; } while (a.vlt(v, j - 1));
    a.put(j, v);
  }
}

template <class A> void qsort(A a, size_t n, int dir) {
  if (n < 2) return;
  qrec(a, 0, n);
  if constexpr (kCutoff<A> > 2) {
    // The partitioned array starts with a part of fewer than kCutoff
    // elements (or a run equal to a pivot) that holds a minimum: move it
    // to the front as the sentinel.
    size_t k = (n < kCutoff<A>) ? n : kCutoff<A>, m = 0;
    for (size_t i = 1; i < k; i++) if (a.lt(i, m)) m = i;
    a.swap(0, m);
  }
  insertion_sentinel(a, n);
  if (dir < 0) reverse(a, n);
}

template <class A> void sift(A &a, size_t l, size_t r) {
  typename A::V v;
  a.get(v, l);
  size_t i = l;
  for (size_t c; (c = 2 * i + 1) <= r; i = c) {
    if (c < r && a.lt(c, c + 1)) c++;
    if (!a.vlt(v, c)) break;
    a.copy(i, c);
  }
  a.put(i, v);
}

template <class A> void heapsort(A a, size_t n, int dir) {
  if (n < 2) return;
  for (size_t l = n / 2; l-- > 0; ) sift(a, l, n - 1);
  for (size_t r = n - 1; r > 0; r--) { a.swap(0, r); sift(a, 0, r - 1); }
  if (dir < 0) reverse(a, n);
}

template <class A> void quantile(A &a, size_t n, size_t k) {
  size_t lo = 0, hi = n - 1;
  while (lo < hi) {
    size_t le, rs;
    partition(a, lo, hi, le, rs);
    if (k < le)       hi = le - 1;
    else if (k >= rs) lo = rs;
    else return;                         // k lies in the run equal to the pivot
  }
}

// Removes consecutive equal elements, calling del on each removed one.
template <class A, class Del> size_t unique(A a, size_t n, Del del) {
  if (n < 2) return n;
  size_t k = 0;
  for (size_t i = 1; i < n; i++) {
    if (a.eq(i, k)) del(i);
    else a.copy(++k, i);
  }
  return k + 1;
}
template <class A> size_t unique(A a, size_t n) { return unique(a, n, [](size_t) {}); }

template <class A> ptrdiff_t bsearch(typename A::Key key, const A &a, size_t n) {
  size_t l = 0, r = n;
  while (l < r) {
    size_t m = l + (r - l) / 2;
    int c = a.cmpkey(key, m);
    if (c < 0) r = m;
    else if (c > 0) l = m + 1;
    else return static_cast<ptrdiff_t>(m);
  }
  return -1;
}

template <class A> size_t bisect(typename A::Key key, const A &a, size_t n) {
  size_t l = 0, r = n;                   // find the number of elements <= key
  while (l < r) {
    size_t m = l + (r - l) / 2;
    if (a.cmpkey(key, m) < 0) r = m;
    else l = m + 1;
  }
  return (l > 0 && a.cmpkey(key, l - 1) == 0) ? l - 1 : l;
}

// Stable merge sort through a buffer of n elements.
template <class A> void insertion_bounded(A &a, size_t lo, size_t n) {
  typename A::V v;
  for (size_t i = lo + 1; i < lo + n; i++) {
    a.get(v, i);
    size_t j = i;
    for (; j > lo && a.vlt(v, j - 1); j--) a.copy(j, j - 1);
    a.put(j, v);
  }
}

template <class T, class O>
void mrgsort(Typed<T, O> &a, T *buf, size_t lo, size_t n) {
  if (n <= 8) { insertion_bounded(a, lo, n); return; }
  size_t n1 = n / 2, mid = lo + n1, end = lo + n;
  mrgsort(a, buf, lo, n1);
  mrgsort(a, buf, mid, n - n1);
  size_t i = lo, j = mid, k = 0;
  while (i < mid && j < end) buf[k++] = a.lt(j, i) ? a.a[j++] : a.a[i++];
  while (i < mid) buf[k++] = a.a[i++];
  std::memcpy(a.a + lo, buf, k * sizeof(T));   // a rest of the right half is in place
}

/* ------------------------------------------------------------------ */
/* block move                                                          */
/* ------------------------------------------------------------------ */

constexpr size_t kMoveBuf = 1024;             // elements on the stack
constexpr size_t kMoveBytes = kMoveBuf * sizeof(double);

// Exchanges the adjacent pieces [p, p+na) and [p+na, p+na+nb) (element size
// es): the smaller piece goes into buf, the other
// is shifted by one overlapping move, the buffered piece fills the gap.
void swap_pieces(unsigned char *p, size_t na, size_t nb, size_t es, unsigned char *buf) {
  if (na <= nb) {
    std::memcpy(buf, p, na * es);
    std::memmove(p, p + na * es, nb * es);
    std::memcpy(p + nb * es, buf, na * es);
  } else {
    std::memcpy(buf, p + na * es, nb * es);
    std::memmove(p + nb * es, p, na * es);
    std::memcpy(p, buf, nb * es);
  }
}

// The same in steps of at most cap elements of the smaller piece, for when
// no buffer for all of it can be had.
void swap_pieces_stepwise(unsigned char *p, size_t na, size_t nb, size_t es,
                          unsigned char *buf, size_t cap) {
  while (na > 0 && nb > 0) {
    if (na <= nb) {                           // move A's tail across B
      size_t c = na < cap ? na : cap;
      swap_pieces(p + (na - c) * es, c, nb, es, buf);
      na -= c;
    } else {                                  // move B's head across A
      size_t c = nb < cap ? nb : cap;
      swap_pieces(p, na, c, es, buf);
      p += c * es; nb -= c;
    }
  }
}

void block_move(void *array, size_t off, size_t cnt, size_t pos, size_t es) {
  size_t lo, na, nb;                          // exchange [lo, lo+na), [.., +nb)
  if (pos < off)             { lo = pos; na = off - pos; nb = cnt; }
  else if (pos >= off + cnt) { lo = off; na = cnt; nb = pos + 1 - off - cnt; }
  else return;                                // a position inside the block
  if (na == 0 || nb == 0) return;
  unsigned char *p = static_cast<unsigned char *>(array) + lo * es;
  // 1024 elements fit on the stack; of large objects (obj_move) fewer.
  alignas(16) unsigned char stack[kMoveBytes];
  size_t cap = kMoveBytes / es < kMoveBuf ? kMoveBytes / es : kMoveBuf;
  size_t small = na < nb ? na : nb;
  if (small <= cap) { swap_pieces(p, na, nb, es, stack); return; }
  auto heap = static_cast<unsigned char *>(tv_malloc(small * es));
  if (heap) { swap_pieces(p, na, nb, es, heap); tv_free(heap); return; }
  swap_pieces_stepwise(p, na, nb, es, stack, cap);
}

/* ------------------------------------------------------------------ */
/* view constructors                                                   */
/* ------------------------------------------------------------------ */

template <class T> Typed<T, Natural<T>> nat(T *a) { return {a, {}}; }
template <class T> Typed<T, Natural<T>> nat(const T *a) { return {const_cast<T *>(a), {}}; }
inline Typed<void *, ByFunction> fun(void *const *a, CMPFN *cmp, void *data) {
  return {const_cast<void **>(a), {cmp, data}};
}
inline Objects obj(const void *a, size_t size, CMPFN *cmp = nullptr, void *data = nullptr) {
  return {static_cast<unsigned char *>(const_cast<void *>(a)), size, {cmp, data}};
}
template <class I, class K> Typed<I, ByKey<I, K>> bykey(const I *x, const K *keys) {
  return {const_cast<I *>(x), {keys}};
}
template <class I> Typed<I, ByKeyFunction<I>> bykeyfn(const I *x, void *const *keys,
                                                      CMPFN *cmp, void *data) {
  return {const_cast<I *>(x), {keys, cmp, data}};
}
template <class I, class F> Typed<I, ByIndexFunction<I, F>> byidx(I *x, F *cmp, void *data) {
  return {x, {cmp, data}};
}

}  // namespace

/* ------------------------------------------------------------------ */
/* the exported families                                               */
/* ------------------------------------------------------------------ */

extern "C" {

#define NUMERIC_FAMILY(P, T)                                                  \
  void P##_move(T *a, size_t off, size_t cnt, size_t pos)                     \
  { block_move(a, off, cnt, pos, sizeof(T)); }                                \
  void P##_select(T *a, size_t n, size_t k, RANDFN *rand)                     \
  { select(nat(a), n, k, rand); }                                             \
  void P##_shuffle(T *a, size_t n, RANDFN *rand)                              \
  { select(nat(a), n, n ? n - 1 : 0, rand); }                                 \
  void P##_reverse(T *a, size_t n) { reverse(nat(a), n); }                    \
  void P##_qsort(T *a, size_t n, int dir) { qsort(nat(a), n, dir); }          \
  void P##_heapsort(T *a, size_t n, int dir) { heapsort(nat(a), n, dir); }    \
  size_t P##_unique(T *a, size_t n) { return unique(nat(a), n); }             \
  ptrdiff_t P##_bsearch(T key, const T *a, size_t n)                          \
  { return bsearch(key, nat(a), n); }                                         \
  size_t P##_bisect(T key, const T *a, size_t n)                              \
  { return bisect(key, nat(a), n); }                                          \
  T P##_quantile(T *a, size_t n, size_t k)                                    \
  { auto v = nat(a); quantile(v, n, k); return a[k]; }

NUMERIC_FAMILY(sht, short)
NUMERIC_FAMILY(int, int)
NUMERIC_FAMILY(lng, long)
NUMERIC_FAMILY(dif, ptrdiff_t)
NUMERIC_FAMILY(siz, size_t)
NUMERIC_FAMILY(flt, float)
NUMERIC_FAMILY(dbl, double)

/* ptr: pointers ordered by a comparison function */
void ptr_move(void **a, size_t off, size_t cnt, size_t pos)
{ block_move(a, off, cnt, pos, sizeof(void *)); }
void ptr_select(void **a, size_t n, size_t k, RANDFN *rand)
{ select(fun(a, nullptr, nullptr), n, k, rand); }
void ptr_shuffle(void **a, size_t n, RANDFN *rand)
{ select(fun(a, nullptr, nullptr), n, n ? n - 1 : 0, rand); }
void ptr_reverse(void **a, size_t n) { reverse(fun(a, nullptr, nullptr), n); }
void ptr_qsort(void **a, size_t n, int dir, CMPFN *cmp, void *data)
{ qsort(fun(a, cmp, data), n, dir); }
void ptr_heapsort(void **a, size_t n, int dir, CMPFN *cmp, void *data)
{ heapsort(fun(a, cmp, data), n, dir); }

int ptr_mrgsort(void **a, size_t n, int dir, CMPFN *cmp, void *data, void **buf) {
  if (n < 2) return 0;
  void **own = nullptr;
  if (!buf && !(buf = own = static_cast<void **>(tv_malloc(n * sizeof(void *)))))
    return -1;
  auto v = fun(a, cmp, data);
  mrgsort(v, buf, 0, n);
  tv_free(own);
  if (dir < 0) reverse(v, n);
  return 0;
}

size_t ptr_unique(void **a, size_t n, CMPFN *cmp, void *data, ELEMFN *del, void *deldata) {
  if (!del) return unique(fun(a, cmp, data), n);
  return unique(fun(a, cmp, data), n, [=](size_t i) { del(a[i], deldata); });
}
ptrdiff_t ptr_bsearch(const void *key, void *const *a, size_t n, CMPFN *cmp, void *data)
{ return bsearch(key, fun(a, cmp, data), n); }
size_t ptr_bisect(const void *key, void *const *a, size_t n, CMPFN *cmp, void *data)
{ return bisect(key, fun(a, cmp, data), n); }
void *ptr_quantile(void **a, size_t n, size_t k, CMPFN *cmp, void *data)
{ auto v = fun(a, cmp, data); quantile(v, n, k); return a[k]; }

/* obj: objects of a given size */
void obj_move(void *a, size_t off, size_t cnt, size_t pos, size_t size)
{ block_move(a, off, cnt, pos, size); }
void obj_select(void *a, size_t n, size_t k, RANDFN *rand, size_t size)
{ select(obj(a, size), n, k, rand); }
void obj_shuffle(void *a, size_t n, RANDFN *rand, size_t size)
{ select(obj(a, size), n, n ? n - 1 : 0, rand); }
void obj_reverse(void *a, size_t n, size_t size) { reverse(obj(a, size), n); }
void obj_qsort(void *a, size_t n, int dir, CMPFN *cmp, void *data, size_t size)
{ qsort(obj(a, size, cmp, data), n, dir); }
void obj_heapsort(void *a, size_t n, int dir, CMPFN *cmp, void *data, size_t size)
{ heapsort(obj(a, size, cmp, data), n, dir); }
size_t obj_unique(void *a, size_t n, CMPFN *cmp, void *data, size_t size)
{ return unique(obj(a, size, cmp, data), n); }
ptrdiff_t obj_bsearch(const void *key, const void *a, size_t n, CMPFN *cmp, void *data,
                      size_t size)
{ return bsearch(key, obj(a, size, cmp, data), n); }
size_t obj_bisect(const void *key, const void *a, size_t n, CMPFN *cmp, void *data,
                  size_t size)
{ return bisect(key, obj(a, size, cmp, data), n); }
void *obj_quantile(void *a, size_t n, size_t k, CMPFN *cmp, void *data, size_t size) {
  auto v = obj(a, size, cmp, data);
  quantile(v, n, k);
  return v.at(k);
}

/* index families: indices ordered by the keys they select */
#define INDEX_KEYED(F, I, K)                                                  \
  void F##_qsort(I *x, size_t n, int dir, const K *keys)                      \
  { qsort(bykey(x, keys), n, dir); }                                          \
  void F##_heapsort(I *x, size_t n, int dir, const K *keys)                   \
  { heapsort(bykey(x, keys), n, dir); }                                       \
  I F##_quantile(I *x, size_t n, size_t k, const K *keys)                     \
  { auto v = bykey(x, keys); quantile(v, n, k); return x[k]; }                \
  ptrdiff_t F##_bsearch(K key, const I *x, size_t n, const K *keys)           \
  { return bsearch(key, bykey(x, keys), n); }                                 \
  size_t F##_bisect(K key, const I *x, size_t n, const K *keys)               \
  { return bisect(key, bykey(x, keys), n); }

#define INDEX_FAMILIES(P, I, FN)                                              \
  INDEX_KEYED(P##2i, I, int)                                                  \
  INDEX_KEYED(P##2l, I, long)                                                 \
  INDEX_KEYED(P##2x, I, ptrdiff_t)                                            \
  INDEX_KEYED(P##2z, I, size_t)                                               \
  INDEX_KEYED(P##2f, I, float)                                                \
  INDEX_KEYED(P##2d, I, double)                                               \
  void P##2p_qsort(I *x, size_t n, int dir, void *const *keys, CMPFN *cmp,    \
                   void *data)                                                \
  { qsort(bykeyfn(x, keys, cmp, data), n, dir); }                             \
  void P##2p_heapsort(I *x, size_t n, int dir, void *const *keys, CMPFN *cmp, \
                      void *data)                                             \
  { heapsort(bykeyfn(x, keys, cmp, data), n, dir); }                          \
  ptrdiff_t P##2p_bsearch(const void *key, const I *x, size_t n,              \
                          void *const *keys, CMPFN *cmp, void *data)          \
  { return bsearch(key, bykeyfn(x, keys, cmp, data), n); }                    \
  size_t P##2p_bisect(const void *key, const I *x, size_t n,                  \
                      void *const *keys, CMPFN *cmp, void *data)              \
  { return bisect(key, bykeyfn(x, keys, cmp, data), n); }                     \
  void P##2c_qsort(I *x, size_t n, int dir, FN *cmp, void *data)              \
  { qsort(byidx(x, cmp, data), n, dir); }                                     \
  void P##2c_heapsort(I *x, size_t n, int dir, FN *cmp, void *data)           \
  { heapsort(byidx(x, cmp, data), n, dir); }

INDEX_FAMILIES(i, int, INTCMPFN)
INDEX_FAMILIES(l, long, LNGCMPFN)
INDEX_FAMILIES(x, ptrdiff_t, DIFCMPFN)

}  // extern "C"

/* tract_ta.cpp: operations on single transactions, plain and weighted. */
#include <bit>
#include <cstring>

#include "data/tract.h"
#include "data/tract_layout.h"
#include "util/alloc.h"
#include "util/arrays.h"

using namespace tract_layout;

namespace {

constexpr int PACKMAX = 31;     /* at most 31 items fit a packed element */

inline bool packed(int v) { return v < 0 && v != TA_END; }
inline int  sign(int x, int y) { return (x < y) ? -1 : (x > y) ? 1 : 0; }

/* a packed element and the end marker: packed elements compare as item 0,
   the end marker stays below every item */
inline int sepval(int v) { return packed(v) ? 0 : v; }

/* position in b of a's first item if the items of a occur in b in order
   (contiguously if Contig) at or after off, else -1 */
template <class L, bool Contig>
int subset(const typename L::Tract *a, const typename L::Tract *b, int off)
{
  if (b->size < off + a->size) return -1;
  if (L::end(a->items[0])) return 0;
  int first = L::item(a->items[0]);
  for (int p = off; !L::end(b->items[p]); p++) {
    if (L::item(b->items[p]) != first) continue;
    int i = 1, q = p + 1;
    for ( ; !L::end(a->items[i]); i++, q++) {
      int x = L::item(a->items[i]);
      if (Contig) { if (L::end(b->items[q]) || L::item(b->items[q]) != x) break; }
      else {
        while (!L::end(b->items[q]) && L::item(b->items[q]) != x) q++;
        if (L::end(b->items[q])) break;
      }
    }
    // Reaching the end of a means that every item was matched; after a break a still has an item
    // here, and the search goes on with the next start.
    if (L::end(a->items[i])) return p;
  }
  return -1;
}

/* lexicographic comparison of two plain item lists from position off;
   Map turns every value into the value that is compared */
template <class Map>
int cmpfrom(const Transaction *a, const Transaction *b, int off, Map map)
{
  for (const int *x = a->items + off, *y = b->items + off; ; x++, y++) {
    int u = map(*x), v = map(*y);
    if (u < v) return -1;
    if (u > v) return  1;
    // Equal mapped values imply that y has ended too, as no other value maps to the end marker;
    // testing x alone is enough.
    if (*x == TA_END) return 0;
  }
}

inline int raw(int v) { return v; }

/* --- quicksort of weighted items by item code --- */
constexpr size_t WI_RUN = 7;    /* runs left to the insertion pass */

inline void wi_swap(WeightedItem &a, WeightedItem &b)
{ WeightedItem t = a; a = b; b = t; }

// Only partitions: blocks of up to WI_RUN elements stay unsorted, but no element of a block
// belongs in another one, so wi_sort can finish with short insertions.
void wi_rec(WeightedItem *a, size_t n)
{
  while (n > WI_RUN) {
    WeightedItem *l = a, *r = a + n - 1;
    // Ordering the ends and clamping p between them gives both scans below an element to stop at,
    // so they need no bounds checks.
    if (l->item > r->item) wi_swap(*l, *r);
    int p = a[n >> 1].item;     /* median of first, middle and last */
    if      (p < l->item) p = l->item;
    else if (p > r->item) p = r->item;
    while (true) {
      while ((++l)->item < p) ;
      while ((--r)->item > p) ;
      // If the scans meet on one element, it equals p and is already in place, so both step past
      // it and neither part includes it.
      if (l >= r) { if (l == r) { l++; r--; } break; }
      wi_swap(*l, *r);
    }
    size_t m = (size_t)(n - (size_t)(l - a));   /* right part [l, end) */
    size_t k = (size_t)(r - a) + 1;             /* left part [a, r] */
    // Looping on the larger part keeps the recursion depth logarithmic even if the splits are
    // uneven.
    if (k < m) { wi_rec(a, k); a = l; n = m; }  /* recurse on the smaller */
    else       { wi_rec(l, m); n = k; }
  }
}

}  // namespace

extern "C" {

const WeightedItem WTA_END = { -1, 0.0f };

/*----------------------------------------------------------------------------
  Plain transactions
----------------------------------------------------------------------------*/

Transaction *ta_create(const int *items, int n, int wgt)
{
  auto *t = (Transaction*)tv_malloc(TA_SIZE(n));
  if (!t) return nullptr;
  t->wgt = wgt; t->size = n; t->mark = 0;
  // With n = 0 the source is not touched, so items may then be null.
  if (n > 0) memcpy(t->items, items, (size_t)n * sizeof(int));
  t->items[n] = TA_END;
  return t;
}

// The copy takes over size slots, including end markers left by packing, but its mark starts at 0.
Transaction *ta_clone(const Transaction *t)
{ return ta_create(t->items, t->size, t->wgt); }

Transaction *ta_copy(Transaction *dst, const Transaction *src)
{
  dst->wgt = src->wgt;
  memcpy(dst->items, src->items, (size_t)(src->size + 1) * sizeof(int));
  return dst;
}

// Items from 32 upward leave no trace in the mark, while a packed element contributes its whole
// mask. Items 0, 3 and 40 give 1 + 8 = 9.
int ta_bitmark(Transaction *t)
{
  unsigned m = 0;
  for (const int *p = t->items; *p != TA_END; p++) {
    if      (*p < 0)  m |= (unsigned)*p & ~(unsigned)TA_END;
    else if (*p < 32) m |= 1u << *p;
  }
  return t->mark = (int)m;
}

// Sorts only the part before trailing end markers; these compare below every item and would
// otherwise move to the front and make the transaction look empty.
void ta_sort(Transaction *t, int dir)
{ int_qsort(t->items, (size_t)length<Plain>(t), dir); }

void ta_reverse(Transaction *t)
{ int_reverse(t->items, (size_t)length<Plain>(t)); }

int ta_unique(Transaction *t)
{
  int n = length<Plain>(t);
  int k = (int)int_unique(t->items, (size_t)n);
  int size = t->size;
  // The size drops only by the number of removed items, so padding left by packing still counts.
  // With 1 1 2, one padding slot and size 4, n = 3 and k = 2 give size 3.
  t->size -= n - k;
  for (int i = k; i <= size; i++) t->items[i] = TA_END;
  return t->size;
}

// Merges all items below k, and any packed element already there, into one element in the slot of
// the first of them. The size stays as it was and freed slots become end markers, which leaves
// ta_unpack the room to expand again. For k = 3, the items 0 2 5 become a packed element with mask
// 5, then 5, then an end marker.
int ta_pack(Transaction *t, int k)
{
  if (k <= 0) return 0;
  if (k > PACKMAX) k = PACKMAX;
  int *s = t->items;
  while (*s != TA_END && *s >= k) s++;   /* packed elements are negative */
  if (*s == TA_END) return 0;
  int *first = s, *d = s + 1;
  unsigned m = 0;
  // The first element visited always goes into the mask, so d never passes s and no unread item is
  // overwritten.
  for ( ; *s != TA_END; s++) {
    if      (*s < 0) m |= (unsigned)*s & ~(unsigned)TA_END;
    else if (*s < k) m |= 1u << *s;
    else             *d++ = *s;
  }
  *first = (int)(m | (unsigned)TA_END);
  while (d < s) *d++ = TA_END;
  return (int)m;
}

int ta_unpack(Transaction *t, int dir)
{
  int *p = t->items;
  while (*p >= 0) p++;
  if (*p == TA_END) return 0;
  unsigned m = (unsigned)*p & ~(unsigned)TA_END;
  int c = std::popcount(m);
  int *e = p + 1;
  while (*e != TA_END) e++;
  // The tail must move before the items are written, as they fill the slots it occupied. The array
  // needs c - 1 spare slots behind the end marker.
  memmove(p + c, p + 1, (size_t)(e - p) * sizeof(int));  /* end marker too */
  for (int i = 0, j = (dir < 0) ? c - 1 : 0; i < PACKMAX; i++)
    if (m & (1u << i)) { p[j] = i; j += (dir < 0) ? -1 : 1; }
  return (int)m;
}

// Tests for equality only: -1 means different, not smaller, and the transaction weights are
// ignored.
int ta_equal(const Transaction *a, const Transaction *b)
{
  if (a->size != b->size) return -1;
  return memcmp(a->items, b->items, (size_t)a->size * sizeof(int)) ? -1 : 0;
}

int ta_subset(const Transaction *a, const Transaction *b, int off)
{ return subset<Plain, false>(a, b, off); }

int ta_subwog(const Transaction *a, const Transaction *b, int off)
{ return subset<Plain, true>(a, b, off); }

int ta_cmp(const void *a, const void *b, void *)
{ return cmpfrom((const Transaction*)a, (const Transaction*)b, 0, raw); }

int ta_cmpep(const void *a, const void *b, void *)
{ return cmpfrom((const Transaction*)a, (const Transaction*)b, 0, sepval); }

int ta_cmpsz(const void *a, const void *b, void *)
{
  int r = sign(((const Transaction*)a)->size, ((const Transaction*)b)->size);
  return r ? r : ta_cmp(a, b, nullptr);
}

// Items after lim do not count: with lim = 4, 1 4 6 and 1 4 9 compare equal. If lim is not met,
// the whole lists are compared.
int ta_cmplim(const void *a, const void *b, void *item)
{
  int lim = *(const int*)item;
  for (const int *x = ((const Transaction*)a)->items,
                 *y = ((const Transaction*)b)->items; ; x++, y++) {
    if (*x < *y) return -1;
    if (*x > *y) return  1;
    if (*x == TA_END || *x == lim) return 0;
  }
}

// Looks at a single position, so transactions that differ only later tie; the merge sort for small
// packed groups in tbg_sort relies on this.
int ta_cmpoff(const void *a, const void *b, void *pos)
{
  int off = *(const int*)pos;
  return sign(((const Transaction*)a)->items[off],
              ((const Transaction*)b)->items[off]);
}

int ta_cmpsfx(const void *a, const void *b, void *pos)
{ return cmpfrom((const Transaction*)a, (const Transaction*)b, *(const int*)pos, raw); }

int ta_cmpsep(const void *a, const void *b, void *pos)
{ return cmpfrom((const Transaction*)a, (const Transaction*)b, *(const int*)pos, sepval); }

// The array needs no end marker, because the loop is bounded by the shorter length; if one list is
// a prefix of the other, the shorter comes first.
int ta_cmpx(const Transaction *t, const int *items, int n)
{
  int k = (t->size < n) ? t->size : n;
  for (int i = 0; i < k; i++) {
    if (t->items[i] < items[i]) return -1;
    if (t->items[i] > items[i]) return  1;
  }
  return sign(t->size, n);
}

/*----------------------------------------------------------------------------
  Weighted transactions
----------------------------------------------------------------------------*/

WeightedTransaction *wta_create(int size, int wgt)
{
  auto *t = (WeightedTransaction*)tv_malloc(WTA_SIZE(size));
  if (!t) return nullptr;
  t->wgt = wgt; t->size = 0; t->mark = 0;
  for (int i = 0; i <= size; i++) t->items[i] = WTA_END;
  return t;
}

void wta_add(WeightedTransaction *t, int item, float wgt)
{
  t->items[t->size].item = item;
  t->items[t->size++].wgt = wgt;
}

WeightedTransaction *wta_clone(const WeightedTransaction *t)
{
  auto *c = (WeightedTransaction*)tv_malloc(WTA_SIZE(t->size));
  if (!c) return nullptr;
  c->wgt = t->wgt; c->size = t->size; c->mark = t->mark;
  memcpy(c->items, t->items, (size_t)t->size * sizeof(WeightedItem));
  c->items[t->size] = WTA_END;
  return c;
}

WeightedTransaction *wta_copy(WeightedTransaction *dst,
                              const WeightedTransaction *src)
{
  dst->wgt = src->wgt; dst->size = src->size;
  memcpy(dst->items, src->items, (size_t)(src->size + 1) * sizeof(WeightedItem));
  return dst;
}

void wta_sort(WeightedTransaction *t, int dir)
{ wi_sort(t->items, t->size, dir); }

void wta_reverse(WeightedTransaction *t)
{ wi_reverse(t->items, t->size); }

int wta_unique(WeightedTransaction *t)
{ return t->size = wi_unique(t->items, t->size); }

int wta_cmp(const void *a, const void *b, void *)
{ return wi_cmp(((const WeightedTransaction*)a)->items,
                ((const WeightedTransaction*)b)->items); }

int wta_cmpsz(const void *a, const void *b, void *)
{
  int r = sign(((const WeightedTransaction*)a)->size,
               ((const WeightedTransaction*)b)->size);
  return r ? r : wta_cmp(a, b, nullptr);
}

int wta_subset(const WeightedTransaction *a, const WeightedTransaction *b, int off)
{ return subset<Weighted, false>(a, b, off); }

int wta_subwog(const WeightedTransaction *a, const WeightedTransaction *b, int off)
{ return subset<Weighted, true>(a, b, off); }

// Sorts by item code alone; the order of equal items is not defined, even if their weights differ.
void wi_sort(WeightedItem *wia, int n, int dir)
{
  if (n < 2) return;
  wi_rec(wia, (size_t)n);
  /* the smallest of the leading run goes first and serves as sentinel */
  size_t k = ((size_t)n <= WI_RUN) ? (size_t)n : WI_RUN + 1;
  WeightedItem *min = wia;
  // After partitioning, the smallest item lies in the first block, so a look at the first WI_RUN +
  // 1 elements finds it. At index 0 it stops the insertion loop, which has no index check.
  for (size_t i = 1; i < k; i++) if (wia[i].item < min->item) min = wia + i;
  wi_swap(*min, *wia);
  for (int i = 2; i < n; i++) {
    WeightedItem x = wia[i];
    int j = i;
    for ( ; wia[j - 1].item > x.item; j--) wia[j] = wia[j - 1];
    wia[j] = x;
  }
  if (dir < 0) wi_reverse(wia, n);
}

void wi_reverse(WeightedItem *wia, int n)
{
  for (int i = 0, j = n - 1; i < j; i++, j--) wi_swap(wia[i], wia[j]);
}

// Equal items must be adjacent. Of each group the largest weight survives: (3, 0.5) (3, 0.8) (4,
// 1.0) becomes (3, 0.8) (4, 1.0) and 2 is returned. If nothing is dropped, the end marker goes to
// wia[n], so that slot must exist.
int wi_unique(WeightedItem *wia, int n)
{
  if (n <= 0) { wia[0] = WTA_END; return 0; }
  int d = 0;
  for (int s = 1; s < n; s++) {
    if (wia[s].item != wia[d].item) wia[++d] = wia[s];
    else if (wia[s].wgt > wia[d].wgt) wia[d].wgt = wia[s].wgt;
  }
  wia[++d] = WTA_END;
  return d;
}

int wi_cmp(const WeightedItem *a, const WeightedItem *b)
{
  int i;
  for (i = 0; ; i++) {
    if (a[i].item < b[i].item) return -1;
    if (a[i].item > b[i].item) return  1;
    if (a[i].item < 0) break;
  }
  // Weights decide only between identical item lists; i is their common length, which leaves out
  // the end marker.
  for (int k = 0; k < i; k++) {
    if (a[k].wgt < b[k].wgt) return -1;
    if (a[k].wgt > b[k].wgt) return  1;
  }
  return 0;
}

}  // extern "C"

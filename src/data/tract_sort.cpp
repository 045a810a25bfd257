/* tract_sort.cpp: sorting the transactions of a bag.

   Plain bags with more transactions than items are sorted by a distribution
   sort over the item positions (most significant position first), which
   costs time linear in the extent: a group of transactions that agree up to
   a position is split stably into buckets by the value at that position
   (ended transactions first, then items 0, 1, ... ascending), and every
   bucket continues at the next position.  Small groups are merge-sorted on
   their suffixes.  The result is the order of ta_cmp (with mode 0x20: of
   ta_cmpep, packed elements comparing as item 0 and their masks breaking
   ties in ascending order). */
#include <climits>
#include <cstring>

#include "data/tract.h"
#include "util/alloc.h"
#include "util/arrays.h"

namespace {

constexpr int SMALL  = 16;      /* groups up to this size are merge-sorted */
constexpr int PKMRG  = 33;      /* packed buckets below this: merge sort */
constexpr int PREFETCH = 8;     /* transactions read ahead while counting */

struct Sorter {
  Transaction **all;            /* the whole array being sorted */
  Transaction **tmp;            /* scratch: one pointer per transaction */
  int  *key;                    /* bucket of every transaction at the
                                   position of its group (saves reading
                                   the transaction again) */
  int  *tkey;                   /* scratch for the keys */
  int  *cnt;                    /* bucket counters, all 0 between uses */
  bool  ep;                     /* packed elements compare as item 0 */
};

inline bool packed(int v) { return v < 0 && v != TA_END; }

/* bucket of a value: 0 ended, 1 item 0 or packed, i + 1 item i */
inline int bucket(int v) { return (v == TA_END) ? 0 : (v < 0) ? 1 : v + 1; }

void sortgrp(Sorter &s, Transaction **a, int n, int pos);

/* --- ordering by the raw value at a position (packed elements by mask,
   before item 0), stable --- */
inline unsigned rawkey(const Transaction *t, int pos)
{ return (unsigned)t->items[pos] ^ (unsigned)INT_MIN; }

void pksort(Sorter &s, Transaction **a, int n, int pos)
{
  if (n < PKMRG) {
    ptr_mrgsort((void**)a, (size_t)n, +1, ta_cmpoff, &pos, (void**)s.tmp);
    return;
  }
  unsigned all = ~0u, any = 0;
  for (int i = 0; i < n; i++) { unsigned k = rawkey(a[i], pos); all &= k; any |= k; }
  unsigned diff = all ^ any;
  /* least significant digit first: bits 0-5, then five bits at a time */
  for (int shift = 0; shift < 32; shift += (shift == 0) ? 6 : 5) {
    unsigned mask = (shift == 0) ? 0x3fu : 0x1fu;
    if (((diff >> shift) & mask) == 0) continue;   /* digit shared by all */
    int c[65] = {0};
    for (int i = 0; i < n; i++) c[((rawkey(a[i], pos) >> shift) & mask) + 1]++;
    for (int d = 1; d <= 64; d++) c[d] += c[d - 1];
    for (int i = 0; i < n; i++) s.tmp[c[(rawkey(a[i], pos) >> shift) & mask]++] = a[i];
    memcpy(a, s.tmp, (size_t)n * sizeof(*a));
  }
}

/* the bucket of item 0 when it holds packed elements */
void packedgrp(Sorter &s, Transaction **a, int n, int pos)
{
  pksort(s, a, n, pos);
  if (s.ep) { sortgrp(s, a, n, pos + 1); return; }
  for (int i = 0; i < n; ) {          /* every distinct value on its own */
    int j = i + 1;
    while (j < n && a[j]->items[pos] == a[i]->items[pos]) j++;
    sortgrp(s, a + i, j - i, pos + 1);
    i = j;
  }
}

/* sorts a group of transactions that agree before position pos */
void sortgrp(Sorter &s, Transaction **a, int n, int pos)
{
  while (n > 1) {
    if (n <= SMALL) {
      ptr_mrgsort((void**)a, (size_t)n, +1, s.ep ? ta_cmpsep : ta_cmpsfx,
                  &pos, (void**)s.tmp);
      return;
    }
    int lo = INT_MAX, hi = -1;
    bool pk = false;
    int *key = s.key + (a - s.all);
    for (int i = 0; i < n; i++) {
      if (i + PREFETCH < n) __builtin_prefetch(a[i + PREFETCH]->items + pos);
      int v = a[i]->items[pos], b = bucket(v);
      key[i] = b;
      s.cnt[b]++;
      if (b < lo) lo = b;
      if (b > hi) hi = b;
      pk |= packed(v);
    }
    if (lo == hi) {                   /* one bucket: nothing to move */
      s.cnt[lo] = 0;
      if (lo == 0) return;            /* all end here */
      if (lo == 1 && pk) { packedgrp(s, a, n, pos); return; }
      pos++; continue;
    }
    for (int b = lo, o = 0; b <= hi; b++) { int c = s.cnt[b]; s.cnt[b] = o; o += c; }
    for (int i = 0; i < n; i++) {
      int d = s.cnt[key[i]]++;
      s.tmp[d] = a[i]; s.tkey[d] = key[i];
    }
    memset(s.cnt + lo, 0, (size_t)(hi - lo + 1) * sizeof(int));
    memcpy(a, s.tmp, (size_t)n * sizeof(*a));
    memcpy(key, s.tkey, (size_t)n * sizeof(*key));
    /* recurse into every bucket but the largest, continue with that one,
       so that the recursion depth stays logarithmic */
    int big = 0, bign = 0;
    for (int i = 0; i < n; ) {
      int b = key[i], j = i + 1;
      while (j < n && key[j] == b) j++;
      if (b == 0) { i = j; continue; }          /* ended: finished */
      if (b == 1 && pk) packedgrp(s, a + i, j - i, pos);
      else if (j - i > bign) {
        if (bign > 1) sortgrp(s, a + big, bign, pos + 1);
        big = i; bign = j - i;
      }
      else sortgrp(s, a + i, j - i, pos + 1);
      i = j;
    }
    a += big; n = bign; pos++;
  }
}

}  // namespace

extern "C" {

void tbg_sort(TransactionBag *bag, int dir, int mode)
{
  int n = bag->cnt;
  if (n < 2) return;
  auto **tracts = (void**)bag->tracts;
  if (bag->mode & IB_WEIGHTS) {
    if (mode & 0x40) ptr_heapsort(tracts, (size_t)n, dir, wta_cmp, nullptr);
    else             ptr_qsort   (tracts, (size_t)n, dir, wta_cmp, nullptr);
    return;
  }
  CMPFN *cmp = (mode & 0x20) ? ta_cmpep : ta_cmp;
  int k = ib_cnt(bag->base);
  if (k < 2) k = 2;
  void *buf = tv_malloc((size_t)n * sizeof(Transaction*)
                       + ((size_t)(k + 1) + 2 * (size_t)n) * sizeof(int));
  if (!buf) {                         /* in-place fallback */
    if (mode & 0x40) ptr_heapsort(tracts, (size_t)n, dir, cmp, nullptr);
    else             ptr_qsort   (tracts, (size_t)n, dir, cmp, nullptr);
    return;
  }
  int *ints = (int*)((Transaction**)buf + n);
  memset(ints, 0, (size_t)(k + 1) * sizeof(int));   /* the counters */
  Sorter s = { bag->tracts, (Transaction**)buf, ints + k + 1, ints + k + 1 + n,
               ints, (mode & 0x20) != 0 };
  if (n <= k)
    ptr_mrgsort(tracts, (size_t)n, dir, cmp, nullptr, (void**)s.tmp);
  else {
    sortgrp(s, bag->tracts, n, 0);
    if (dir < 0) ptr_reverse(tracts, (size_t)n);
  }
  tv_free(buf);
}

}  // extern "C"

/* tract_bag.cpp: the transaction bag and its preparation operations
   (transaction sorting is in tract_sort.cpp). */
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "data/tract.h"
#include "data/tract_layout.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/forkjoin.h"

using namespace tract_layout;

namespace {

// Stores transactions over an item base and prepares them in place: adding, recoding, filtering,
// sorting, merging, packing and reweighting. Element work is written once as templates, and
// on_layout picks the plain or weighted instance from the bag's mode. Filtering and recoding
// compact the item lists inside their existing blocks, then drop the cached counts and bring
// extent and maximum size up to date. Freeing a transaction goes through freeta, which tells
// single blocks from the shared arena. Merging and tbg_occur rely on equal transactions being
// neighbours, so the bag must be sorted before them.
constexpr int BLKSIZE = 1024;   /* growth step of the transaction array */

// The cast is unchecked: L must be the layout that the bag's mode names, because the array is
// declared for plain transactions in both modes.
template <class L>
typename L::Tract *tract(const TransactionBag *bag, int i)
{ return (typename L::Tract*)bag->tracts[i]; }

void dropcounts(TransactionBag *bag)
{
  // ifrqs points into the block of icnts, so one free releases both and both pointers must be
  // cleared together.
  tv_free(bag->icnts);
  bag->icnts = bag->ifrqs = nullptr;
}

/* recomputes extent and maximum size from the transactions */
void measure(TransactionBag *bag)
{
  bag->extent = 0; bag->max = 0;
  for (int i = 0; i < bag->cnt; i++) {
    int n = bag->tracts[i]->size;   /* weight, size and mark share a layout */
    bag->extent += n;
    if (n > bag->max) bag->max = n;
  }
}

// Tests by address range; a bag without an arena has no such transactions.
bool inarena(const TransactionBag *bag, const void *t)
{
  const char *p = (const char*)t;
  return bag->arena && p >= bag->arena && p < bag->arena + bag->asize;
}

// An arena transaction lies inside a larger block, so passing its address to tv_free would be
// invalid.
void freeta(TransactionBag *bag, void *t)
{
  if (!inarena(bag, t)) tv_free(t);
}

// Leaves tracts dangling and cnt unchanged, so it fits only a bag that is itself about to be
// freed. The arena goes last because freeta needs its bounds to recognise the transactions in it.
void freetracts(TransactionBag *bag)
{
  for (int i = bag->cnt; --i >= 0; ) freeta(bag, bag->tracts[i]);
  tv_free(bag->tracts);
  tv_free(bag->arena);
  bag->arena = nullptr; bag->asize = 0;
}

/* makes room for one more transaction */
bool reserve(TransactionBag *bag)
{
  if (bag->cnt < bag->size) return true;
  // Grows linearly at first, then by half: 0, 1024, 2048, 3072, 4608. On failure the old array and
  // size stay valid.
  int size = bag->size + ((bag->size > BLKSIZE) ? bag->size >> 1 : BLKSIZE);
  auto **p = (Transaction**)tv_realloc(bag->tracts, (size_t)size * sizeof(Transaction*));
  if (!p) return false;
  bag->tracts = p; bag->size = size;
  return true;
}

/* appends a transaction (or a copy of the item base's buffer) */
template <class L, class Clone>
int add(TransactionBag *bag, typename L::Tract *t, Clone clone)
{
  // Space is secured before cloning, so a failure at either step leaves the bag's transactions and
  // totals unchanged, and a transaction passed in still belongs to the caller. After success the
  // bag owns it.
  if (!reserve(bag)) return -1;
  if (!t && !(t = clone((const typename L::Tract*)bag->base->tract))) return -1;
  bag->tracts[bag->cnt++] = (Transaction*)t;
  bag->wgt    += t->wgt;
  bag->extent += t->size;
  if (t->size > bag->max) bag->max = t->size;
  dropcounts(bag);
  return 0;
}

/* item counts and frequencies; a packed element counts for item 0 */
int *count(TransactionBag *bag, int recount)
{
  if (bag->icnts && !recount) return bag->icnts;
  size_t n = (size_t)ib_cnt(bag->base);
  if (!bag->icnts) {
    // One block holds n counts followed by n frequencies; the extra int keeps the request above
    // zero bytes for an empty item base.
    bag->icnts = (int*)tv_malloc((2 * n + 1) * sizeof(int));
    if (!bag->icnts) return nullptr;
    bag->ifrqs = bag->icnts + n;
  }
  memset(bag->icnts, 0, 2 * n * sizeof(int));
  on_layout(bag->mode, [&](auto l) {
    using L = decltype(l);
    for (int k = 0; k < bag->cnt; k++) {
      auto *t = tract<L>(bag, k);
      for (const auto *e = t->items; !L::end(*e); e++) {
        int i = L::item(*e);
        if (i < 0) i = 0;
        // The count rises by one per element, the frequency by the transaction's weight: an item
        // in two transactions of weights 3 and 4 gets count 2 and frequency 7.
        bag->icnts[i]++; bag->ifrqs[i] += t->wgt;
      }
    }
  });
  return bag->icnts;
}

/* Removes the elements of every transaction that keep() rejects (all of
   them, or only those at the two ends when Trim), then empties the
   transactions with fewer than min elements. */
template <class L, bool Trim, class Keep>
void shrink(TransactionBag *bag, int min, Keep keep)
{
  for (int k = 0; k < bag->cnt; k++) {
    auto *t = tract<L>(bag, k);
    int n = length<L>(t), d = 0;
    if (Trim) {
      int b = 0, e = n;
      while (b < e && !keep(t->items[b]))     b++;
      while (e > b && !keep(t->items[e - 1])) e--;
      // The kept range moves to the front within the same block, so source and target may overlap.
      // If 1 and 4 are rejected, 1 2 1 3 4 becomes 2 1 3 here, while the other branch gives 2 3.
      memmove(t->items, t->items + b, (size_t)(e - b) * sizeof(t->items[0]));
      d = e - b;
    } else {
      for (int s = 0; s < n; s++)
        if (keep(t->items[s])) t->items[d++] = t->items[s];
    }
    // An emptied transaction stays in the bag and keeps its weight, so the bag's count and total
    // weight do not change.
    if (d < min) d = 0;
    t->size = d; t->items[d] = L::endmark();
  }
  dropcounts(bag);
  measure(bag);
}

/* Without marks and with a minimum size of at most 1 a plain bag keeps
   everything; a weighted bag still loses the items below the weight. */
template <bool Trim>
void filter(TransactionBag *bag, int min, const int *marks, double wgt)
{
  if (!marks && min <= 1 && !(bag->mode & IB_WEIGHTS)) return;
  on_layout(bag->mode, [&](auto l) {
    using L = decltype(l);
    shrink<L, Trim>(bag, min, [&](const typename L::Elem &e) {
      int i = L::item(e);
      if (i < 0) return true;               /* packed elements stay */
      if (marks && !marks[i]) return false;
      if constexpr (std::is_same_v<L, Weighted>) return e.wgt >= wgt;
      return true;
    });
  });
}

/* the table test: every item always at the same position */
template <class L>
int istab(TransactionBag *bag)
{
  ItemBase *base = bag->base;
  int m = ib_cnt(base);
  // The idx fields of the item base serve as scratch space for the position at which each item was
  // first seen; -1 means not seen yet.
  for (int i = 0; i < m; i++) ib_item(base, i)->idx = -1;
  int size = tract<L>(bag, 0)->size, r = -1;
  for (int k = 0; k < bag->cnt && r; k++) {
    auto *t = tract<L>(bag, k);
    if (t->size != size) { r = 0; break; }
    for (int p = size; --p >= 0; ) {
      int i = L::item(t->items[p]);
      if (i < 0) { r = 0; break; }      /* packed or short: no table */
      ItemData *itd = ib_item(base, i);
      // Different items may share a position: {1,2} and {1,3} form a table, while {1,2} and {2,1}
      // do not. An item repeated within one transaction fails as well.
      if      (itd->idx < 0)  itd->idx = p;
      else if (itd->idx != p) { r = 0; break; }
    }
  }
  // Puts the transaction counter back to its starting value and the items below it, since the scan
  // overwrote the idx values used for filling the buffer.
  base->idx = 1;
  for (int i = 0; i < m; i++) ib_item(base, i)->idx = 0;
  return r;
}

/* merges equal neighbours of a sorted bag */
template <class L>
int reduce(TransactionBag *bag, int keep, CMPFN *cmp)
{
  int d = 0;
  auto *p = tract<L>(bag, 0);
  // Called once a group of equal transactions is complete, so the zero test sees the summed
  // weight. At most k groups are finished when transaction k has been read, so writing at d never
  // overwrites an unread entry.
  auto finish = [&](typename L::Tract *t) {
    if (!keep && t->wgt == 0) freeta(bag, t);
    else bag->tracts[d++] = (Transaction*)t;
  };
  for (int k = 1; k < bag->cnt; k++) {
    auto *t = tract<L>(bag, k);
    if (t->size == p->size && cmp(t, p, nullptr) == 0) {
      // The first transaction of a group absorbs the others: equal ones with weights 2 and 3 leave
      // one with weight 5.
      p->wgt += t->wgt; freeta(bag, t); }
    else { finish(p); p = t; }
  }
  finish(p);
  bag->cnt = d;
  // The total weight needs no update, because merging preserves the sum and a dropped transaction
  // has weight 0.
  dropcounts(bag);
  measure(bag);
  return d;
}

/* --- weights from supersets --- */
int contains(const Transaction *a, const Transaction *b, int off, bool contig)
{ return contig ? ta_subwog(a, b, off) : ta_subset(a, b, off); }
int contains(const WeightedTransaction *a, const WeightedTransaction *b,
             int off, bool contig)
{ return contig ? wta_subwog(a, b, off) : wta_subset(a, b, off); }

// Relies on the ascending size order made by tbg_ipwgt: going backwards, all longer transactions
// are final when their weights are subtracted. With {1}:5, {1,2}:3 and {1,2,3}:2, the last keeps
// 2, {1,2} becomes 3-2=1 and {1} becomes 5-2-1=2.
template <class L>
int ipwgt(TransactionBag *bag, int mode)
{
  // A forced recount, because the counts set the exact length of each occurrence list and stale
  // ones would make the lists overlap.
  const int *cnts = count(bag, 1);
  if (!cnts) return -1;
  int n = ib_cnt(bag->base);
  size_t total = 0;
  for (int i = 0; i < n; i++) total += (size_t)cnts[i];
  /* occurrence lists: for every item the indices of its transactions */
  int **lists = (int**)tv_malloc((size_t)(n + 1) * sizeof(int*) + (total + 1) * sizeof(int));
  if (!lists) return -1;
  int *lens = (int*)tv_calloc((size_t)n + 1, sizeof(int));
  if (!lens) { tv_free(lists); return -1; }
  int *p = (int*)(lists + n + 1);
  // Lists follow each other in the space behind the pointers; counts 2, 0, 3 give starting offsets
  // 0, 2, 2.
  for (int i = 0; i < n; i++) { lists[i] = p; p += cnts[i]; }
  // Filling by ascending k keeps each list sorted, which the early break in the search below
  // depends on.
  for (int k = 0; k < bag->cnt; k++) {
    auto *t = tract<L>(bag, k);
    for (const auto *e = t->items; !L::end(*e); e++)
      if (L::item(*e) >= 0) { int i = L::item(*e); lists[i][lens[i]++] = k; }
  }
  for (int k = bag->cnt; --k >= 0; ) {
    auto *t = tract<L>(bag, k);
    int len = length<L>(t);
    if (len <= 0) {               /* the empty set: contained in all */
      int sum = 0;
      for (int j = 0; j < bag->cnt; j++) sum += tract<L>(bag, j)->wgt;
      // The sum includes this transaction's own weight, so this subtracts just the others: with
      // weight 5 and others of 2 and 1, 10-8=2.
      t->wgt = 2 * t->wgt - sum;
      continue;
    }
    // A superset must contain all items of t, so searching the list of its rarest item is enough
    // and gives the fewest candidates.
    int best = L::item(t->items[0]);    /* shortest occurrence list */
    for (int s = 1; s < len; s++) {
      int i = L::item(t->items[s]);
      if (i >= 0 && lens[i] < lens[best]) best = i;
    }
    for (int j = lens[best]; --j >= 0; ) {
      int x = lists[best][j];
      // Indices fall from here on, and transactions at or before k are not longer than t.
      if (x <= k) break;
      auto *s = tract<L>(bag, x);
      if (length<L>(s) <= len) continue;
      // The search resumes one slot after the last match. In mode 0x80, {1} within {1,2,1} matches
      // at 0 and 2, so the weight is subtracted twice.
      for (int off = 0; (off = contains(t, s, off, (mode & 0x40) != 0)) >= 0; off++) {
        t->wgt -= s->wgt;
        if (!(mode & 0x80)) break;
      }
    }
  }
  tv_free(lens); tv_free(lists);
  bag->wgt = 0;
  for (int k = 0; k < bag->cnt; k++) bag->wgt += bag->tracts[k]->wgt;
  dropcounts(bag);
  return 0;
}

}  // namespace

extern "C" {

TransactionBag *tbg_create(ItemBase *base)
{
  ItemBase *own = nullptr;
  if (!base && !(base = own = ib_create(0, 0, nullptr, nullptr, nullptr, nullptr)))
    return nullptr;
  auto *bag = (TransactionBag*)tv_malloc(sizeof(TransactionBag));
  // Only an item base created here is released on failure; one passed in stays with the caller.
  if (!bag) { if (own) ib_delete(own); return nullptr; }
  bag->base   = base;
  bag->mode   = base->mode & ~TBG_PACKED;
  bag->max    = bag->wgt = 0;
  bag->extent = 0;
  bag->size   = bag->cnt = 0;
  bag->tracts = nullptr;
  bag->icnts  = bag->ifrqs = nullptr;
  bag->buf    = nullptr;
  bag->arena  = nullptr;
  bag->asize  = 0;
  return bag;
}

void tbg_delete(TransactionBag *bag, int delib)
{
  freetracts(bag);
  tv_free(bag->icnts);
  tv_free(bag->buf);
  if (delib) ib_delete(bag->base);
  tv_free(bag);
}

void tbg_droptas(TransactionBag *bag, int from)
{
  if (from < 0) from = 0;
  for (int i = bag->cnt; --i >= from; ) {
    // The size must be read before the transaction is freed.
    bag->extent -= bag->tracts[i]->size;
    freeta(bag, bag->tracts[i]);
  }
  if (from < bag->cnt) bag->cnt = from;
  // Remaining transactions may lie in the arena, so it can go only when none are left.
  if (from > 0) return;
  tv_free(bag->tracts);
  tv_free(bag->arena);
  bag->arena = nullptr; bag->asize = 0;
  bag->tracts = nullptr;
  bag->size = 0;
  bag->extent = 0;
}

void tbg_freeta(TransactionBag *bag, Transaction *t)
{
  freeta(bag, t);
}

TransactionBag *tbg_shape(const TransactionBag *src)
{
  TransactionBag *bag = tbg_create(src->base);
  if (!bag) return nullptr;
  bag->mode = src->mode;
  if (src->cnt > 0) {
    bag->tracts = (Transaction**)tv_malloc((size_t)src->cnt * sizeof(Transaction*));
    if (!bag->tracts) { tbg_delete(bag, 0); return nullptr; }
    bag->size = src->cnt;
  }
  bool ok = on_layout(src->mode, [&](auto l) {
    using L = decltype(l);
    // The bag's own cnt is the loop counter, so after a failed allocation tbg_delete frees exactly
    // the transactions made so far and leaves the shared item base alone.
    for ( ; bag->cnt < src->cnt; bag->cnt++) {
      int n = src->tracts[bag->cnt]->size;
      auto *t = (typename L::Tract*)tv_malloc(L::bytes(n));
      if (!t) return false;
      t->wgt = 1; t->size = n; t->mark = 0;
      t->items[n] = L::endmark();
      bag->tracts[bag->cnt] = (Transaction*)t;
    }
    return true;
  });
  if (!ok) { tbg_delete(bag, 0); return nullptr; }
  bag->max = src->max; bag->wgt = src->wgt; bag->extent = src->extent;
  return bag;
}

TransactionBag *tbg_clone(const TransactionBag *src)
{
  TransactionBag *bag = tbg_shape(src);
  return bag ? tbg_copy(bag, src) : nullptr;
}

// Allocates nothing: dst needs at least as many transactions as src, each with room for the items
// and end marker. Marks and the bag's totals are not copied; tbg_clone gets the totals from
// tbg_shape.
TransactionBag *tbg_copy(TransactionBag *dst, const TransactionBag *src)
{
  on_layout(src->mode, [&](auto l) {
    using L = decltype(l);
    for (int k = 0; k < src->cnt; k++) {
      auto *d = tract<L>(dst, k);
      const auto *s = tract<L>(src, k);
      d->wgt = s->wgt; d->size = s->size;
      memcpy(d->items, s->items, (size_t)(s->size + 1) * sizeof(s->items[0]));
    }
  });
  dst->mode = src->mode;
  dropcounts(dst);
  return dst;
}

int tbg_add(TransactionBag *bag, Transaction *t)
{ return add<Plain>(bag, t, ta_clone); }

int tbg_addw(TransactionBag *bag, WeightedTransaction *t)
{ return add<Weighted>(bag, t, wta_clone); }

int tbg_addib(TransactionBag *bag)
{ return (bag->mode & IB_WEIGHTS) ? tbg_addw(bag, nullptr) : tbg_add(bag, nullptr); }

const int *tbg_icnts(TransactionBag *bag, int recount)
{ return count(bag, recount); }

const int *tbg_ifrqs(TransactionBag *bag, int recount)
{ return count(bag, recount) ? bag->ifrqs : nullptr; }

int tbg_recode(TransactionBag *bag, int smin, int smax, int cnt, int dir)
{ return tbg_recodex(bag, smin, smax, cnt, dir, 1); }

int tbg_recodex(TransactionBag *bag, int smin, int smax, int cnt, int dir, int threads)
{
  constexpr int RANGE = 8192;           /* transactions worth a thread */
  // Sized before ib_recode, which may reduce the number of items while map is indexed by the old
  // codes.
  int *map = (int*)tv_malloc((size_t)(ib_cnt(bag->base) + 1) * sizeof(int));
  if (!map) return -1;
  int n = ib_recode(bag->base, smin, smax, cnt, dir, map);
  // Small bags stay on one thread: 20000 transactions with 4 threads allowed give 2 ranges of
  // 10000.
  int nt = std::min(threads, bag->cnt / RANGE);
  if (nt < 1) nt = 1;
  /* per range of transactions its extent and largest size */
  struct Range { long long extent; int max; } rs[64] = {};
  if (nt > 64) nt = 64;
  // Ranges are disjoint, map is only read and each range has its own entry in rs, so no locking is
  // needed.
  tarvo::fork_join(nt, [&](int r) {
    int a = (int)((long long)bag->cnt * r / nt), b = (int)((long long)bag->cnt * (r + 1) / nt);
    on_layout(bag->mode, [&](auto l) {
      using L = decltype(l);
      for (int k = a; k < b; k++) {
        auto *t = tract<L>(bag, k);
        int d = 0;
        for (auto *e = t->items; !L::end(*e); e++) {
          int i = L::item(*e);          /* (a packed element is dropped) */
          if (i < 0 || (i = map[i]) < 0) continue;
          // Copying the whole element first carries an item weight along before the code is
          // replaced. With map {2,-1,0}, items 0 1 2 become 2 0; the new codes are not re-sorted
          // here.
          t->items[d] = *e; L::setitem(t->items[d++], i);
        }
        t->size = d; t->items[d] = L::endmark();
        rs[r].extent += d;
        if (d > rs[r].max) rs[r].max = d;
      }
    });
  });
  tv_free(map);
  dropcounts(bag);
  bag->extent = 0; bag->max = 0;        /* (as measure() gives them) */
  for (int r = 0; r < nt; r++) {
    bag->extent += rs[r].extent;
    bag->max = std::max(bag->max, rs[r].max);
  }
  return n;
}

void tbg_filter(TransactionBag *bag, int min, const int *marks, double wgt)
{ filter<false>(bag, min, marks, wgt); }

void tbg_trim(TransactionBag *bag, int min, const int *marks, double wgt)
{ filter<true>(bag, min, marks, wgt); }

void tbg_itsort(TransactionBag *bag, int dir, int heap)
{
  if (bag->mode & IB_WEIGHTS) {
    for (int k = 0; k < bag->cnt; k++) wta_sort(tract<Weighted>(bag, k), dir);
    return;
  }
  for (int k = 0; k < bag->cnt; k++) {
    Transaction *t = bag->tracts[k];
    // Sorts the elements before the end marker rather than size slots, since size may include tail
    // markers and TA_END, the smallest int, would sort among the items.
    size_t n = (size_t)length<Plain>(t);
    if (heap) int_heapsort(t->items, n, dir);
    else      int_qsort(t->items, n, dir);
  }
}

void tbg_mirror(TransactionBag *bag)
{
  for (int k = 0; k < bag->cnt; k++) {
    if (bag->mode & IB_WEIGHTS) wta_reverse(tract<Weighted>(bag, k));
    else                        ta_reverse(bag->tracts[k]);
  }
}

void tbg_sortsz(TransactionBag *bag, int dir, int mode)
{
  CMPFN *cmp = (bag->mode & IB_WEIGHTS) ? wta_cmpsz : ta_cmpsz;
  if (mode & 0x40) ptr_heapsort((void**)bag->tracts, (size_t)bag->cnt, dir, cmp, nullptr);
  else             ptr_qsort   ((void**)bag->tracts, (size_t)bag->cnt, dir, cmp, nullptr);
}

int tbg_reduce(TransactionBag *bag, int keep)
{
  if (bag->cnt < 2) return bag->cnt;
  if (bag->mode & IB_WEIGHTS) return reduce<Weighted>(bag, keep, wta_cmp);
  return reduce<Plain>(bag, keep, ta_cmp);
}

void tbg_setmark(TransactionBag *bag, int mark)
{
  for (int k = 0; k < bag->cnt; k++) bag->tracts[k]->mark = mark;
}

void tbg_bitmark(TransactionBag *bag)
{
  if (!(bag->mode & IB_WEIGHTS)) {
    for (int k = 0; k < bag->cnt; k++) ta_bitmark(bag->tracts[k]);
    return;
  }
  for (int k = 0; k < bag->cnt; k++) {
    WeightedTransaction *t = tract<Weighted>(bag, k);
    unsigned m = 0;
    // Items above 31 have no bit and are skipped: items 1, 3 and 40 give mark 10.
    for (int s = 0; s < t->size; s++)
      if (t->items[s].item >= 0 && t->items[s].item < 32) m |= 1u << t->items[s].item;
    t->mark = (int)m;
  }
}

/* Packing needs the plain layout; the number of packed items is capped at
   the 31 items a packed element can hold, and replaces an earlier one. */
void tbg_pack(TransactionBag *bag, int k)
{
  if (k <= 0 || (bag->mode & IB_WEIGHTS)) return;
  if (k > 31) k = 31;
  for (int i = 0; i < bag->cnt; i++) ta_pack(bag->tracts[i], k);
  bag->mode = (bag->mode & ~TBG_PACKED) | k;
  // Cached counts are now wrong, as a packed element counts once for item 0 whatever items it
  // holds.
  dropcounts(bag);
}

void tbg_unpack(TransactionBag *bag, int dir)
{
  if (bag->mode & IB_WEIGHTS) return;
  for (int i = 0; i < bag->cnt; i++) ta_unpack(bag->tracts[i], dir);
  bag->mode &= ~TBG_PACKED;
  dropcounts(bag);
}

// Needs a plain bag sorted ascending in ta_cmp order. With {1}, {1,2}, {1,2}, {3} of weights 1, 2,
// 3, 1, the search for {1,2} stops at index 1 and the scan returns 2+3=5.
int tbg_occur(TransactionBag *bag, const int *items, int n)
{
  int lo = 0, hi = bag->cnt;        /* first transaction not below items */
  while (lo < hi) {
    int m = (lo + hi) >> 1;
    if (ta_cmpx(bag->tracts[m], items, n) < 0) lo = m + 1; else hi = m;
  }
  int sum = 0;
  for (int k = lo; k < bag->cnt && ta_cmpx(bag->tracts[k], items, n) == 0; k++)
    sum += bag->tracts[k]->wgt;
  return sum;
}

int tbg_istab(TransactionBag *bag)
{
  // Also protects istab, which reads the first transaction unconditionally.
  if (bag->cnt < 2) return 0;
  return on_layout(bag->mode, [&](auto l) { return istab<decltype(l)>(bag); });
}

int tbg_ipwgt(TransactionBag *bag, int mode)
{
  // The order of the bag changes even if the call then fails for lack of memory.
  tbg_sortsz(bag, 1, 0);
  return on_layout(bag->mode, [&](auto l) { return ipwgt<decltype(l)>(bag, mode); });
}

}  // extern "C"

/* ecl_int.h: what the Eclat variants share (internal).

   Item lists: every variant but the simple and the occurrence-deliver one
   represents an item set by an int array [item, support, payload..., end];
   the payload is a list of transaction indices (descending, ended by -1),
   a difference set, range records or bit words.  One allocation per
   recursion level holds the lists of the next level.

   rec_lists is the depth-first recursion of these variants; a variant
   supplies its list operations through a small record V:
     TAIL, SORT        whether tail pruning and the sort by support apply
     next_size(l,k,s)  ints for the next level's lists of k lists l whose
                       own data takes s ints (an intersection is never
                       longer than the partner list it comes from)
     packed(l)         whether l is the list of the packed items
     feed(l)           hands the packed list to the machine and mines it
     begin(l), end(l)  prepare / undo the intersections with list l
     meet(d, x, y)     writes the list of x's set extended by y's item at d,
                       returns the end of what it wrote */
#ifndef TARVO_ECL_INT_H
#define TARVO_ECL_INT_H

#include <climits>
#include <cstddef>

#include "mining/eclat/eclat.h"
#include "report/clomax.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"

namespace tarvo::ecl {

/* sets the direction; the number of items, or 0 when nothing is left to
   mine (*res: 0, or the result of reporting the empty set) */
int  start(EclatMiner *ecl, int *res);
/* whether a transaction counts (weight above 0) */
bool counted(const Transaction *t);
/* occurrences of every item in counted transactions (packed elements count
   for item 0 if packed); their sum */
int  occurrences(EclatMiner *ecl, int n, int *cnts, bool packed);
/* fills the transaction lists of all items (room from cnts) into data,
   their pointers into lists[0..n-1], using lists[n..2n-1] as fill
   pointers; records weights (and masks if packed) per transaction */
int **tid_fill(EclatMiner *ecl, int n, const int *cnts, int *data, int **lists,
               bool packed);
/* keeps the frequent lists from index from on (the first from lists stay),
   hands those with the total weight to isr_addpex under perfect extension
   pruning; the number kept, *fmax the largest kept support */
int  select(EclatMiner *ecl, int **lists, int n, int from, int *fmax);
/* cm_tail over the items of lists k-1 down to 0 (ecl->buf holds them) */
int  tail_prune(EclatMiner *ecl, int *const *lists, int k);
/* whether the empty set is reported after the search, f being the largest
   support of a single item that is not a perfect extension */
bool report_empty(const EclatMiner *ecl, int f);
int  tid_len(const int *l);
int  cmp_supp (const void *a, const void *b, void *data);
int  cmp_suppx(const void *a, const void *b, void *data);

/* For the closed/maximal checks: sorts the items of every transaction in
   direction dir, marks its items below 32 (ta_bitmark) and sorts the
   transactions by descending size, then descending items, as tbg_itsort,
   tbg_bitmark and tbg_sortsz(bag, -1, 0) do; with reduce, each run of
   equal transactions then has their summed weight on its first and weight
   0 on the others (which count for nothing; they stay in the bag).  On up
   to threads threads (ecl_prep.cpp); false, with nothing done, for
   weighted or packed transactions or when memory runs out. */
bool prep_checks(TransactionBag *bag, int dir, bool reduce, int threads);

/* caps the kernels of the bit vector variant (0 portable, 1 popcount
   instruction, 2 AVX-512, the default), so that tests run each where the
   processor has it; returns the previous cap */
int  bit_kernels(int cap);

/* the basic (diffs false) and the difference-set variant: lists of all
   items, selection, recursion, the empty set */
int  tid_mine(EclatMiner *ecl, bool diffs);
/* the difference-set recursion over the selected transaction lists */
int  rec_diffs(EclatMiner *ecl, int **lists, int k);

/* Parallel runs (ecl_par.cpp).  par_able: whether the miner's variant and
   target can be mined on several threads; mine_par: eclat_mine on
   ecl->threads workers, 0 or -1.  In a worker the variant calls mine_here
   at every list of the top level (the current set is empty), in the same
   order in every worker: whether this worker mines that branch. */
bool par_able(const EclatMiner *ecl);
/* runs the miner's variant (an invalid number: the basic one) */
inline int run_variant(EclatMiner *ecl)
{ return eclatvars[((ecl->variant >= 0) && (ecl->variant < 8)) ? ecl->variant : 0](ecl); }
int  mine_par(EclatMiner *ecl);
bool par_claim(EclatMiner *ecl);
inline bool mine_here(EclatMiner *ecl)
{ return !ecl->par || (isr_cnt(ecl->report) > 0) || par_claim(ecl); }

/* the intersection of two descending transaction index lists */
template <class Emit>
inline void merge_tids(const int *a, const int *b, Emit emit)
{
  while ((*a >= 0) && (*b >= 0)) {
    if      (*a > *b) a++;
    else if (*a < *b) b++;
    else { emit(*a); a++; b++; }
  }
}

template <class V>
int rec_lists(EclatMiner *ecl, int **lists, int k, size_t size, V &v)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = ecl->report;
  if (V::TAIL && (ecl->mode & ECL_TAIL)) {
    int r = tail_prune(ecl, lists, k);
    if (r != 0) return (r < 0) ? -1 : 1;
  }
  if (k <= 0) return 0;
  int **next = nullptr, *buf = nullptr;
  size_t need = 0;
  if ((k >= 2) && (isr_cnt(rep) + 1 < isr_xlim(rep))) {
    need = v.next_size(lists, k, size);
    next = (int**)tv_malloc((size_t)k * sizeof(int*) + need * sizeof(int));
    if (!next) return -1;
    buf = (int*)(next + k);
  }
  if (V::SORT && (k > 4) && (ecl->mode & ECL_REORDER))
    ptr_qsort((void**)lists, (size_t)k, +1,
              ecl->machine ? cmp_suppx : cmp_supp, nullptr);
  int r = 0, step = (ecl->dir < 0) ? -1 : +1;
  for (int j = (step < 0) ? k - 1 : 0; (j >= 0) && (j < k); j += step) {
    int *l = lists[j];
    if (!mine_here(ecl)) continue;
    if (v.packed(l)) { if ((r = v.feed(l)) < 0) break; continue; }
    r = isr_add(rep, l[0], l[1]);
    if (r < 0) break;
    if (r == 0) continue;
    if (buf && (j > 0)) {
      int pex = (ecl->mode & ECL_PERFECT) ? l[1] : INT_MAX;
      int m = 0, *d = buf;
      v.begin(l);
      for (int i = 0; i < j; i++) {
        if ((i & 63) == 0 && sig_aborted()) { r = -1; break; }   /* long lists */
        int *e = v.meet(d, l, lists[i]), s = d[1];
        if (v.packed(lists[i])) {
          if (s >= ecl->supp) { next[m++] = d; d = e; } }
        else if (s >= pex)        isr_addpex(rep, d[0]);
        else if (s >= ecl->supp) { next[m++] = d; d = e; }
      }
      v.end(l);
      if (r < 0) break;
      if (m > 0) {                      /* the kept lists lie in buf..d */
        r = rec_lists(ecl, next, m, (size_t)(d - buf), v);
        if (r < 0) break;
      }
    }
    if ((r = isr_report(rep)) < 0) break;
    isr_remove(rep, 1);
  }
  tv_free(next);
  return r;
}

/* Horizontal closedness check of the current set extended by item u, whose
   transactions are get(0..n-1): whether an item above u that is not in use
   occurs in all of them (then a superset has the same support and is found
   where that item is processed).  Items below 32 are tested through the
   transactions' bit marks, the others by intersecting item lists; mark is
   a zeroed int per item and stays zeroed, cand room for the largest
   transaction. */
template <class Get>
bool hidden(EclatMiner *ecl, int u, int n, Get get, int *mark, int *cand)
{
  ItemSetReporter *rep = ecl->report;
  int items = tbg_itemcnt(ecl->bag);
  unsigned m = 0;
  for (int b = u + 1; (b < 32) && (b < items); b++)
    if (!isr_uses(rep, b)) m |= 1u << b;
  for (int i = 0; m && (i < n); i++) m &= (unsigned)get(i)->mark;
  if (m) return true;
  int w = (u > 31) ? u : 31;
  if (items <= w + 1) return false;
  int c = 0;
  for (const int *s = ta_items(get(0)); *s != TA_END; s++)
    if ((*s > w) && !isr_uses(rep, *s)) { cand[c++] = *s; mark[*s] = 1; }
  for (int i = 1; (c > 0) && (i < n); i++) {
    for (const int *s = ta_items(get(i)); *s != TA_END; s++)
      if ((*s > w) && (mark[*s] == 1)) mark[*s] = 2;
    int d = 0;
    for (int k = 0; k < c; k++) {
      int x = cand[k];
      if (mark[x] == 2) { mark[x] = 1; cand[d++] = x; }
      else mark[x] = 0;
    }
    c = d;
  }
  for (int k = 0; k < c; k++) mark[cand[k]] = 0;
  return c > 0;
}

/* Horizontal maximality check: whether an item above u extends the current
   set (support v, transactions get(0..n-1)) to a frequent set.  cnts holds
   one counter per item, stamp (one more entry than items, zeroed before the
   first use) marks the counters set in this call, so that only the items
   of the transactions are visited. */
template <class Get>
bool extensible(EclatMiner *ecl, int u, int v, int n, Get get, int *cnts, int *stamp)
{
  ItemSetReporter *rep = ecl->report;
  int items = tbg_itemcnt(ecl->bag);
  int gen = ++stamp[items];
  if (gen == INT_MAX) {                 /* wrapped: start over */
    for (int x = 0; x < items; x++) stamp[x] = 0;
    stamp[items] = gen = 1;
  }
  for (int i = 0; i < n; i++) {
    const Transaction *t = get(i);
    int w = ta_wgt(t);
    for (const int *s = ta_items(t); *s != TA_END; s++) {
      int x = *s;
      if (x <= u) continue;
      if (stamp[x] != gen) {
        stamp[x] = gen; cnts[x] = isr_uses(rep, x) ? v + 1 : ecl->supp; }
      if ((cnts[x] -= w) < 1) return true;
    }
  }
  return false;
}

/* Occurrence deliver: for every item the transactions of the current
   conditional database that contain it; index n holds all transactions. */
struct DeliveryList {
  int item;                             /* item code */
  int supp;                             /* summed weight of the transactions */
  int cnt;                              /* number of transactions held */
  Transaction **tracts;                 /* the transactions */
};

/* The delivery lists of all items and the list of all counted
   transactions (index n), one pointer per list in ls[0..n], the hash table
   of taa_reduce, and three rows of n + 1 ints (item counters, marks and
   stamps of the checks) followed by room for the largest transaction;
   freed by dlv_free. */
struct Delivery {
  DeliveryList *lists;
  DeliveryList **ls;
  Transaction **htab;
  int *cnts;
  void *mem;
};
int  dlv_alloc(EclatMiner *ecl, int n, Delivery *d);
/* the same layout, empty, with room for occ[i] transactions in list i
   (0..n) and a hash table of tab entries */
int  dlv_make(EclatMiner *ecl, int n, const int *occ, size_t tab, Delivery *d);
void dlv_free(Delivery *d);

/* One level of occurrence deliver with reordering (ecl_ocd.cpp): the
   frequent items' lists nls[first .. c-1] under their new indices (those
   below first go to the machine), the transactions of the level in L.
   With room, the lists of the items frequent in l's transactions are laid
   out in room first (each as long as the number of l's transactions that
   deliver to it; occ: r zeroed ints, left zeroed), for lists that have no
   room of their own; the lists of deeper levels hold subsets of these. */
struct OdroLevel {
  int *idx;                             /* new -> old index, then the map */
  DeliveryList **nls;                   /* the lists by new index */
  DeliveryList *L, tmp;                 /* the transactions of the level */
  void *tbuf;                           /* rebuilt transactions, or null */
  int c, first;
};
int  odro_level(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *l, int r,
                bool feed, OdroLevel *lv, Transaction **room = nullptr,
                int *occ = nullptr);
void odro_free(OdroLevel *lv);
/* the frequent sets that extend the current set by the item of list x
   (index i, only read) of a level; the lists below i in ls are empty and
   are left empty (laid out in room, see odro_level, if given); 0, or -1
   on failure */
int  odro_branch(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *x, int i,
                 Transaction **room = nullptr, int *occ = nullptr);
/* recursion of odro_branch (ecl_ocd.cpp) */
int  rec_odro(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *l, int r,
              Transaction **room = nullptr, int *occ = nullptr);

/* The indices of the filled lists of rec_odcm's levels, one run per level
   on the current path, taken and given back in stack order; a worker's (or
   the one-threaded run's) stack is ecl->work2.  A level that finds no
   room takes a block of its own. */
struct IdxStack {
  int   *base;
  size_t cap, top;                      /* ints: room, in use */
};
/* a stack with room for the levels of a search over n items; null when
   memory runs out (freed with tv_free) */
IdxStack *idx_stack(int n);

/* The closed or maximal sets that extend the current set by the item of
   list x (index i; x is only read): x's item is added unless the check
   hides it, and its transactions are delivered to the lists below i in
   ls, which are empty and are left empty.  0, or -1 on failure. */
int  odcm_branch(EclatMiner *ecl, DeliveryList *const *ls, const DeliveryList *x, int i);

/* delivers the unmarked (positive weight) transactions of l to the lists
   of their items below r; a leading packed element goes to the machine */
inline void deliver(DeliveryList *const *ls, const DeliveryList *l, int r,
                    SixteenItemsMachine *machine)
{
  for (int k = 0; k < l->cnt; k++) {
    Transaction *t = l->tracts[k];
    int w = ta_wgt(t);
    if (w <= 0) continue;
    const int *s = ta_items(t);
    if ((*s < 0) && (*s != TA_END)) { if (machine) m16_add(machine, (unsigned)*s & 0xffff, w); s++; }
    for ( ; (unsigned)*s < (unsigned)r; s++) {
      DeliveryList *x = ls[*s];
      x->supp += w; x->tracts[x->cnt++] = t;
    }
  }
}

/* list operations without machine, sort and tail pruning */
struct PlainOps {
  static constexpr bool TAIL = false, SORT = false;
  size_t next_size(int *const *, int, size_t size) const { return size; }
  bool packed(const int *) const { return false; }
  int  feed(const int *) { return 0; }
  void begin(const int *) {}
  void end(const int *) {}
};

} // namespace tarvo::ecl

#endif

/* relim.cpp: the RElim miner: object, the exact list variants (with and
   without the 16-items machine), the tree variant (SaM's prefix tree form)
   and fault-tolerant mining with item lists. */
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mining/relim.h"
#include "mining/sam_int.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::sam;

namespace {

/*----------------------------------------------------------------------------
  Exact list variants
----------------------------------------------------------------------------*/
/* a transaction in the list of an item: the items behind that item
   (descending, ended by TA_END) and its weight */
struct Elem {
  Elem      *next;
  const int *items;
  int        wgt;
};

struct Head {                           /* the list of one item */
  Elem *head;
  int   wgt;                            /* weight of the transactions */
};

/* descending lexicographic order of two suffixes: > 0 if a goes first */
inline int cmp(const int *a, const int *b)
{
  while ((*a == *b) && (*a != TA_END)) { a++; b++; }
  return (*a > *b) ? 1 : (*a < *b) ? -1 : 0;
}

/* Merge sort of a linked list (field next) in the order of cmp (> 0: the
   first goes first); two elements that compare equal are combined by
   comb(kept, dropped), which adds the weights. */
template <class E, class Cmp, class Comb>
E *msort(E *l, Cmp cmp, Comb comb)
{
  if (!l || !l->next) return l;
  E *slow = l, *fast = l->next;
  while (fast && fast->next) { slow = slow->next; fast = fast->next->next; }
  E *b = slow->next; slow->next = nullptr;
  E *a = msort(l, cmp, comb);
  b = msort(b, cmp, comb);
  E *head = nullptr, **o = &head;
  while (a && b) {
    int c = cmp(a, b);
    if      (c > 0) { *o = a; o = &a->next; a = a->next; }
    else if (c < 0) { *o = b; o = &b->next; b = b->next; }
    else { comb(a, b); b = b->next; }
  }
  *o = a ? a : b;
  return head;
}

/* a list sorted by suffix, equal suffixes combined into one element with
   the summed weight */
Elem *sort(Elem *l)
{
  return msort(l, [](const Elem *a, const Elem *b) { return cmp(a->items, b->items); },
               [](Elem *a, const Elem *b) { a->wgt += b->wgt; });
}

/* Puts a suffix (items behind the list's item) with its weight into the
   headers h: the weight to the header of its first item and, when items
   follow that one, an element behind it (from e, or null to reuse old)
   on that header's list.  With the machine, a suffix starting with the
   packed items goes to header 0 as it is.  Returns whether e was used. */
inline bool place(Head *h, const int *items, int wgt, Elem *e, Elem *old, bool m16)
{
  int j = *items;
  if (m16 && (j < 0)) items--;          /* header 0, on the packed item */
  else if (*(items + 1) == TA_END) { h[j].wgt += wgt; return false; }
  if (j < 0) j = 0;
  h[j].wgt += wgt;
  Elem *x = old ? old : e;
  x->items = items + 1; x->wgt = wgt;
  x->next = h[j].head; h[j].head = x;
  return !old;
}

/* The conditional header array of a level is reused for every item: the
   recursion on it eliminates each of its items, which empties every list
   and sets every weight to 0.  Builds with TARVO_CHECKS (debug and
   sanitizer builds) test that after each use and stop the process on a
   violation. */
inline void check_empty(const Head *g, int k)
{
#ifdef TARVO_CHECKS
  for (int j = 0; j < k; j++)
    if (g[j].head || g[j].wgt) {
      fprintf(stderr, "relim: conditional header %d not empty after use\n", j);
      abort();
    }
#else
  (void)g; (void)k;
#endif
}

int recurse(RelimMiner *rm, Head *h, int k, int m, bool m16)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = rm->report;
  Head *g = nullptr; Elem *ge = nullptr;
  if ((k >= 2) && (isr_cnt(rep) + 1 < isr_xlim(rep))) {
    g = (Head*)tv_calloc(1, (size_t)(k - 1) * sizeof(Head) + ((size_t)m + 1) * sizeof(Elem));
    if (!g) return -1;
    ge = (Elem*)(g + (k - 1));
  }
  int pex = (rm->mode & RELIM_PERFECT) ? isr_supp(rep) : INT_MAX;
  int lo = m16 ? 16 : 0, r = 0;
  for (int i = k - 1; i >= lo; i--) {
    if (sig_aborted()) { r = -1; break; }
    int s = h[i].wgt;
    if (s >= pex) isr_addpex(rep, i);
    else if (s >= rm->supp) {
      r = isr_add(rep, i, s);
      if (r < 0) break;
      if (r > 0) {
        if (g && h[i].head) {
          if (h[i].head->next && (i <= rm->sort)) h[i].head = sort(h[i].head);
          int n = 0;
          for (Elem *e = h[i].head; e; e = e->next)
            n += place(g, e->items, e->wgt, ge + n, nullptr, m16);
          r = recurse(rm, g, i, n, m16);  /* leaves g empty again */
          if (r < 0) break;
          check_empty(g, i);
        }
        r = isr_report(rep);
        if (r < 0) break;
        isr_remove(rep, 1);
      }
    }
    Elem *e = h[i].head;                /* eliminate i */
    h[i].head = nullptr; h[i].wgt = 0;
    while (e) {
      Elem *nx = e->next;
      place(h, e->items, e->wgt, nullptr, e, m16);
      e = nx;
    }
  }
  if (m16 && (r >= 0)) {                /* the packed items: the machine */
    if (h[0].wgt >= rm->supp) {
      for (Elem *e = h[0].head; e; e = e->next)
        m16_add(rm->machine, (unsigned)*e->items, e->wgt);
      r = m16_mine(rm->machine);
    }
    h[0].head = nullptr; h[0].wgt = 0;
  }
  tv_free(g);
  return r;
}

int run_lists(RelimMiner *rm, bool m16)
{
  TransactionBag *bag = rm->bag;
  if (tbg_wgt(bag) < rm->supp) return 0;
  int k = tbg_itemcnt(bag), n = tbg_cnt(bag);
  if (k > 0) {
    if (m16 && !(rm->machine = m16_create(-1, rm->supp, rm->report))) return -1;
    int hk = (m16 && (k < 16)) ? 16 : k;
    Head *h = (Head*)tv_calloc(1, (size_t)hk * sizeof(Head) + ((size_t)n + 1) * sizeof(Elem));
    int r = -1;
    if (h) {
      Elem *el = (Elem*)(h + hk);
      int m = 0;
      for (int t = n; --t >= 0; ) {
        const Transaction *ta = tbg_tract(bag, t);
        if ((ta->wgt <= 0) || (ta->items[0] == TA_END)) continue;
        /* the whole transaction as the suffix behind a virtual item */
        m += place(h, ta->items, ta->wgt, el + m, nullptr, m16);
      }
      r = recurse(rm, h, hk, m, m16);
      tv_free(h);
    }
    if (rm->machine) { m16_delete(rm->machine); rm->machine = nullptr; }
    if (r < 0) return r;
  }
  return isr_report(rm->report);
}

/*----------------------------------------------------------------------------
  Fault-tolerant lists
----------------------------------------------------------------------------*/
struct FtElem {
  FtElem    *next;
  const int *items;                     /* items behind the list's item */
  int        exact;                     /* weight containing the whole set */
  int        cnt;                       /* weight it stands for */
  double     fac;                       /* factor of the inserted items */
};

struct FtHead {                         /* header 0: exhausted suffixes, */
  FtElem *head;                         /* header j + 1: item j */
  int     exact;
  double  wsum;                         /* sum of cnt * fac */
};

inline bool counts(double f, double limit) { return (limit > 0) ? (f >= limit) : (f > 0); }

inline void push(FtHead *h, FtElem *e)
{
  int j = (*e->items == TA_END) ? 0 : *e->items + 1;
  if (j > 0) e->items++;
  e->next = h[j].head; h[j].head = e;
  h[j].exact += e->exact; h[j].wsum += e->cnt * e->fac;
}

/* order of equal (items, factor) pairs, as in cmp with ascending factors */
inline int ftcmp(const FtElem *a, const FtElem *b)
{
  int c = cmp(a->items, b->items);
  if (c) return c;
  return (a->fac < b->fac) ? 1 : (a->fac > b->fac) ? -1 : 0;
}

/* a list sorted by suffix and factor, elements with the same items and
   factor combined (both weights added): the per-transaction factors stay
   apart, the list only gets shorter */
FtElem *ftsort(FtElem *l)
{
  return msort(l, ftcmp, [](FtElem *a, const FtElem *b) { a->exact += b->exact; a->cnt += b->cnt; });
}

/* h: k + 1 headers over m elements */
int rec_ft(RelimMiner *rm, FtHead *h, int k, int m)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = rm->report;
  bool nocheck = (rm->target != TARGET_FREQUENT);
  FtHead *g = nullptr; FtElem *ge = nullptr;
  if ((k >= 1) && (isr_cnt(rep) + 1 < isr_xlim(rep))) {
    g = (FtHead*)tv_malloc((size_t)k * sizeof(FtHead) + ((size_t)m + 1) * sizeof(FtElem));
    if (!g) return -1;
    ge = (FtElem*)(g + k);
  }
  int r = 0;
  for (int i = k - 1; i >= 0; i--) {
    if (sig_aborted()) { r = -1; break; }
    FtHead &hi = h[i + 1];
    if (!hi.head) continue;             /* exact support 0 */
    int s = hi.exact;
    double t = hi.wsum, pen = ib_getpen(rm->base, i);
    bool pex = (rm->mode & RELIM_PERFECT) != 0;
    for (int j = 0; pex && (j <= i); j++) pex = !h[j].head;
    if (pex) isr_addpex(rep, i);        /* i is in every transaction */
    else if (s >= rm->supp) {
      if (pen > 0)
        for (int j = 0; j <= i; j++)
          for (FtElem *e = h[j].head; e; e = e->next) {
            double f = rm->tnorm(e->fac, pen);
            if (counts(f, rm->limit)) t += e->cnt * f;
          }
      if (t >= rm->isup) {
        r = nocheck ? isr_addncw(rep, i, s, t) : isr_addwgt(rep, i, s, t);
        if (r < 0) break;
        if (r > 0) {
          if (g) {
            std::memset(g, 0, ((size_t)i + 1) * sizeof(FtHead));
            int n = 0;
            for (FtElem *e = hi.head; e; e = e->next) {
              ge[n] = *e; push(g, ge + n); n++; }
            if (pen > 0)
              for (int j = 0; j <= i; j++)
                for (FtElem *e = h[j].head; e; e = e->next) {
                  double f = rm->tnorm(e->fac, pen);
                  if (!counts(f, rm->limit)) continue;
                  FtElem *x = ge + n++;
                  *x = { g[j].head, e->items, 0, e->cnt, f };
                  g[j].head = x; g[j].wsum += e->cnt * f;
                }
            for (int j = 0; j <= i; j++)  /* combine equal transactions */
              if (g[j].head && g[j].head->next && (j <= rm->sort + 1)) g[j].head = ftsort(g[j].head);
            r = rec_ft(rm, g, i, n);
            if (r < 0) break;
          }
          r = isr_report(rep);
          if (r < 0) break;
          isr_remove(rep, 1);
        }
      }
    }
    FtElem *e = hi.head;                /* eliminate i */
    hi.head = nullptr; hi.exact = 0; hi.wsum = 0;
    while (e) { FtElem *nx = e->next; push(h, e); e = nx; }
  }
  tv_free(g);
  return r;
}

int run_ft(RelimMiner *rm)
{
  TransactionBag *bag = rm->bag;
  /* the weighted support never exceeds the total weight */
  if ((tbg_wgt(bag) < rm->supp) || (tbg_wgt(bag) < rm->isup)) return 0;
  int k = tbg_itemcnt(bag), n = tbg_cnt(bag);
  if (k > 0) {
    FtHead *h = (FtHead*)tv_calloc(1, ((size_t)k + 1) * sizeof(FtHead) + ((size_t)n + 1) * sizeof(FtElem));
    if (!h) return -1;
    FtElem *el = (FtElem*)(h + k + 1);
    int m = 0;
    for (int t = n; --t >= 0; ) {
      const Transaction *ta = tbg_tract(bag, t);
      if (ta->wgt <= 0) continue;
      el[m] = { nullptr, ta->items, ta->wgt, ta->wgt, 1.0 };
      push(h, el + m++);
    }
    int r = rec_ft(rm, h, k, m);
    tv_free(h);
    if (r < 0) return r;
  }
  return isr_report(rm->report);
}

}  // namespace

extern "C" {

RelimMiner *relim_create(int target, double smin, double sins, double limit,
                         int zmin, int zmax, int tnorm, int eval,
                         double thresh, int variant, int mode)
{
  if ((tnorm < 0) || (tnorm > 4)) tnorm = T_MIN;
  RelimMiner *rm = (RelimMiner*)tv_calloc(1, sizeof(RelimMiner));
  if (!rm) return nullptr;
  rm->target  = one_target(target);
  rm->smin    = smin;
  rm->supp    = 1;
  rm->sins    = sins;
  rm->isup    = DBL_MIN;
  rm->tnorm   = tnorms[tnorm];
  rm->limit   = limit;
  rm->zmin    = zmin;
  rm->zmax    = zmax;
  rm->eval    = eval;
  rm->thresh  = thresh / 100;
  rm->variant = variant;
  /* the machine variant treats the codes 0 to 15 as packed: pack 16 */
  rm->mode    = (mode & RELIM_FIM16) ? ((mode & ~RELIM_FIM16) | 16) : mode;
  rm->sort    = 32;
  return rm;
}

void relim_delete(RelimMiner *rm, int deldata)
{
  if (!rm) return;
  if (rm->machine) m16_delete(rm->machine);
  if (deldata) {
    if (rm->report) isr_delete(rm->report, 0);
    if (rm->bag)    tbg_delete(rm->bag, 1);
  }
  tv_free(rm);
}

int relim_data(RelimMiner *rm, TransactionBag *bag, int sort)
{
  rm->bag  = bag;
  rm->base = tbg_base(bag);
  return prepare(bag, rm->smin, rm->sins, rm->limit, rm->zmin, rm->mode,
                 sort, &rm->supp, &rm->isup);
}

int relim_report(RelimMiner *rm, ItemSetReporter *report)
{
  rm->report = report;
  return configure(report, rm->bag, rm->target, rm->supp, rm->zmin,
                   rm->zmax, rm->eval, rm->thresh, rm->mode);
}

int relim_base(RelimMiner *rm) { return run_lists(rm, false); }
int relim_m16 (RelimMiner *rm) { return run_lists(rm, true); }
int relim_tree(RelimMiner *rm)
{ return mine_tree(rm->report, rm->bag, rm->supp, rm->mode); }
int relim_ins (RelimMiner *rm) { return run_ft(rm); }
int relim_lim (RelimMiner *rm) { return run_ft(rm); }

int relim_mine(RelimMiner *rm, int sort)
{
  rm->sort = sort;
  int r;
  if      (rm->limit > 0)                r = relim_lim(rm);
  else if (rm->limit == 0)               r = relim_ins(rm);
  else if (rm->variant == RELIM_TREE)    r = relim_tree(rm);
  else if (rm->mode & RELIM_FIM16)       r = relim_m16(rm);
  else                                   r = relim_base(rm);
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

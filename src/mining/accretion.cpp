/* accretion.cpp: the Accretion miner (create, data, report, mine, delete):
   a depth-first growth over transaction lists with a table of the grown
   sets, then the reporting of the sets the target admits. */
#include <algorithm>
#include <climits>
#include <cstring>

#include "mining/accretion.h"
#include "mining/listarena.h"
#include "mining/supports.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"
#include "util/symtab.h"

namespace {

struct Cand {            /* candidate: the current set plus one item */
  int     item;
  int     supp;          /* joint support */
  double  pval;          /* p-value of the extension */
  int     slen;          /* length of the list (without the -1) */
  int    *slist;         /* transactions with the set and the item,
                            descending, ended by -1 */
};

struct Grown {           /* table entry of a grown set (key: the set) */
  int     supp;
  int     best;          /* largest support reported at or beneath it */
  double  pmin;          /* smallest p-value it was grown with */
  int     reported;      /* whether the target admits it */
  Grown  *next;          /* the entries in the order of insertion */
};

/* key of a set: count, then the item codes ascending */
size_t set_hash(const void *key, int)
{
  const int *s = static_cast<const int*>(key);
  size_t h = (size_t)s[0];
  for (int i = 1; i <= s[0]; i++) h = h * 251 + (size_t)s[i];
  return h;
}

int set_cmp(const void *a, const void *b, void *)
{
  const int *x = static_cast<const int*>(a), *y = static_cast<const int*>(b);
  if (x[0] != y[0]) return 1;
  return memcmp(x + 1, y + 1, (size_t)x[0] * sizeof(int)) ? 1 : 0;
}

/* ascending p-value, then descending support, then ascending item */
int cmp(const void *a, const void *b, void *)
{
  const Cand *x = static_cast<const Cand*>(a), *y = static_cast<const Cand*>(b);
  if (x->pval < y->pval) return -1;
  if (x->pval > y->pval) return +1;
  if (x->supp > y->supp) return -1;
  if (x->supp < y->supp) return +1;
  return (x->item > y->item) - (x->item < y->item);
}

struct Search {
  AccretionMiner *acc;
  const int   *wgts;     /* weight per transaction */
  int         *marks;    /* per transaction, 0 outside a marking */
  const int   *isupp;    /* support of every item in the whole bag */
  int          limit;    /* largest size of a grown set */
  int          maxext;
  int         *path;     /* the current set (its items), */
  int          depth;    /* and its size */
  int         *key;      /* key buffer: count and sorted items */
  SymbolTable *seen;     /* the grown sets */
  Grown       *first, **last;
};

int merge_count(const int *a, const int *b, int *dst, const int *w, int *supp)
{
  int *d = dst, s = 0;
  while (*a >= 0 && *b >= 0) {
    if      (*a > *b) a++;
    else if (*a < *b) b++;
    else { s += w[*a]; *d++ = *a++; b++; }
  }
  *d = -1;
  *supp = s;
  return (int)(d - dst);
}

/* Grows the extensions of the current set whose candidates are given;
   returns the largest support reported at or beneath them, or -1. */
int recurse(Search &S, Cand **cands, int m)
{
  if (sig_aborted()) return -1;
  AccretionMiner *acc = S.acc;
  ptr_qsort(reinterpret_cast<void**>(cands), (size_t)m, +1, cmp, nullptr);
  int tries = (S.depth == 0) ? m : std::min(m, S.maxext);
  Cand *child = nullptr;
  Cand **cptr = nullptr;
  if ((m >= 2) && (S.depth + 1 < S.limit)) {
    child = (Cand*)tv_malloc((size_t)(m - 1) * (sizeof(Cand) + sizeof(Cand*)));
    if (!child) return -1;
    cptr = reinterpret_cast<Cand**>(child + (m - 1));
  }
  tarvo::mining::ListArena arena;      /* the lists of the conditional candidates */
  int best = 0;
  for (int i = 0; i < tries; i++) {
    Cand *c = cands[i];
    if (!(c->pval <= acc->maxp)) break;  /* the rest are less significant */
    S.path[S.depth] = c->item;
    int n = S.depth + 1;
    S.key[0] = n;
    std::copy(S.path, S.path + n, S.key + 1);
    std::sort(S.key + 1, S.key + 1 + n);
    void *data = st_insert(S.seen, S.key, 0, (size_t)(n + 1) * sizeof(int), sizeof(Grown));
    if (!data) { best = -1; break; }
    if (data == ST_EXISTS) {             /* grown before: its result stands */
      Grown *g = static_cast<Grown*>(st_lookup(S.seen, S.key, 0));
      if (c->pval < g->pmin) g->pmin = c->pval;
      best = std::max(best, g->best);
      continue;
    }
    Grown *g = static_cast<Grown*>(data);
    g->supp = c->supp; g->best = 0; g->pmin = c->pval; g->reported = 0;
    g->next = nullptr; *S.last = g; S.last = &g->next;
    int k = 0;
    arena.reset();
    if (child) {
      bool marks = m > 2;
      if (marks)
        for (const int *t = c->slist; *t >= 0; t++) S.marks[*t] = S.wgts[*t];
      for (int j = 0; j < m; j++) {
        const Cand *u = cands[j];
        if (u == c) continue;
        int *l = arena.room((size_t)std::min(c->slen, u->slen) + 1);
        if (!l) { best = -1; break; }
        int len = 0, supp = 0;
        if (marks) {
          for (const int *t = u->slist; *t >= 0; t++)
            if (S.marks[*t]) { l[len++] = *t; supp += S.marks[*t]; }
          l[len] = -1;
        }
        else len = merge_count(c->slist, u->slist, l, S.wgts, &supp);
        if (supp < acc->supp) continue;
        arena.commit((size_t)len + 1);
        Cand *d = child + k;
        cptr[k++] = d;
        d->item = u->item; d->supp = supp; d->slen = len; d->slist = l;
        int us = S.isupp[u->item];
        d->pval = (acc->onesided && !((double)acc->total * supp > (double)c->supp * us))
                ? 1.0 : acc->test(supp, c->supp, us, acc->total);
      }
      if (marks)
        for (const int *t = c->slist; *t >= 0; t++) S.marks[*t] = 0;
      if (best < 0) break;
    }
    int r = 0;
    if (k > 0) {
      S.depth++;
      r = recurse(S, cptr, k);
      S.depth--;
      if (r < 0) { best = -1; break; }
    }
    bool report = (acc->target == TARGET_MAXIMAL) ? (r < acc->supp)
                : (acc->target == TARGET_CLOSED)  ? (r < c->supp) : true;
    g->reported = report;
    g->best = report ? std::max(r, c->supp) : r;
    best = std::max(best, g->best);
  }
  tv_free(child);
  return best;
}

/* Hands the admitted sets to the reporter: 0, or -1. */
int report_sets(AccretionMiner *acc, const Grown *g)
{
  ItemSetReporter *rep = acc->report;
  for ( ; g; g = g->next) {
    if (!g->reported) continue;
    if (sig_aborted()) return -1;
    const int *key = static_cast<const int*>(st_key(g));
    for (int i = 1; i <= key[0]; i++)
      if (isr_add(rep, key[i], g->supp) < 0) return -1;
    int r = isr_reportv(rep, g->pmin);
    isr_remove(rep, key[0]);
    if (r < 0) return -1;
  }
  return 0;
}

}  // namespace

extern "C" {

AccretionMiner *accret_create(int target, int zmin, int zmax, int stat,
                              int mode, double smin, double smax, double maxp)
{
  AccretionMiner *acc = (AccretionMiner*)tv_calloc(1, sizeof(AccretionMiner));
  if (!acc) return nullptr;
  acc->target   = (target & TARGET_MAXIMAL) ? TARGET_MAXIMAL : (target & TARGET_CLOSED);
  acc->smin     = smin;
  acc->smax     = smax;
  acc->supp     = 1;
  acc->zmin     = zmin;
  acc->zmax     = zmax;
  acc->onesided = (stat & ACC_ONESIDED) != 0;
  stat &= ~ACC_ONESIDED;
  acc->stat     = (stat < RE_FNCNT) ? stat : RE_NONE;
  acc->test     = re_function(acc->stat);
  acc->maxp     = (maxp > 0) ? maxp / 100 : 0.01;
  acc->mode     = mode;
  acc->maxext   = 2;
  return acc;
}

void accret_delete(AccretionMiner *acc, int deldata)
{
  if (!acc) return;
  if (deldata) {
    if (acc->report) isr_delete(acc->report, 0);
    if (acc->bag)    tbg_delete(acc->bag, 1);
  }
  tv_free(acc);
}

int accret_data(AccretionMiner *acc, TransactionBag *bag, int sort)
{
  acc->bag   = bag;
  acc->total = tbg_wgt(bag);
  acc->supp  = tarvo::mining::min_support(acc->smin, acc->total);
  return tarvo::mining::prepare_bag(bag, acc->supp, sort);
}

int accret_report(AccretionMiner *acc, ItemSetReporter *report)
{
  acc->report = report;
  isr_setsupp(report, acc->supp, tarvo::mining::max_support(acc->smax, acc->total));
  isr_setsize(report, acc->zmin, acc->zmax);
  int max = (acc->mode & ACC_PREFMT) ? ib_maxfrq(tbg_base(acc->bag)) : -1;
  if (isr_prefmt(report, acc->supp, max) != 0) return -1;
  if (isr_settarg(report, TARGET_FREQUENT, 0, -1) != 0) return -1;
  return 0;
}

int accret_mine(AccretionMiner *acc, int maxext)
{
  acc->maxext = (maxext > 0) ? maxext : 1;
  TransactionBag  *bag = acc->bag;
  ItemSetReporter *rep = acc->report;
  if (acc->total < acc->supp) return 0;   /* nothing can be frequent */
  int k = tbg_itemcnt(bag), T = tbg_cnt(bag);
  if (k <= 0) return (isr_reportv(rep, 1.0) < 0) ? -1 : 0;
  const int *cnts = tbg_icnts(bag, 0);
  if (!cnts) return -1;
  size_t total = 0;
  for (int i = 0; i < k; i++) total += (size_t)cnts[i] + 1;
  /* per transaction: weight, mark; per item: support, path, key */
  int *work = (int*)tv_calloc(2 * (size_t)T + 3 * (size_t)k + 2, sizeof(int));
  Cand *recs = (Cand*)tv_malloc((size_t)k * (sizeof(Cand) + sizeof(Cand*))
                                + total * sizeof(int));
  SymbolTable *seen = st_create(0, 0, set_hash, set_cmp, nullptr, nullptr);
  int r = -1;
  if (work && recs && seen) {
    Cand **cands = reinterpret_cast<Cand**>(recs + k);
    int *lists = reinterpret_cast<int*>(cands + k);
    int *isupp = work + 2 * (size_t)T;
    Search S{acc, work, work + T, isupp, INT_MAX, acc->maxext,
             isupp + k, 0, isupp + 2 * (size_t)k, seen, nullptr, nullptr};
    S.last = &S.first;
    S.limit = acc->zmax;                 /* judge sets of size zmax by */
    if ((acc->target != TARGET_FREQUENT) && (acc->zmax < INT_MAX))
      S.limit = acc->zmax + 1;           /* their extensions */
    tarvo::mining::fill_item_lists(bag, cnts, recs, lists, work);
    int m = 0;
    for (int i = 0; i < k; i++) {
      recs[i].pval = 0;                  /* (all single items alike) */
      isupp[i] = recs[i].supp;
      if (recs[i].supp >= acc->supp) cands[m++] = recs + i;
    }
    r = (m > 0) ? recurse(S, cands, m) : 0;
    if (r >= 0) {
      int best = r;
      r = report_sets(acc, S.first);
      bool empty = (acc->target == TARGET_MAXIMAL) ? (best < acc->supp)
                 : (acc->target == TARGET_CLOSED)  ? (best < acc->total) : true;
      if ((r >= 0) && empty && (isr_reportv(rep, 1.0) < 0)) r = -1;
    }
  }
  if (seen) st_delete(seen);
  tv_free(recs);
  tv_free(work);
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

/* carpenter.cpp: the Carpenter miner (create, data, report, mine, delete)
   and its two variants, the table of cumulative item counts and the
   transaction identifier lists. */
#include <climits>
#include <cstdint>
#include <cstring>

#include "mining/carpenter.h"
#include "mining/deepcall.h"
#include "mining/growbuf.h"
#include "mining/maxsets.h"
#include "mining/support.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using tarvo::support::abs_min;

/* an item of the current set in the identifier-list variant */
struct Entry {
  int item;                             /* item code */
  int rem;                              /* weight of its rows left */
  int cur;                              /* cursor into the list array */
};

/* the work area of one mining run */
struct Work {
  int  k;                               /* number of items */
  int  n;                               /* number of rows */
  int *wgts;                            /* row weights */
  int *table;                           /* n rows of k cumulative counts */
  int *tids;                            /* identifier lists, -1 ended */
  tarvo::GrowBuf<int>   items;          /* table variant: item sets */
  tarvo::GrowBuf<Entry> ents;           /* list variant: entries */
};

struct Run {
  CarpenterMiner *c;
  Work *w;
  RepositoryTree *repo;
  int supp, zmin, mode;
  int *buf;                             /* item codes of an intersection */
};

void free_work(CarpenterMiner *c)
{
  Work *w = (Work*)c->work;
  if (!w) return;
  tv_free(w->wgts); tv_free(w->table); tv_free(w->tids);
  tv_free(w->items.base); tv_free(w->ents.base);
  tv_free(w);
  tv_free(c->buf);
  c->work = nullptr; c->wgts = nullptr; c->buf = nullptr;
}

int bound(int b, int s) { return (b < s) ? s - b - 1 : 0; }

int length(const Transaction *t)
{
  int m = 0;
  for (const int *p = ta_items(t); *p != TA_END; p++) m++;
  return m;
}

/* The rows (the transactions with items and positive weight) and their
   weights; whether all weights are 1.  -1 when memory runs out. */
int rows(CarpenterMiner *c, Work *w)
{
  TransactionBag *bag = c->bag;
  int cnt = tbg_cnt(bag);
  w->wgts = (int*)tv_malloc(((size_t)cnt + 1) * sizeof(int));
  if (!w->wgts) return -1;
  c->wgts = w->wgts;
  int unit = 1;
  w->n = 0;
  for (int i = 0; i < cnt; i++) {
    const Transaction *t = tbg_tract(bag, i);
    if ((ta_wgt(t) <= 0) || (length(t) == 0)) continue;
    w->wgts[w->n++] = ta_wgt(t);
    if (ta_wgt(t) != 1) unit = 0;
  }
  return unit;
}

/* the row'th kept transaction is the next one with items and weight */
template <class F>
void each_row(TransactionBag *bag, F f)
{
  int row = 0;
  for (int i = 0; i < tbg_cnt(bag); i++) {
    const Transaction *t = tbg_tract(bag, i);
    if ((ta_wgt(t) <= 0) || (length(t) == 0)) continue;
    f(row++, t);
  }
}

/*----------------------------------------------------------------------------
  Table variant
----------------------------------------------------------------------------*/
/* The current set P (h items in path order at offset p of the stack), the
   rows 0 .. a-1 still available and the support b of P in the rows taken;
   returns the support of P in the rows examined, or -1.  Unit weights
   (W false) allow stopping at the rows that cannot lift an item to the
   support any more. */
template <bool W>
int rec_tab(Run &r, size_t p, int h, int a, int b)
{
  if (sig_aborted()) return -1;
  Work *w = r.w;
  int s = r.supp, f = bound(b, s);
  if (!w->items.ensure(p + 2 * (size_t)h)) return -1;
  size_t q = p + (size_t)h;
  for (int i = a - 1; i >= (W ? 0 : f); i--) {
    int wt = W ? w->wgts[i] : 1;
    const int *row = w->table + (size_t)i * (size_t)w->k;
    const int *P = w->items.base + p;
    int *Q = w->items.base + q;
    int m = 0;
    for (int x = 0; x < h; x++)
      if (row[P[x]] > f) Q[m++] = P[x];
    if ((m == 0) || (m < r.zmin)) continue;
    if (m == 1) {
      if (rpt_add(r.repo, Q, 1, b + row[Q[0]]) < 0) return -1;
      continue;
    }
    if ((r.mode & CARP_PERFECT) && (m == h)) {
      b += wt; f = bound(b, s);         /* the row counts for P */
      continue;
    }
    if ((r.mode & CARP_COLLATE) && rpt_super(r.repo, Q, m, s)) continue;
    int k = rpt_add(r.repo, Q, m, b + wt);
    if (k < 0) return -1;
    if (k == 0) continue;               /* reached before, not less often */
    int v = rec_tab<W>(r, q, m, i, b + wt);
    if (v < 0) return -1;
    if ((v > b + wt) && (rpt_add(r.repo, w->items.base + q, m, v) < 0)) return -1;
  }
  return b;
}

/*----------------------------------------------------------------------------
  Identifier-list variant
----------------------------------------------------------------------------*/
/* As rec_tab with entries (item, remaining weight, cursor) instead of item
   codes: an item of P is in row i when its cursor points at i.  It stays
   in the intersection when its weight in the rows up to i (the remaining
   weight before the row is taken off) exceeds the bound, as in the
   table. */
template <bool W>
int rec_tid(Run &r, size_t p, int h, int a, int b)
{
  if (sig_aborted()) return -1;
  Work *w = r.w;
  int s = r.supp, f = bound(b, s);
  if (!w->ents.ensure(p + 2 * (size_t)h)) return -1;
  size_t q = p + (size_t)h;
  const int *tids = w->tids;
  for (;;) {
    Entry *P = w->ents.base + p, *Q = w->ents.base + q;
    int i = -1;                         /* the next row with an item of P */
    for (int x = 0; x < h; x++)
      if (tids[P[x].cur] > i) i = tids[P[x].cur];
    if ((i < 0) || (i >= a) || (!W && (i < f))) break;
    int wt = W ? w->wgts[i] : 1;
    int m = 0;
    for (int x = 0; x < h; x++) {
      Entry &e = P[x];
      if (tids[e.cur] != i) continue;
      e.cur++; e.rem -= wt;
      if (e.rem + wt > f) Q[m++] = e;
    }
    if ((m == 0) || (m < r.zmin)) continue;
    if (m == 1) {
      if (rpt_add(r.repo, &Q[0].item, 1, b + Q[0].rem + wt) < 0) return -1;
      continue;
    }
    if ((r.mode & CARP_PERFECT) && (m == h)) {
      b += wt; f = bound(b, s);
      continue;
    }
    for (int x = 0; x < m; x++) r.buf[x] = Q[x].item;
    if ((r.mode & CARP_COLLATE) && rpt_super(r.repo, r.buf, m, s)) continue;
    int k = rpt_add(r.repo, r.buf, m, b + wt);
    if (k < 0) return -1;
    if (k == 0) continue;
    int v = rec_tid<W>(r, q, m, i, b + wt);
    if (v < 0) return -1;
    if (v > b + wt) {
      Q = w->ents.base + q;
      for (int x = 0; x < m; x++) r.buf[x] = Q[x].item;
      if (rpt_add(r.repo, r.buf, m, v) < 0) return -1;
    }
  }
  return b;
}

/* Shared start of the variants: the early exits, the empty set, the rows.
   Returns 1 to go on (*unit: all weights 1), 0 when nothing is to be
   mined, -1 when memory runs out. */
int start(CarpenterMiner *c, int *unit)
{
  TransactionBag *bag = c->bag;
  if ((tbg_wgt(bag) < c->supp) || (tbg_max(bag) < c->zmin)) return 0;
  if (!c->repo || (rpt_add(c->repo, nullptr, 0, tbg_wgt(bag)) < 0)) return -1;
  Work *w = (Work*)tv_calloc(1, sizeof(Work));
  if (!w) return -1;
  c->work = w;
  w->k = tbg_itemcnt(bag);
  c->buf = (int*)tv_malloc(((size_t)w->k + 1) * sizeof(int));
  if (!c->buf) return -1;
  *unit = rows(c, w);
  if (*unit < 0) return -1;
  return (w->k > 0) ? 1 : 0;
}

/* the full item set is stored with the support the recursion found */
int finish(CarpenterMiner *c, int v)
{
  Work *w = (Work*)c->work;
  if (v < 0) return -1;
  if (v == 0) return 0;
  for (int j = 0; j < w->k; j++) c->buf[j] = w->k - 1 - j;
  return (rpt_add(c->repo, c->buf, w->k, v) < 0) ? -1 : 0;
}

/* the identifier-list variant over the rows of the work area */
int run_tid(CarpenterMiner *c, int unit)
{
  Work *w = (Work*)c->work;
  int k = w->k, n = w->n;
  /* list offsets by item: counts, then starts; each list ends with -1 */
  int64_t total = k;
  each_row(c->bag, [&](int, const Transaction *t) { total += length(t); });
  if ((uint64_t)total > SIZE_MAX / 2 / sizeof(int)) return -1;
  w->tids = (int*)tv_malloc((size_t)total * sizeof(int));
  int *pos = (int*)tv_calloc((size_t)k + 1, sizeof(int));
  if (!w->ents.ensure((size_t)k) || !w->tids || !pos) { tv_free(pos); return -1; }
  Entry *P = w->ents.base;              /* the start set, descending codes */
  for (int j = 0; j < k; j++) P[k - 1 - j] = {j, 0, 0};
  each_row(c->bag, [&](int i, const Transaction *t) {
    for (const int *p = ta_items(t); *p != TA_END; p++) {
      pos[*p + 1]++; P[k - 1 - *p].rem += w->wgts[i];
    }
  });
  for (int j = 0; j < k; j++) pos[j + 1] += pos[j] + 1;   /* + the end mark */
  for (int j = 0; j < k; j++) P[k - 1 - j].cur = pos[j];
  int *fill = pos;                      /* next free slot of each list */
  int row = n;                          /* the last row first: lists descend */
  for (int i = tbg_cnt(c->bag); --i >= 0; ) {
    const Transaction *t = tbg_tract(c->bag, i);
    if ((ta_wgt(t) <= 0) || (length(t) == 0)) continue;
    row--;
    for (const int *p = ta_items(t); *p != TA_END; p++) w->tids[fill[*p]++] = row;
  }
  for (int j = 0; j < k; j++) w->tids[fill[j]] = -1;
  tv_free(pos);
  Run run{c, w, c->repo, c->supp, c->zmin, c->mode, c->buf};
  int v = unit ? rec_tid<false>(run, 0, k, n, 0) : rec_tid<true>(run, 0, k, n, 0);
  return finish(c, v);
}

/* the table variant; a table too large to address takes the lists */
int run_tab(CarpenterMiner *c, int unit)
{
  Work *w = (Work*)c->work;
  int k = w->k, n = w->n;
  uint64_t cells = (uint64_t)k * (uint64_t)n;
  if (cells > SIZE_MAX / 2 / sizeof(int)) return run_tid(c, unit);
  w->table = (int*)tv_calloc(cells ? (size_t)cells : 1, sizeof(int));
  int *cum = (int*)tv_calloc((size_t)k, sizeof(int));
  if (!w->table || !cum) { tv_free(cum); return -1; }
  each_row(c->bag, [&](int i, const Transaction *t) {
    int *row = w->table + (size_t)i * (size_t)k;
    for (const int *p = ta_items(t); *p != TA_END; p++)
      row[*p] = (cum[*p] += w->wgts[i]);
  });
  tv_free(cum);
  if (!w->items.ensure((size_t)k)) return -1;
  for (int j = 0; j < k; j++) w->items.base[j] = k - 1 - j;
  Run run{c, w, c->repo, c->supp, c->zmin, c->mode, c->buf};
  int v = unit ? rec_tab<false>(run, 0, k, n, 0) : rec_tab<true>(run, 0, k, n, 0);
  return finish(c, v);
}

/* the repository's walk that offers the candidates for maximality */
int offer(void *repo, int bound, ItemSetReporter *rep)
{ return rpt_report((RepositoryTree*)repo, 1, bound, rep); }

int variant(void *p)
{
  CarpenterMiner *c = (CarpenterMiner*)p;
  return (c->variant == CARP_TIDLIST) ? carp_tid(c) : carp_tab(c);
}

}  // namespace

extern "C" {

CarpenterMiner *carp_create(int target, int zmin, int zmax, int eval,
                            int variant, int mode, double smin, double smax,
                            double thresh)
{
  CarpenterMiner *c = (CarpenterMiner*)tv_calloc(1, sizeof(CarpenterMiner));
  if (!c) return nullptr;
  c->target  = (target & TARGET_MAXIMAL) ? TARGET_MAXIMAL : TARGET_CLOSED;
  c->smin    = smin;
  c->smax    = smax;
  c->supp    = 1;
  c->zmin    = zmin;
  c->zmax    = zmax;
  c->eval    = eval;
  c->thresh  = thresh / 100;
  c->variant = ((variant < CARP_AUTO) || (variant > CARP_TIDLIST)) ? CARP_AUTO : variant;
  /* A frequent superset in the repository says that an intersection is not
     maximal, but nothing about whether it is closed: for closed sets the
     skip would lose sets. */
  if (c->target != TARGET_MAXIMAL) mode &= ~CARP_COLLATE;
  c->mode    = (mode & CARP_COLLATE) ? (mode | CARP_PERFECT) : mode;
  return c;
}

void carp_delete(CarpenterMiner *c, int deldata)
{
  if (!c) return;
  free_work(c);
  if (c->repo) rpt_delete(c->repo, 1);
  if (deldata) {
    if (c->report) isr_delete(c->report, 0);
    if (c->bag)    tbg_delete(c->bag, 1);
  }
  tv_free(c);
}

int carp_data(CarpenterMiner *c, TransactionBag *bag, int sort)
{
  c->bag  = bag;
  c->supp = abs_min(c->smin, tbg_wgt(bag));
  if (c->variant == CARP_AUTO)          /* 64 bits: the product must not wrap */
    c->variant = ((int64_t)tbg_itemcnt(bag) * (int64_t)tbg_cnt(bag) > CARP_TABMAX)
               ? CARP_TIDLIST : CARP_TABLE;
  int n = tbg_recode(bag, c->supp, -1, -1, -sort);
  if (n < 0)  return -1;
  if (n == 0) return -15;
  tbg_filter(bag, c->zmin, nullptr, 0);
  tbg_itsort(bag, -1, 0);
  tbg_sortsz(bag, -1, 0);
  if (c->mode & CARP_REDUCE) tbg_reduce(bag, 0);
  return 0;
}

int carp_report(CarpenterMiner *c, ItemSetReporter *report)
{
  c->report = report;
  return tarvo::support::setup_reporter(report, c->bag, c->target,
           c->supp, c->smax, c->zmin, c->zmax, c->eval, c->thresh,
           (c->mode & CARP_PREFMT) != 0);
}

int carp_tab(CarpenterMiner *c)
{
  int unit, r = start(c, &unit);
  return (r <= 0) ? r : run_tab(c, unit);
}

int carp_tid(CarpenterMiner *c)
{
  int unit, r = start(c, &unit);
  return (r <= 0) ? r : run_tid(c, unit);
}

int carp_mine(CarpenterMiner *c)
{
  TransactionBag *bag = c->bag;
  if (c->repo) { rpt_delete(c->repo, 1); c->repo = nullptr; }
  c->repo = rpt_create(nullptr, tbg_itemcnt(bag), -1);
  /* one recursion level per transaction taken (and, with CARP_PERFECT, per
     item dropped): on a stack of that depth */
  int r = c->repo ? tarvo::deep_call(variant, c, (size_t)tbg_cnt(bag) + 2, 256) : -1;
  free_work(c);
  if ((r >= 0) && (c->target == TARGET_MAXIMAL)) {
    if (c->mode & CARP_MAXONLY) rpt_prune(c->repo, c->supp);
    r = tarvo::maxsets::report(c->bag, c->supp, c->report, offer, c->repo);
  }
  else if (r >= 0) r = rpt_report(c->repo, 0, c->supp, c->report);
  if (!(c->mode & CARP_KEEP) && c->repo) { rpt_delete(c->repo, 1); c->repo = nullptr; }
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

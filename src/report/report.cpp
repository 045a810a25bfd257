/* report.cpp: the core of the item set reporter: creation and
   configuration, the output mode, the invariants (isr_check), the current
   set with its perfect extensions, the filters, the expansion of perfect
   extensions and the output of single sets.  Rules and sets given as
   arrays are in report_rules.cpp, the text output in report_text.cpp. */
#include "report/report.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "report/report_int.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::report;

namespace {

constexpr size_t GENTAB_BUCKETS = 1048575;  /* initial buckets of the table */

/* --- generator table: keys are a count followed by that many items --- */

size_t set_hash(const void *key, int type)
{
  const int *s = static_cast<const int*>(key);
  size_t h = (size_t)(long)s[0];
  for (int i = 1; i <= s[0]; i++) h = h * 251 + (size_t)(long)s[i];
  return h;
}

int set_cmp(const void *a, const void *b, void *data)
{
  const int *x = static_cast<const int*>(a), *y = static_cast<const int*>(b);
  if (x[0] != y[0]) return 1;
  return memcmp(x + 1, y + 1, (size_t)x[0] * sizeof(int)) ? 1 : 0;
}

void sort_items(int *items, int n, int dir)
{
  if (dir < 0) std::sort(items, items + n, std::greater<int>());
  else         std::sort(items, items + n);
}

/* Whether the current set plus the item is a generator: every subset that
   drops one of the other items must be a known generator with a different
   (larger) support.  1: it is (and was inserted), 0: it is not, -1: the
   insertion failed. */
int gen_check(ItemSetReporter *rep, int item, int supp)
{
  int n = rep->cnt + 1;                 /* size of the candidate */
  int *c = rep->iset;                   /* candidate as count + items */
  c[0] = n;
  memcpy(c + 1, rep->items, (size_t)rep->cnt * sizeof(int));
  c[n] = item;
  if (rep->cnt > 0) {
    if (rep->mode & REPORT_SORT) sort_items(c + 1, n, rep->dir);
    /* Walk the subsets in place: while position j is the one left out,
       positions 1 .. j-1 hold c1 .. c(j-1) and j .. n-1 hold c(j+1) .. cn;
       so moving from j to j-1 stores the last left-out item at j - 1. */
    c[0] = n - 1;
    int out = c[n];                     /* the item left out */
    for (int j = n; j >= 1; j--) {
      if (j < n) { int t = c[j]; c[j] = out; out = t; }
      if (out == item) continue;        /* the current set itself */
      if ((rep->mode & REPORT_GENLOCAL) && (out == rep->items[0])) continue;
      const int *s = static_cast<const int*>(st_lookup(rep->gentab, c, 0));
      if (!s || *s == supp) return 0;
    }
    memmove(c + 2, c + 1, (size_t)(n - 1) * sizeof(int));
    c[1] = out; c[0] = n;               /* restore the candidate */
  }
  void *d = st_insert(rep->gentab, c, 0, (size_t)(n + 1) * sizeof(int),
                      sizeof(int));
  if (!d) return -1;
  if (d != ST_EXISTS) *static_cast<int*>(d) = supp;
  return 1;
}

/* --- the current set --- */

/* filter and generator check of an add: > 0 to go on */
inline int check_add(ItemSetReporter *rep, int item, int supp)
{
  if (rep->clomax) return cm_add(rep->clomax, item, supp);
  if (rep->gentab) return gen_check(rep, item, supp);
  return 1;
}

inline int register_pex(ItemSetReporter *rep, int item)
{
  if (rep->item_flags[item] & ISR_USED) return -1;
  rep->item_flags[item] |= ISR_USED;
  *--rep->pex_stack = item;
  rep->item_flags[rep->cnt]++;
  return 0;
}

/* Drop the whole current set and every perfect extension. */
void clear_set(ItemSetReporter *rep)
{
  if (rep->clomax) cm_remove(rep->clomax, rep->cnt);
  memset(rep->item_flags, 0, (size_t)(rep->capacity + 1) * sizeof(uint32_t));
  rep->pex_stack = rep->items;
  rep->cnt = 0;
  lower_prefix(rep);
}

/* --- counting and output --- */

/* Output of the current set: border, evaluation, counters, callback. */
void emit(ItemSetReporter *rep)
{
  int c = rep->cnt, s = rep->supps[c];
  if (c < rep->bdrcnt && s < rep->border[c]) return;
  if (rep->eval_callback) {
    double v = rep->eval_callback(rep, rep->evaldat);
    rep->eval = v;
    if (rep->evalthh > v * rep->evaldir) return;   /* NaN is never dropped */
  }
  count_sets(rep, c, s, 1);             /* a spectrum failure is noticed
                                           at the end of the report */
  if (rep->set_callback) rep->set_callback(rep, rep->repodat);
  if (has_file(rep)) write_set(rep);
}

/* Emit the current set extended by every subset of the n most recent
   perfect extensions, supersets before their subsets. */
void enumerate(ItemSetReporter *rep, int n)
{
  if (sig_aborted()) return;            /* 2^n sets: isr_report tells */
  /* at zmax no extension fits: looping over them anyway made a set with
     many perfect extensions cost their number squared */
  for (int k = n - 1; k >= 0 && rep->cnt < rep->zmax; k--) {
    rep->items[rep->cnt++] = rep->pex_stack[k];
    if (rep->cnt + k >= rep->zmin)
      enumerate(rep, k);
    rep->cnt--;
    lower_prefix(rep);
  }
  if (rep->cnt >= rep->zmin) emit(rep);
}

/* Count-only report of the current set with p perfect extensions: the
   subsets per size are binomial coefficients, nothing is enumerated. */
int count_only(ItemSetReporter *rep, int s, int p)
{
  int c = rep->cnt;
  if (rep->mode & REPORT_NO_EXPAND) {
    if (c + p > rep->zmax) return 0;
    return (count_sets(rep, c + p, s, 1) < 0) ? -1 : 0;
  }
  uint64_t total = 0;
  if (c >= rep->zmin) {
    rep->size_counts[c]++; total++;
    if (rep->psp && psp_incfrq(rep->psp, c, s, 1) < 0) return -1;
  }
  uint64_t m = 1;                       /* p over k */
  for (int k = 1; k <= p && c + k <= rep->zmax; k++) {
    m = (uint64_t)((unsigned __int128)m * (unsigned)(p - k + 1) / (unsigned)k);
    if (c + k < rep->zmin) continue;
    rep->size_counts[c + k] += m; total += m;
    if (rep->psp && psp_incfrq(rep->psp, c + k, s, m) < 0) return -1;
  }
  rep->report_count += total;
  return 0;
}

}  // namespace

/* --- output mode --- */

/* Recompute the output mode: 0 (full processing) when anything needs the
   single sets, else -1 (count only) without an output file, else 1 (fast
   text output) for the plain default line format. */
static int wanted_mode(const ItemSetReporter *rep)
{
  if (rep->border || rep->set_callback || rep->eval_callback || has_tidfile(rep))
    return 0;
  if (!has_file(rep))
    return -1;
  return (rep->zmin <= 1 && rep->zmax == INT_MAX && text_plain(&rep->text))
         ? 1 : 0;
}

void tarvo::report::update_mode(ItemSetReporter *rep)
{ rep->output_mode = wanted_mode(rep); }

/* --- invariants --- */

/* Item bases up to this size get the full scan of invariant 2 (every item
   flag); larger ones only the items in use, so that checked builds of the
   real-data tests stay fast. */
constexpr int FULL_SCAN = 64;

int isr_check(const ItemSetReporter *rep)
{
  int c = rep->cnt, p = (int)(rep->items - rep->pex_stack);
  if (c < 0 || p < 0 || c + p > rep->capacity) return 1;
  const uint32_t *flags = rep->item_flags;
  for (const int *i = rep->pex_stack; i < rep->items + c; i++)
    if (*i < 0 || *i >= rep->capacity || !(flags[*i] & ISR_USED)) return 2;
  if (rep->capacity <= FULL_SCAN) {     /* distinct, and no other item used */
    uint64_t listed = 0;
    for (const int *i = rep->pex_stack; i < rep->items + c; i++) {
      if (listed >> *i & 1) return 2;
      listed |= (uint64_t)1 << *i;
    }
    for (int i = 0; i < rep->capacity; i++)
      if (((flags[i] & ISR_USED) != 0) != (listed >> i & 1)) return 2;
    if (flags[rep->capacity] & ISR_USED) return 2;
  }
  long pex = 0;
  for (int k = 0; k <= c; k++) pex += flags[k] & ISR_PEXCNT;
  if (pex != p) return 3;
  for (int k = 0; k <= c; k++) if (rep->supps[k] < 0) return 4;
  if (rep->text.pfx < 0 || rep->text.pfx > c) return 5;
  if (rep->output_mode != wanted_mode(rep)) return 6;
  return 0;
}

void tarvo::report::check_failed(const ItemSetReporter *rep, int invariant)
{
  fprintf(stderr, "item set reporter: invariant %d violated (%d items, "
          "%d perfect extensions)\n", invariant, rep->cnt,
          (int)(rep->items - rep->pex_stack));
  abort();
}

/* --- creation and configuration --- */

ItemSetReporter* isr_createx(ItemBase *base, int max)
{
  int n   = ib_cnt(base);
  int cap = (max > n) ? max : n;
  ItemSetReporter *rep = static_cast<ItemSetReporter*>(
    tv_calloc(1, sizeof(ItemSetReporter)));
  if (!rep) return nullptr;
  /* one block for all per-level and per-item arrays, 8-byte types first */
  size_t z = (size_t)cap + 1;
  size_t bytes = z * sizeof(double)           /* wgts */
               + (size_t)(n + 1) * sizeof(double)  /* log_item_ratios */
               + z * sizeof(uint64_t)         /* size_counts */
               + z * sizeof(uint32_t)         /* item_flags */
               + z * sizeof(int)              /* supps */
               + z * sizeof(int)              /* iset */
               + (2 * z) * sizeof(int);       /* pex stack + items */
  char *blk = static_cast<char*>(tv_calloc(1, bytes));
  if (!blk) { tv_free(rep); return nullptr; }
  rep->wgts            = reinterpret_cast<double*>(blk);
  rep->log_item_ratios = rep->wgts + z;
  rep->size_counts     = reinterpret_cast<uint64_t*>(rep->log_item_ratios + n + 1);
  rep->item_flags      = reinterpret_cast<uint32_t*>(rep->size_counts + z);
  rep->supps           = reinterpret_cast<int*>(rep->item_flags + z);
  rep->iset            = rep->supps + z;
  rep->items           = rep->iset + z + z;   /* pex stack grows down */
  rep->pex_stack       = rep->items;
  rep->base     = base;
  rep->capacity = cap;
  rep->target   = TARGET_FREQUENT;
  rep->zmin     = 1;  rep->zmax = INT_MAX;
  rep->exploration_limit = INT_MAX;
  rep->smin     = 1;  rep->smax = INT_MAX;
  rep->superset_cutoff = INT_MAX;
  rep->dir      = 1;
  rep->evaldir  = 1;
  rep->output_mode = -1;
  int total = ib_wgt(base);
  rep->supps[0] = total;
  rep->wgts[0]  = total;
  double lt = (total > 0) ? log2((double)total) : 0.0;
  for (int i = 0; i < n; i++) {
    int f = ib_getfrq(base, i);
    rep->log_item_ratios[i] = (f > 0) ? log2((double)f) - lt : 0.0;
  }
  text_init(&rep->text);
  return rep;
}

int isr_delete(ItemSetReporter *rep, int delis)
{
  if (!rep) return 0;
  int r = isr_close(rep);
  int t = isr_tidclose(rep);
  if (!r) r = t;
  cm_delete(rep->clomax);
  if (rep->gentab) st_delete(rep->gentab);
  psp_delete(rep->psp);
  tv_free(rep->border);
  text_free(&rep->text);
  tv_free(rep->wgts);                   /* the block of all arrays */
  if (delis && rep->base) ib_delete(rep->base);
  tv_free(rep);
  return r;
}

int isr_settarg(ItemSetReporter *rep, int target, int mode, int dir)
{
  if      (target & TARGET_RULES)      target = TARGET_RULES;
  else if (target & TARGET_GENERATORS) target = TARGET_GENERATORS;
  else if (target & TARGET_MAXIMAL)    target = TARGET_MAXIMAL;
  else if (target & TARGET_CLOSED)     target = TARGET_CLOSED;
  else                                 target = TARGET_FREQUENT;
  if (target == TARGET_CLOSED || target == TARGET_MAXIMAL)
    mode |= REPORT_NO_EXPAND;
  rep->target = target;
  rep->mode   = mode;
  cm_delete(rep->clomax);  rep->clomax = nullptr;
  if (rep->gentab) { st_delete(rep->gentab); rep->gentab = nullptr; }
  rep->superset_cutoff = (target == TARGET_MAXIMAL) ? 0 : INT_MAX;
  rep->dir = (dir < 0) ? -1 : +1;
  int r = 0;
  if ((target & (TARGET_CLOSED | TARGET_MAXIMAL | TARGET_GENERATORS))
  &&  !(mode & REPORT_NO_FILTER)) {
    if (target == TARGET_GENERATORS) {
      rep->gentab = st_create(GENTAB_BUCKETS, 0, set_hash, set_cmp,
                              nullptr, nullptr);
      if (!rep->gentab) r = -1;
    }
    else if (!(rep->clomax = cm_create(dir, ib_cnt(rep->base))))
      r = -1;
  }
  update_mode(rep);
  return r;
}

void isr_setsupp(ItemSetReporter *rep, int smin, int smax)
{ rep->smin = smin; rep->smax = smax; }

void isr_setsize(ItemSetReporter *rep, int zmin, int zmax)
{ rep->zmin = zmin; rep->zmax = zmax; update_mode(rep); }

int isr_setbdr(ItemSetReporter *rep, int size, int supp)
{
  if (size < 0) return supp;            /* no such size */
  if (size >= rep->bdrsize) {
    int n = rep->bdrsize;
    n += (n <= 32) ? 32 : n / 2;
    if (n <= size) n = size + 1;
    int *b = static_cast<int*>(tv_realloc(rep->border, (size_t)n * sizeof(int)));
    if (!b) return -1;
    memset(b + rep->bdrsize, 0, (size_t)(n - rep->bdrsize) * sizeof(int));
    rep->border = b; rep->bdrsize = n;
  }
  if (size >= rep->bdrcnt) rep->bdrcnt = size + 1;
  rep->border[size] = supp;
  update_mode(rep);
  return supp;
}

void isr_clrbdr(ItemSetReporter *rep)
{
  tv_free(rep->border);
  rep->border = nullptr;
  rep->bdrcnt = rep->bdrsize = 0;
  update_mode(rep);
}

void isr_seteval(ItemSetReporter *rep, ISR_EVALFN *evalfn, void *data,
                 int dir, double thresh)
{
  rep->eval_callback = evalfn;
  rep->evaldat = data;
  rep->evaldir = (dir < 0) ? -1 : +1;
  rep->evalthh = rep->evaldir * thresh;
  update_mode(rep);
}

void isr_setrepo(ItemSetReporter *rep, ISR_REPOFN *repofn, void *data)
{ rep->set_callback = repofn; rep->repodat = data; update_mode(rep); }

void isr_setblock(ItemSetReporter *rep, ISR_BLOCKFN *blockfn, void *data)
{ rep->block_callback = blockfn; rep->blockdat = data; }

void isr_setrule(ItemSetReporter *rep, ISR_RULEFN *rulefn, void *data)
{ rep->rule_callback = rulefn; rep->ruledat = data; }

void isr_setjourn(ItemSetReporter *rep, ISR_JOURNFN *fn, void *data)
{ rep->journal = fn; rep->journdat = data; }

int isr_addpsp(ItemSetReporter *rep, PatternSpectrum *psp)
{
  if (rep->psp) return 1;
  if (!psp && !(psp = psp_create(rep->zmin, rep->zmax, rep->smin, rep->smax)))
    return -1;
  rep->psp = psp;
  return 0;
}

PatternSpectrum* isr_rempsp(ItemSetReporter *rep, int delpsp)
{
  PatternSpectrum *psp = rep->psp;
  rep->psp = nullptr;
  if (delpsp) { psp_delete(psp); return nullptr; }
  return psp;
}

int isr_setup(ItemSetReporter *rep)
{
  /* A closed or maximal set of size zmax can only be judged after its
     supersets were seen.  With the filter, seeing those of size zmax + 1
     is not enough: a branch refused by the filter (a recorded superset
     has the same support) is represented by a larger set, and when that
     set lies beyond zmax + 1 nothing shadows the subsets it would have
     shadowed.  So the search runs to full depth when the filter decides;
     without the filter the algorithm judges, and zmax + 1 suffices. */
  rep->exploration_limit = rep->zmax;
  if ((rep->target & (TARGET_CLOSED | TARGET_MAXIMAL)) && rep->zmax < INT_MAX)
    rep->exploration_limit = rep->clomax ? INT_MAX : rep->zmax + 1;
  clear_set(rep);
  /* a new run: the sets recorded by an earlier run on this reporter must
     not shadow the sets of this one */
  if (rep->clomax) cm_clear(rep->clomax);
  if (text_layout(rep) < 0) return -1;
  update_mode(rep);
  return 0;
}

void isr_setwgt0(ItemSetReporter *rep, double wgt)
{ rep->wgts[0] = wgt; }

/* --- the current set --- */

int isr_add(ItemSetReporter *rep, int item, int supp)
{
  int r = check_add(rep, item, supp);
  if (r <= 0) return r;
  push(rep, item, supp);
  check_set(rep);
  return 1;
}

int isr_addnc(ItemSetReporter *rep, int item, int supp)
{
  if (rep->clomax && cm_addnc(rep->clomax, item) < 0) return -1;
  push(rep, item, supp);
  check_set(rep);
  return 1;
}

int isr_addwgt(ItemSetReporter *rep, int item, int supp, double wgt)
{
  int r = check_add(rep, item, supp);
  if (r <= 0) return r;
  push(rep, item, supp);
  rep->wgts[rep->cnt] = wgt;
  check_set(rep);
  return 1;
}

int isr_addncw(ItemSetReporter *rep, int item, int supp, double wgt)
{
  if (rep->clomax && cm_addnc(rep->clomax, item) < 0) return -1;
  push(rep, item, supp);
  rep->wgts[rep->cnt] = wgt;
  check_set(rep);
  return 1;
}

int isr_addpex(ItemSetReporter *rep, int item)
{
  if (rep->target == TARGET_GENERATORS) return -1;
  int r = register_pex(rep, item);
  check_set(rep);
  return r;
}

void isr_addpexpk(ItemSetReporter *rep, int bits)
{
  if (rep->target == TARGET_GENERATORS) return;
  bits &= 0x7fffffff;
  for (int i = 0; bits; i++, bits >>= 1)
    if (bits & 1) register_pex(rep, i);
  check_set(rep);
}

void isr_remove(ItemSetReporter *rep, int n)
{
  if (n > rep->cnt) n = rep->cnt;
  if (n <= 0) return;
  if (rep->clomax) cm_remove(rep->clomax, n);
  uint32_t *flags = rep->item_flags;
  while (n-- > 0) {
    uint32_t k = flags[rep->cnt] & ISR_PEXCNT;
    flags[rep->cnt] &= ISR_USED;
    for (; k > 0; k--) flags[*rep->pex_stack++] &= ~ISR_USED;
    flags[rep->items[--rep->cnt]] &= ~ISR_USED;
  }
  lower_prefix(rep);
  check_set(rep);
}

static int report_current(ItemSetReporter *rep)
{
  int c = rep->cnt, s = rep->supps[c];
  int p = (int)(rep->items - rep->pex_stack);
  if (rep->clomax) {                    /* closed/maximal filter */
    int q = cm_supp(rep->clomax);
    /* At count 0 the filter knows the empty set with support 0, which
       makes the empty set non-maximal.  It is no superset of a non-empty
       full set, though: perfect extensions of the empty set alone form a
       maximal set when no real superset (support >= 1) was recorded. */
    int cut = rep->superset_cutoff;
    if (c == 0 && p > 0 && cut == 0) cut = 1;
    if (q >= s || q >= cut) return 0;
    const int *set = rep->items;
    if (p > 0) {                        /* the full set in filter order */
      memcpy(rep->iset, rep->pex_stack, (size_t)(c + p) * sizeof(int));
      sort_items(rep->iset, c + p, rep->dir);
      set = rep->iset;
    }
    if (cm_update(rep->clomax, set, c + p, s) < 0) return -1;
  }
  if (rep->journal) return rep->journal(rep, rep->journdat);
  if (s < rep->smin || s > rep->smax || c > rep->zmax || c + p < rep->zmin)
    return 0;
  if (rep->output_mode < 0) return count_only(rep, s, p);
  if (rep->output_mode > 0) {
    fast_report(rep, p);
    if (p > 0 && sig_aborted()) return -1;
  }
  else if (rep->mode & REPORT_NO_EXPAND) {   /* only the full set */
    if (c + p > rep->zmax) return 0;
    rep->supps[c + p] = s;
    rep->wgts [c + p] = rep->wgts[c];
    for (int i = p; --i >= 0; )         /* oldest extension first */
      rep->items[rep->cnt++] = rep->pex_stack[i];
    emit(rep);
    rep->cnt = c;
    lower_prefix(rep);
  }
  else if (rep->block_callback && !rep->border && !rep->eval_callback
           && !has_file(rep) && !has_tidfile(rep)) {
    if (count_only(rep, s, p) < 0) return -1;
    rep->block_callback(rep, rep->blockdat, p);
    if (p > 0 && sig_aborted()) return -1;
  }
  else {
    for (int k = 1; k <= p; k++) {
      rep->supps[c + k] = s;
      rep->wgts [c + k] = rep->wgts[c];
    }
    enumerate(rep, p);
    if (p > 0 && sig_aborted()) return -1;
  }
  return (rep->psp && psp_error(rep->psp)) ? -1 : 0;
}

int isr_report(ItemSetReporter *rep)
{
  int r = report_current(rep);
  check_set(rep);
  return r;
}

int isr_reportv(ItemSetReporter *rep, double val)
{
  rep->eval = val;
  return isr_report(rep);
}

int isr_reportx(ItemSetReporter *rep, const int *tids, int n)
{
  set_tids(rep, tids, nullptr, n);
  int r = isr_report(rep);
  set_tids(rep, nullptr, nullptr, 0);
  return r;
}

int isr_reporto(ItemSetReporter *rep, const int *occs, int n)
{
  set_tids(rep, nullptr, occs, n);
  int r = isr_report(rep);
  set_tids(rep, nullptr, nullptr, 0);
  return r;
}

void isr_reset(ItemSetReporter *rep)
{
  rep->report_count = 0;
  memset(rep->size_counts, 0, ((size_t)rep->capacity + 1) * sizeof(uint64_t));
  if (rep->psp) psp_clear(rep->psp);
}

void isr_prstats(ItemSetReporter *rep, FILE *out, int min)
{
  fprintf(out, "all: %zu\n", (size_t)rep->report_count);
  int max = rep->capacity;
  while (max >= 0 && rep->size_counts[max] == 0) max--;
  for (int z = (min > 0) ? min : 0; z <= max; z++)
    fprintf(out, "%3d: %zu\n", z, (size_t)rep->size_counts[z]);
}

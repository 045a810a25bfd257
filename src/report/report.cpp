/* report.cpp: the item set reporter: configuration, the current set with
   its perfect extensions, the filters, the expansion of perfect extensions
   and the output of single sets; rules, sets given as arrays, evaluation
   functions and information values. */
#include "report/report.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "report/report_int.h"
#include "util/alloc.h"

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

inline void push(ItemSetReporter *rep, int item, int supp)
{
  rep->item_flags[item] |= ISR_USED;
  rep->items[rep->cnt++] = item;
  rep->supps[rep->cnt] = supp;
  rep->item_flags[rep->cnt] &= ISR_USED;    /* no extensions at the level */
}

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
  rep->cnt = rep->pfx = 0;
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
  if (rep->file) write_set(rep);
}

/* Emit the current set extended by every subset of the n most recent
   perfect extensions, supersets before their subsets. */
void enumerate(ItemSetReporter *rep, int n)
{
  for (int k = n - 1; k >= 0; k--) {
    rep->items[rep->cnt++] = rep->pex_stack[k];
    if (rep->cnt + k >= rep->zmin && rep->cnt <= rep->zmax)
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

/* Apply the support and size limits of a set or rule of the given size. */
inline bool in_limits(const ItemSetReporter *rep, int size, int supp)
{
  return supp >= rep->smin && supp <= rep->smax
      && size >= rep->zmin && size <= rep->zmax && size <= rep->capacity;
}

void call_rule(ItemSetReporter *rep, int item, int body, int head, double eval)
{
  if (!rep->rule_callback) return;
  rep->eval = eval;
  rep->rule_callback(rep, rep->ruledat, item, body, head);
}

}  // namespace

/* --- output mode --- */

/* Recompute the output mode: 0 (full processing) when anything needs the
   single sets, else -1 (count only) without an output file, else 1 (fast
   text output) for the plain default line format. */
void tarvo::report::update_mode(ItemSetReporter *rep)
{
  if (rep->border || rep->set_callback || rep->eval_callback || rep->tidfile)
    rep->output_mode = 0;
  else if (!rep->file)
    rep->output_mode = -1;
  else
    rep->output_mode = (rep->zmin <= 1 && rep->zmax == INT_MAX
                        && (!strcmp(rep->info, " (%a)")
                         || !strcmp(rep->info, " (%d)"))
                        && !rep->hdr[0] && !strcmp(rep->sep, " ")) ? 1 : 0;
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
  rep->hdr = ""; rep->sep = " "; rep->imp = " <- ";
  rep->iwfmt = ":%w"; rep->info = " (%a)";
  rep->imin = 0; rep->imax = -1;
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
  tv_free(rep->fmts);
  tv_free(rep->ints);
  tv_free(const_cast<char**>(rep->inames));
  tv_free(rep->out);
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

void isr_setrule(ItemSetReporter *rep, ISR_RULEFN *rulefn, void *data)
{ rep->rule_callback = rulefn; rep->ruledat = data; }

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
  return 1;
}

int isr_addnc(ItemSetReporter *rep, int item, int supp)
{
  if (rep->clomax && cm_addnc(rep->clomax, item) < 0) return -1;
  push(rep, item, supp);
  return 1;
}

int isr_addwgt(ItemSetReporter *rep, int item, int supp, double wgt)
{
  int r = check_add(rep, item, supp);
  if (r <= 0) return r;
  push(rep, item, supp);
  rep->wgts[rep->cnt] = wgt;
  return 1;
}

int isr_addncw(ItemSetReporter *rep, int item, int supp, double wgt)
{
  if (rep->clomax && cm_addnc(rep->clomax, item) < 0) return -1;
  push(rep, item, supp);
  rep->wgts[rep->cnt] = wgt;
  return 1;
}

int isr_addpex(ItemSetReporter *rep, int item)
{
  if (rep->target == TARGET_GENERATORS) return -1;
  return register_pex(rep, item);
}

void isr_addpexpk(ItemSetReporter *rep, int bits)
{
  if (rep->target == TARGET_GENERATORS) return;
  bits &= 0x7fffffff;
  for (int i = 0; bits; i++, bits >>= 1)
    if (bits & 1) register_pex(rep, i);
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
}

int isr_report(ItemSetReporter *rep)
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
  if (s < rep->smin || s > rep->smax || c > rep->zmax || c + p < rep->zmin)
    return 0;
  if (rep->output_mode < 0) return count_only(rep, s, p);
  if (rep->output_mode > 0) fast_report(rep, p);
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
  else {
    for (int k = 1; k <= p; k++) {
      rep->supps[c + k] = s;
      rep->wgts [c + k] = rep->wgts[c];
    }
    enumerate(rep, p);
  }
  return (rep->psp && psp_error(rep->psp)) ? -1 : 0;
}

int isr_reportv(ItemSetReporter *rep, double val)
{
  rep->eval = val;
  return isr_report(rep);
}

int isr_reportx(ItemSetReporter *rep, const int *tids, int n)
{
  rep->tids = tids; rep->tidcnt = n;
  int r = isr_report(rep);
  rep->tids = nullptr; rep->tidcnt = 0;
  return r;
}

int isr_reporto(ItemSetReporter *rep, const int *occs, int n)
{
  rep->occs = occs; rep->tidcnt = n;
  int r = isr_report(rep);
  rep->occs = nullptr; rep->tidcnt = 0;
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

int isr_prefmt(ItemSetReporter *rep, int min, int max)
{
  tv_free(rep->ints);
  rep->ints = nullptr;
  rep->imin = 0; rep->imax = -1;
  if (max < 0) return 0;
  if (min < 0) min = 0;
  if (min > max) return 0;
  size_t n = (size_t)max - (size_t)min + 1, chars = 0;
  for (long long v = 1, d = 1; v <= max; v *= 10, d++) {
    long long lo = (v > min) ? v : min, hi = v * 10 - 1;
    if (hi > max) hi = max;
    if (lo <= hi) chars += (size_t)(hi - lo + 1) * (size_t)d;
  }
  if (min == 0) chars += 1;             /* the text "0" */
  int *ints = static_cast<int*>(tv_malloc((n + 1) * sizeof(int) + chars));
  if (!ints) return -1;
  char *text = reinterpret_cast<char*>(ints + n + 1);
  int off = 0;
  for (size_t i = 0; i < n; i++) {
    ints[i] = off;
    char dig[12]; int k = 0;
    for (unsigned v = (unsigned)min + (unsigned)i; ; v /= 10) {
      dig[k++] = (char)('0' + v % 10);
      if (v < 10) break;
    }
    while (k > 0) text[off++] = dig[--k];
  }
  ints[n] = off;
  rep->ints = ints;
  rep->imin = min; rep->imax = max;
  return 0;
}

/* --- rules and whole sets --- */

int isr_reprule(ItemSetReporter *rep, int item, int body, int head,
                double eval)
{
  int k = rep->cnt, s = rep->supps[k];
  if (!in_limits(rep, k, s)) return 0;
  if (count_sets(rep, k, s, 1) < 0) return -1;
  call_rule(rep, item, body, head, eval);
  if (rep->file) { rep->eval = eval; write_rule(rep, item, body, head); }
  return 0;
}

int isr_iset(ItemSetReporter *rep, const int *items, int n, int supp,
             double wgt, double eval)
{
  if (!in_limits(rep, n, supp)) return 0;
  if (rep->border && (n >= rep->bdrcnt || supp < rep->border[n])) return 0;
  if (count_sets(rep, n, supp, 1) < 0) return -1;
  if (rep->set_callback) {              /* put the set on the current set */
    isr_remove(rep, rep->cnt);
    for (int i = 0; i < n; i++) {
      push(rep, items[i], supp);
      rep->wgts[rep->cnt] = wgt;
    }
    rep->set_callback(rep, rep->repodat);
  }
  if (rep->file) write_iset(rep, items, n, nullptr, supp, wgt, eval);
  return 0;
}

int isr_isetx(ItemSetReporter *rep, const int *items, int n,
              const double *iwgts, int supp, double wgt, double eval)
{
  if (!in_limits(rep, n, supp)) return 0;
  if (rep->border && (n >= rep->bdrcnt || supp < rep->border[n])) return 0;
  if (count_sets(rep, n, supp, 1) < 0) return -1;
  if (rep->file) write_iset(rep, items, n, iwgts, supp, wgt, eval);
  return 0;
}

int isr_rule(ItemSetReporter *rep, const int *items, int n, int supp,
             int body, int head, double eval)
{
  if (n < 1 || !in_limits(rep, n, supp)) return 0;
  rep->size_counts[n]++;
  rep->report_count++;
  call_rule(rep, items[0], body, head, eval);
  if (rep->file) write_arule(rep, items, n, supp, body, head, eval);
  return 0;
}

int isr_sxrule(ItemSetReporter *rep, const int *items, int n, int item,
               int supp, int body, int head, double eval)
{
  if (!in_limits(rep, n + 1, supp)) return 0;
  if (count_sets(rep, n + 1, supp, 1) < 0) return -1;
  call_rule(rep, item, body, head, eval);
  if (rep->file) write_sxrule(rep, items, n, item, supp, body, head, eval);
  return 0;
}

int isr_seqrule(ItemSetReporter *rep, const int *items, int n, int supp,
                int body, int head, double eval)
{
  if (n < 1) return 0;
  const int *s = items ? items : rep->items;
  return isr_sxrule(rep, items, n - 1, s[n - 1], supp, body, head, eval);
}

int isr_extrule(ItemSetReporter *rep, const int *items, int n, int a, int b,
                int supp, int body, int suppa, int suppb, int heada,
                int headb)
{
  if (!in_limits(rep, n + 2, supp)) return 0;
  rep->size_counts[n + 2]++;
  rep->report_count++;
  if (rep->file)
    write_extrule(rep, items, n, a, b, supp, body, suppa, suppb, heada, headb);
  return 0;
}

/* --- evaluation functions --- */

double isr_logrto(ItemSetReporter *rep, void *data)
{
  int k = rep->cnt;
  if (k <= 1) return 0.0;
  int s = rep->supps[k], t = rep->supps[0];
  double r = (s > 0) ? log2((double)s / (double)t) : 0.0;
  for (int i = 0; i < k; i++) r -= rep->log_item_ratios[rep->items[i]];
  return r;
}

double isr_lrsize(ItemSetReporter *rep, void *data)
{ return isr_logrto(rep, data) / rep->cnt; }

double isr_sizewgt(ItemSetReporter *rep, void *data)
{ return rep->cnt * rep->wgts[rep->cnt]; }

double isr_wgtsize(ItemSetReporter *rep, void *data)
{ return (rep->cnt > 0) ? rep->wgts[rep->cnt] / rep->cnt : 0.0; }

double isr_wgtsupp(ItemSetReporter *rep, void *data)
{
  int s = rep->supps[rep->cnt];
  return (s > 0) ? rep->wgts[rep->cnt] / s : 0.0;
}

void isr_getinfo(ItemSetReporter *rep, const char *sel, double *vals)
{
  double s = rep->supps[rep->cnt];
  double N = (rep->supps[0] > 0) ? rep->supps[0] : 1.0;
  double w = rep->wgts[rep->cnt];
  double W = (rep->wgts[0] > 0) ? rep->wgts[0] : 1.0;
  double v = rep->eval;
  for (; *sel; sel++, vals++) {
    switch (*sel) {
      case 'a': case 'd': case 'n': *vals = s;               break;
      case 'Q': case 'q':           *vals = N;               break;
      case 's': case 'x':           *vals = s / N;           break;
      case 'S': case 'X':           *vals = 100.0 * s / N;   break;
      case 'w':                     *vals = w;               break;
      case 'W':                     *vals = 100.0 * w;       break;
      case 'r':                     *vals = w / W;           break;
      case 'R':                     *vals = 100.0 * w / W;   break;
      case 'z':                     *vals = 100.0 * N * w;   break;
      case 'e': case 'p':           *vals = v;               break;
      case 'E': case 'P':           *vals = 100.0 * v;       break;
      case 'i':                     *vals = rep->cnt;        break;
      default:                      *vals = 0.0;             break;
    }
  }
}

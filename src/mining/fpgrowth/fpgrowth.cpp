/* fpgrowth.cpp: the FP-growth miner object (create, data, report, mine,
   delete), the variant table and the start shared by all variants. */
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "mining/fpgrowth/fpgrowth.h"
#include "mining/fpgrowth/fpg_cmplx.h"
#include "mining/fpgrowth/fpg_par.h"
#include "mining/fpgrowth/fptree.h"
#include "mining/minerutil.h"
#include "util/arrays.h"
#include "util/alloc.h"
#include "util/forkjoin.h"

using namespace tarvo::mining;
using tarvo::fpg::sort_items;

namespace {

int measure(const FpGrowthMiner *fpg) { return fpg->eval & FPG_EVAL_MASK; }

/* whether the item set tree does the filtering and reporting */
bool tree_path(const FpGrowthMiner *fpg)
{ return (fpg->target == TARGET_RULES) || tree_measure(fpg->eval); }

/* Adds the item frequencies of the transactions a .. b-1 of a plain bag
   (a packed element counts for item 0) to f, with the transactions
   fetched a few ahead. */
void add_frqs(const TransactionBag *bag, int a, int b, int *f)
{
  constexpr int AHEAD = 8;
  for (int k = a; k < b; k++) {
    if (k + AHEAD < b) __builtin_prefetch(tbg_tract(bag, k + AHEAD));
    const Transaction *t = tbg_tract(bag, k);
    int w = ta_wgt(t);
    for (const int *s = ta_items(t); *s != TA_END; s++) f[(*s < 0) ? 0 : *s] += w;
  }
}

/* The item frequencies of a plain bag, on up to threads threads (each
   range of transactions into counters of its own, cleared by its thread,
   then added up); null when memory runs out. */
int *count_frqs(const TransactionBag *bag, int threads)
{
  constexpr int RANGE = 8192;           /* transactions worth a thread */
  size_t n = (size_t)tbg_itemcnt(bag) + 1;
  int cnt = tbg_cnt(bag);
  /* (and the counters of all ranges take no more room than the data) */
  int64_t most = tbg_extent(bag) / (int64_t)n;
  int nt = (int)std::clamp<int64_t>(std::min<int64_t>({ threads, cnt / RANGE, most }), 1, 64);
  int *f = (int*)tv_malloc((size_t)nt * n * sizeof(int));
  if (!f) return nullptr;
  tarvo::fork_join(nt, [&](int r) {
    int *g = f + (size_t)r * n;
    memset(g, 0, n * sizeof(int));
    add_frqs(bag, (int)((long long)cnt * r / nt), (int)((long long)cnt * (r + 1) / nt), g);
  });
  for (int r = 1; r < nt; r++)
    for (size_t i = 0; i < n; i++) f[i] += f[(size_t)r * n + i];
  if (nt > 1) {                         /* (keep only the sums) */
    int *s = (int*)tv_realloc(f, n * sizeof(int));
    if (s) f = s;
  }
  return f;
}

} // namespace

extern "C" {

FpgVariant *const fpgvars[4] = { fpg_simple, fpg_cmplx, fpg_single, fpg_topdn };

FpGrowthMiner *fpg_create(int target, double smin, double smax, double conf,
                          int zmin, int zmax, int eval, int agg,
                          double thresh, int variant, int mode)
{
  target = one_target(target);
  if (target != TARGET_RULES) conf = 100;
  if ((variant < FPG_SIMPLE) || (variant > FPG_AUTO))
    variant = FPG_SIMPLE;               /* keep the table index valid */
  if (variant == FPG_AUTO) variant = FPG_COMPLEX;
  if ((target == TARGET_GENERATORS) && (variant == FPG_TOPDOWN))
    variant = FPG_SINGLE;
  if ((target & (TARGET_CLOSED | TARGET_MAXIMAL)) && (variant == FPG_SINGLE))
    variant = FPG_SIMPLE;
  if (target == TARGET_GENERATORS) mode |= FPG_PERFECT;
  if ((target & (TARGET_CLOSED | TARGET_MAXIMAL)) || (variant != FPG_COMPLEX))
    mode &= ~FPG_REORDER;
  if ((target == TARGET_RULES) || tree_measure(eval) || (variant > FPG_SINGLE))
    mode &= ~FPG_FIM16;
  if (target != TARGET_MAXIMAL) mode &= ~FPG_TAIL;

  FpGrowthMiner *fpg = (FpGrowthMiner*)tv_calloc(1, sizeof(FpGrowthMiner));
  if (!fpg) return nullptr;
  fpg->target  = target;
  fpg->smin    = smin;
  fpg->smax    = smax;
  fpg->supp    = 1;
  fpg->body    = 1;
  fpg->conf    = conf / 100;
  fpg->zmin    = zmin;
  fpg->zmax    = zmax;
  fpg->eval    = eval;
  fpg->agg     = agg;
  fpg->thresh  = thresh / 100;
  fpg->variant = variant;
  fpg->mode    = mode;
  fpg->dir     = +1;
  return fpg;                           /* pointers are null (calloc) */
}

void fpg_delete(FpGrowthMiner *fpg, int deldata)
{
  if (!fpg) return;
  if (fpg->istree)  ist_delete(fpg->istree);
  if (fpg->machine) m16_delete(fpg->machine);
  tv_free(fpg->buf);
  tv_free(fpg->frqs);
  if (deldata) {
    if (fpg->report) isr_delete(fpg->report, 0);
    if (fpg->bag)    tbg_delete(fpg->bag, 1);
  }
  tv_free(fpg);
}

int fpg_data(FpGrowthMiner *fpg, TransactionBag *bag, int prep, int sort)
{
  fpg->bag  = bag;
  fpg->discard = (prep & FPG_DISCARD) != 0;
  fpg->flat    = (prep & FPG_FLAT) ? +1 : (prep & FPG_NOFLAT) ? -1 : 0;
  int wgt   = tbg_wgt(bag);
  fpg->body = abs_min(fpg->smin, wgt);
  fpg->supp = fpg->body;
  if ((fpg->target == TARGET_RULES) && !(fpg->mode & FPG_ORIGSUPP))
    fpg->supp = body_supp(fpg->body, fpg->conf);   /* bodies need at least 1 */
  int k = (fpg->variant == FPG_COMPLEX) ? 0 : (fpg->mode & FPG_FIM16);
  if (k > 16) k = 16;
  if ((prep & FPG_NOPACK) || (fpg->threads > 1)) k = 0;  /* the parallel
                                        miner's tree takes no packed items */

  if (!(prep & FPG_NORECODE)) {
    int dir = -sort;
    if (fpg->mode & FPG_REORDER) dir = (sort > 0) ? -1 : (sort < 0) ? +1 : 0;
    int n = tbg_recodex(bag, fpg->supp, -1, -1, dir, fpg->threads);
    if (n < 0)  return TV_NOMEM;
    if (n == 0) return TV_NOFREQ;
  }
  /* Transactions shorter than zmin hold no set that is reported, so they
     can go, except for generators: the generator check compares a set's
     support with the supports of its subsets, which these transactions
     contribute to.  The item set tree needs the full supports as well. */
  if (!(prep & FPG_NOFILTER) && !tree_path(fpg)
  &&  (fpg->target != TARGET_GENERATORS))
    tbg_filter(bag, fpg->zmin, nullptr, 0);
  tv_free(fpg->frqs);
  fpg->frqs = nullptr;
  /* closed sets on dense data of few items: the simple variant decides
     them itself (fpg_simple.cpp), on one thread and a tree without packed
     items; with several threads too, since there it is faster than the
     parallel branch-local search and needs a fraction of its memory (with
     threads judged here, before the parallel preparation, so that sparse
     data are not sorted on the calling thread) */
  auto decidable = [&] {
    return (fpg->target == TARGET_CLOSED) && (fpg->variant == FPG_SIMPLE)
        && (fpg->mode & FPG_PERFECT) && !(prep & (FPG_CMFILTER | FPG_FLAT))
        && !tree_path(fpg) && !tbg_packed(bag)
        && (tbg_itemcnt(bag) <= FPG_DECIDE_MAX) && !tarvo::fpg::sparse_bag(bag);
  };
  bool early = (fpg->threads > 1) && decidable();
  /* the parallel search of closed and maximal sets builds its trees from
     the transactions of each branch: their order does not matter, and
     it sorts their items on its threads */
  bool par = (fpg->threads > 1) && (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL))
          && !tree_path(fpg) && !early;
  bool order = !(prep & FPG_NOSORT) && !par;
  /* (small data are sorted here: the parallel run prepares them on the
     calling thread, and one pass with a bit per code beats sorting each
     mapped transaction there) */
  fpg->unsorted = !(prep & FPG_NOSORT) && par && !tarvo::fpg::par_alone(bag);
  if (!(prep & FPG_NOSORT) && !fpg->unsorted) sort_items(bag);
  /* After sorting, the transactions are read in an order unrelated to
     where they lie: the variants' counts (which the merging of equal
     transactions drops from the bag) are taken here, with the
     transactions fetched ahead, and kept. */
  if (order) {
    tbg_sort(bag, +1, 0);
    if (!(prep & FPG_NOREDUCE)) tbg_reduce(bag, 0);
  }
  fpg->decide = early || ((fpg->threads <= 1) && decidable());
  if (fpg->decide) k = 0;
  if (k > 0) tbg_pack(bag, k);
  if ((order || par) && !(tbg_mode(bag) & IB_WEIGHTS)
  &&  !(fpg->frqs = count_frqs(bag, par ? fpg->threads : 1))) return TV_NOMEM;
  return 0;
}

int fpg_report(FpGrowthMiner *fpg, ItemSetReporter *report)
{
  fpg->report = report;
  int mrep = ((fpg->target == TARGET_GENERATORS) && (fpg->mode & FPG_REORDER))
           ? REPORT_SORT : 0;
  /* (closed sets that the simple variant decides need no filter, and
     the search then goes only as deep as the sizes need) */
  if (tree_path(fpg) || fpg->decide) mrep |= REPORT_NO_FILTER;
  int smax = abs_max(fpg->smax, tbg_wgt(fpg->bag));
  isr_setsupp(report, fpg->supp, smax);
  isr_setsize(report, fpg->zmin, fpg->zmax);
  if (measure(fpg) == FPG_LOGRATIO)
    isr_seteval(report, isr_logrto, nullptr, +1, fpg->thresh);
  int max = (fpg->mode & FPG_PREFMT) ? ib_maxfrq(tbg_base(fpg->bag)) : -1;
  if (isr_prefmt(report, fpg->supp, max) != 0) return -1;
  if (isr_settarg(report, fpg->target, mrep, -1) != 0) return -1;
  return 0;
}

int fpg_mine(FpGrowthMiner *fpg, int prune, int order)
{
  if (!tree_path(fpg)) {
    /* (closed sets decided on one thread stay there: the reporter was
       set up without a filter for them) */
    bool par = (fpg->threads > 1) && !tbg_packed(fpg->bag) && !fpg->decide;
    if (fpg->unsorted && !par) { sort_items(fpg->bag); fpg->unsorted = 0; }
    int r = par ? tarvo::fpg::mine_par(fpg) : fpgvars[fpg->variant](fpg);
    return (r < 0) ? -1 : 0;
  }
  /* rules and tree measures: the FP-tree only fills an item set tree */
  TreeRun t = { fpg->bag, fpg->report, fpg->target, fpg->supp, fpg->body, fpg->conf,
                fpg->zmin, fpg->zmax, fpg->eval, fpg->agg, prune, fpg->thresh, order,
                [](void *f) { return fpg_tree((FpGrowthMiner*)f); }, fpg };
  return tree_mine(t, &fpg->istree);
}

} // extern "C"

/*----------------------------------------------------------------------------
  Shared start of the variants
----------------------------------------------------------------------------*/
namespace tarvo::fpg {

/* Sorts the items of transactions ascending.  With few item codes
   (dense data: long transactions over a small item base) a bit per code
   sorts a transaction in one pass over it and over the words its codes
   span, where a comparison sort took an eighth of a small run; a
   transaction with an item twice, weighted items and large item bases
   take the comparison sort. */
void sort_range(TransactionBag *bag, int a, int b)
{
  constexpr int WORDS = 16;             /* codes up to 1024 */
  if (tbg_itemcnt(bag) > 64 * WORDS) {
    for (int k = a; k < b; k++) {
      Transaction *t = tbg_tract(bag, k);
      int m = t->size;
      while ((m > 0) && (t->items[m - 1] == TA_END)) m--;
      int_qsort(t->items, (size_t)m, +1);
    }
    return;
  }
  uint64_t bits[WORDS] = {};
  for (int k = a; k < b; k++) {
    Transaction *t = tbg_tract(bag, k);
    int m = t->size;
    while ((m > 0) && (t->items[m - 1] == TA_END)) m--;
    int lo = WORDS, hi = -1;
    bool twice = false;
    for (int j = 0; j < m; j++) {
      int i = t->items[j], w = i >> 6;
      uint64_t b = (uint64_t)1 << (i & 63);
      twice |= (bits[w] & b) != 0;
      bits[w] |= b;
      lo = std::min(lo, w); hi = std::max(hi, w);
    }
    int d = 0;
    for (int w = lo; w <= hi; w++) {
      if (!twice)
        for (uint64_t b = bits[w]; b; b &= b - 1) t->items[d++] = (w << 6) + std::countr_zero(b);
      bits[w] = 0;
    }
    if (twice) int_qsort(t->items, (size_t)m, +1);
  }
}

void sort_items(TransactionBag *bag)
{
  if (tbg_mode(bag) & IB_WEIGHTS) tbg_itsort(bag, +1, 0);
  else sort_range(bag, 0, tbg_cnt(bag));
}

int begin(FpGrowthMiner *fpg, int words, int flags, int *res)
{
  TransactionBag  *bag = fpg->bag;
  ItemSetReporter *rep = fpg->report;
  bool quiet = (flags & SEL_NOPEX) != 0;
  int  wgt   = tbg_wgt(bag);
  *res = 0;
  if (wgt < fpg->supp) return 0;        /* nothing can be frequent */
  int n = tbg_itemcnt(bag);
  if (n <= 0) { if (!quiet) *res = isr_report(rep); return 0; }
  const int *frqs = bag_frqs(fpg);
  if (!frqs) { *res = -1; return 0; }
  fpg->buf = (int*)tv_malloc((size_t)words * (size_t)n * sizeof(int));
  if (!fpg->buf) { *res = -1; return 0; }
  fpg->map  = fpg->buf + n;             /* the regions of the WorkArea */
  fpg->cnts = (words > 2) ? fpg->buf + 2 * (size_t)n : nullptr;
  WorkArea w = work_area(fpg);
  int *items = w.items, *map = w.map;
  int pex = (!quiet && (fpg->mode & FPG_PERFECT)) ? wgt : INT_MAX;
  int h = 0, i = 0;
  if (flags & SEL_PACKED) { map[0] = 0; items[h++] = 0; i = 1; }
  for ( ; i < n; i++) {
    int f = frqs[i];
    if      (f < fpg->supp) map[i] = -1;
    else if (f < pex)     { map[i] = h; items[h++] = i; }
    else                  { map[i] = -1; isr_addpex(rep, i); }
  }
  if (h > 0) return h;
  if (!quiet) *res = isr_report(rep);
  finish(fpg);
  return 0;
}

void finish(FpGrowthMiner *fpg)
{
  tv_free(fpg->buf);
  fpg->buf = fpg->map = fpg->cnts = nullptr;
}

int map_tract(const int *map, const Transaction *t, int *dst)
{
  int n = 0;
  for (const int *s = ta_items(t); *s != TA_END; s++) {
    int i = *s;
    if (i < 0)                 dst[n++] = i;   /* packed element */
    else if ((i = map[i]) >= 0) dst[n++] = i;
  }
  return n;
}

} // namespace tarvo::fpg

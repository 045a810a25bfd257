/* eclat.cpp: the Eclat miner object (create, data, report, mine, delete),
   the variant table and the start shared by the list variants. */
#include <climits>
#include <cmath>

#include "mining/eclat/eclat.h"
#include "mining/eclat/ecl_int.h"
#include "mining/minerutil.h"
#include "util/alloc.h"

using namespace tarvo::mining;

namespace {

int measure(const EclatMiner *ecl) { return ecl->eval & ECL_EVAL_MASK; }
bool tree_path(const EclatMiner *ecl)
{ return (ecl->target == TARGET_RULES) || tree_measure(ecl->eval); }

constexpr int CHECKS = ECL_HORZ | ECL_VERT;
/* Density bounds of the automatic choice (see choose).  Above DENSE the
   bit vectors need at most 10 bits per item occurrence, less than the
   lists of the other variants.  Down to SPARSE they still won against
   occurrence deliver (T10I4D100K at 0.5 %, density 0.018, but not at
   0.1 %, 0.013; retail at 1 %, 0.15, but not at 0.1 %, 0.005); there they
   may need more memory than lists and are taken only while their vectors
   stay below BITMEM bytes. */
constexpr double DENSE = 0.1, SPARSE = 0.015;
constexpr double BITMEM = 64.0 * 1024 * 1024;

bool uses_machine(int variant)
{ return (variant == ECL_LISTS) || (variant == ECL_BITS) || (variant == ECL_RANGES)
      || (variant == ECL_OCCDLV); }

/* The mode bits that make sense for a variant and a target.  The automatic
   choice keeps the machine's bits (every variant it chooses has the
   machine) but no checks; eclat_data normalises again for the variant it
   chooses, so that variant runs with exactly the bits it would get when
   asked for by its number. */
int norm_mode(int target, int variant, int mode, int eval)
{
  bool clomax = (target & (TARGET_CLOSED | TARGET_MAXIMAL)) != 0;
  if (clomax) {
    mode &= ~ECL_REORDER;
    if (variant == ECL_OCCDLV) { mode &= ~ECL_FIM16; mode |= CHECKS; }
  }
  else
    mode &= ~CHECKS;                    /* the checks judge closed/maximal only */
  /* the item set tree judges closedness on the rule path; its folding of
     equal transactions needs the lexicographic order the checks replace */
  if ((target == TARGET_RULES) || tree_measure(eval)) mode &= ~CHECKS;
  if ((variant == ECL_SIMPLE) || (variant == ECL_RANGES))
    mode &= ~(ECL_REORDER | CHECKS);
  else if ((variant != ECL_LISTS) && (variant != ECL_BITS) && (variant != ECL_OCCDLV))
    mode &= ~CHECKS;
  /* the machine serves the transaction-list, bit vector, range and
     occurrence-deliver variants */
  if ((!uses_machine(variant) && (variant != ECL_AUTO))
  ||  (target == TARGET_RULES) || tree_measure(eval) || (mode & CHECKS))
    mode &= ~ECL_FIM16;
  if (target != TARGET_MAXIMAL) mode &= ~ECL_TAIL;
  return mode;
}

/* The automatic choice by the density of the data: the summed transaction
   sizes over (frequent items x total weight), 0 when nothing is frequent.
   Dense data gets the bit vectors, sparse data occurrence deliver (for
   closed/maximal sets with its own checks).  The table and simple
   variants, whose occurrence table has items x transactions ints, are
   never chosen; the bit vectors, items x transactions bits, only where
   they are no larger than the lists (DENSE) or small anyway (BITMEM). */
int choose(const EclatMiner *ecl, int wgt)
{
  if (tree_path(ecl) || (ecl->target == TARGET_GENERATORS)) return ECL_OCCDLV;
  TransactionBag *bag = ecl->bag;
  double m = ib_frqcnt(tbg_base(bag), ecl->supp);
  double d = ((m > 0) && (wgt > 0)) ? (double)tbg_extent(bag) / (m * (double)wgt) : 0;
  double bytes = m * std::ceil(tbg_cnt(bag) / 64.0) * 8;
  return ((d > DENSE) || ((d > SPARSE) && (bytes <= BITMEM))) ? ECL_BITS : ECL_OCCDLV;
}

/* The mode bits the chosen variant runs with: the bit vectors judge closed
   sets themselves (faster than the machine with the reporter's filter) and
   mine maximal sets without the machine (tail pruning then cuts whole
   branches the machine would enumerate). */
int chosen_mode(int target, int variant, int mode)
{
  if (variant != ECL_BITS) return mode;
  if (target == TARGET_CLOSED)  mode |= ECL_VERT;
  if (target == TARGET_MAXIMAL) mode &= ~ECL_FIM16;
  return mode;
}

} // namespace

extern "C" {

EclatVariant *const eclatvars[8] = {
  eclat_base, eclat_tid, eclat_bit, eclat_tab,
  eclat_simp, eclat_trg, eclat_ocd, eclat_diff };

EclatMiner *eclat_create(int target, double smin, double smax, double conf,
                         int zmin, int zmax, int eval, int agg,
                         double thresh, int variant, int mode)
{
  target = one_target(target);
  if (target != TARGET_RULES) conf = 100;
  if ((variant < ECL_BASIC) || (variant > ECL_AUTO))
    variant = ECL_BASIC;                /* keep the table index valid */
  if (target == TARGET_GENERATORS) {
    if (variant == ECL_SIMPLE) variant = ECL_TABLE;
    mode |= ECL_PERFECT;
  }
  mode = norm_mode(target, variant, mode, eval);

  EclatMiner *ecl = (EclatMiner*)tv_calloc(1, sizeof(EclatMiner));
  if (!ecl) return nullptr;
  ecl->target  = target;
  ecl->smin    = smin;
  ecl->smax    = smax;
  ecl->supp    = 1;
  ecl->body    = 1;
  ecl->conf    = conf / 100;
  ecl->zmin    = zmin;
  ecl->zmax    = zmax;
  ecl->eval    = eval;
  ecl->agg     = agg;
  ecl->thresh  = thresh / 100;
  ecl->variant = variant;
  ecl->mode    = mode;
  ecl->dir     = +1;
  return ecl;                           /* pointers are null (calloc) */
}

void eclat_delete(EclatMiner *ecl, int deldata)
{
  if (!ecl) return;
  if (ecl->istree)  ist_delete(ecl->istree);
  if (ecl->machine) m16_delete(ecl->machine);
  if (deldata) {
    if (ecl->report) isr_delete(ecl->report, 0);
    if (ecl->bag)    tbg_delete(ecl->bag, 1);
  }
  tv_free(ecl);
}

int eclat_data(EclatMiner *ecl, TransactionBag *bag, int prep, int sort)
{
  ecl->bag  = bag;
  int wgt   = tbg_wgt(bag);
  ecl->body = abs_min(ecl->smin, wgt);
  ecl->supp = ecl->body;
  if ((ecl->target == TARGET_RULES) && !(ecl->mode & ECL_ORIGSUPP))
    ecl->supp = body_supp(ecl->body, ecl->conf);
  if (ecl->variant == ECL_AUTO) {
    ecl->variant = choose(ecl, wgt);
    ecl->mode = norm_mode(ecl->target, ecl->variant,
                          chosen_mode(ecl->target, ecl->variant, ecl->mode), ecl->eval);
  }
  int k = ecl->mode & ECL_FIM16;
  if (k > 16) k = 16;
  if ((prep & ECL_NOPACK)
  ||  ((ecl->variant == ECL_OCCDLV) && (ecl->mode & ECL_REORDER))) k = 0;
  int s = (tree_path(ecl) || (ecl->variant == ECL_RANGES)
       ||  (ecl->variant == ECL_OCCDLV)) ? +1 : -1;

  if (!(prep & ECL_NORECODE)) {
    int dir = -sort;
    if (ecl->mode & ECL_REORDER) dir = (sort > 0) ? -1 : (sort < 0) ? +1 : 0;
    int n = tbg_recodex(bag, ecl->supp, -1, -1, dir, ecl->threads);
    if (n < 0)  return -1;
    if (n == 0) return TV_NOFREQ;
  }
  /* generators keep the short transactions: their weight counts in the
     supports of the subsets the generator check compares with */
  if (!(prep & ECL_NOFILTER) && !tree_path(ecl)
  &&  (ecl->target != TARGET_GENERATORS))
    tbg_filter(bag, ecl->zmin, nullptr, 0);
  if (prep & ECL_NOSORT) {
    if (ecl->mode & CHECKS) { tbg_bitmark(bag); return 0; }
    if ((ecl->variant != ECL_BITS) && (k > 0)) tbg_pack(bag, k);
    return 0;
  }
  /* bit vectors need neither sorted items nor sorted transactions (the rule
     path folds equal transactions and needs them sorted) */
  if ((ecl->variant == ECL_BITS) && !tree_path(ecl)) return 0;
  if (ecl->mode & CHECKS) {
    bool reduce = !(prep & ECL_NOREDUCE);
    if (tarvo::ecl::prep_checks(bag, s, reduce, ecl->threads)) return 0;
    tbg_itsort(bag, s, 0);              /* (weighted, or no memory) */
    tbg_bitmark(bag);
    tbg_sortsz(bag, -1, 0);
    if (reduce) tbg_reduce(bag, 0);
    return 0;
  }
  tbg_itsort(bag, s, 0);
  if ((ecl->variant == ECL_RANGES) && (k > 0)) {
    tbg_pack(bag, k);                   /* the packed masks compared first */
    tbg_sort(bag, +1, 0x20);
    if (!(prep & ECL_NOREDUCE)) tbg_reduce(bag, 0);
    return 0;
  }
  tbg_sort(bag, s, 0);
  if (!(prep & ECL_NOREDUCE)) tbg_reduce(bag, 0);
  if (k > 0) tbg_pack(bag, k);
  return 0;
}

int eclat_report(EclatMiner *ecl, ItemSetReporter *report)
{
  ecl->report = report;
  int mrep = ((ecl->target == TARGET_GENERATORS) && (ecl->mode & ECL_REORDER))
           ? REPORT_SORT : 0;
  if (tree_path(ecl) || (ecl->mode & CHECKS)) mrep |= REPORT_NO_FILTER;
  int smax = abs_max(ecl->smax, tbg_wgt(ecl->bag));
  isr_setsupp(report, ecl->supp, smax);
  isr_setsize(report, ecl->zmin, ecl->zmax);
  if (measure(ecl) == ECL_LOGRATIO)
    isr_seteval(report, isr_logrto, nullptr, +1, ecl->thresh);
  int max = (ecl->mode & ECL_PREFMT) ? ib_maxfrq(tbg_base(ecl->bag)) : -1;
  if (isr_prefmt(report, ecl->supp, max) != 0) return -1;
  if (isr_settarg(report, ecl->target, mrep, -1) != 0) return -1;
  return 0;
}

int eclat_mine(EclatMiner *ecl, int prune, int order)
{
  if (!tree_path(ecl)) {
    if ((ecl->threads > 1) && tarvo::ecl::par_able(ecl))
      return (tarvo::ecl::mine_par(ecl) < 0) ? -1 : 0;
    return (tarvo::ecl::run_variant(ecl) < 0) ? -1 : 0;
  }
  TreeRun t = { ecl->bag, ecl->report, ecl->target, ecl->supp, ecl->body, ecl->conf,
                ecl->zmin, ecl->zmax, ecl->eval, ecl->agg, prune, ecl->thresh, order,
                [](void *e) { return eclat_tree((EclatMiner*)e); }, ecl };
  return tree_mine(t, &ecl->istree);
}

} // extern "C"

/*----------------------------------------------------------------------------
  Shared start of the variants
----------------------------------------------------------------------------*/
namespace tarvo::ecl {

int start(EclatMiner *ecl, int *res)
{
  ecl->dir = (ecl->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  *res = 0;
  if (tbg_wgt(ecl->bag) < ecl->supp) return 0;   /* nothing is frequent */
  int n = tbg_itemcnt(ecl->bag);
  if (n <= 0) *res = isr_report(ecl->report);
  return (n > 0) ? n : 0;
}

bool counted(const Transaction *t) { return ta_wgt(t) > 0; }

int occurrences(EclatMiner *ecl, int n, int *cnts, bool packed)
{
  TransactionBag *bag = ecl->bag;
  for (int i = 0; i < n; i++) cnts[i] = 0;
  int total = 0;
  for (int t = tbg_cnt(bag); --t >= 0; ) {
    const Transaction *x = tbg_tract(bag, t);
    if (!counted(x)) continue;
    for (const int *s = ta_items(x); *s != TA_END; s++) {
      int i = *s;
      if (i < 0) { if (packed) { cnts[0]++; total++; } }
      else { cnts[i]++; total++; }
    }
  }
  return total;
}

int **tid_fill(EclatMiner *ecl, int n, const int *cnts, int *data, int **lists,
               bool packed)
{
  TransactionBag *bag = ecl->bag;
  int **fill = lists + n;
  int *p = data;
  for (int i = 0; i < n; i++) {
    lists[i] = p; p[0] = i; p[1] = 0;
    fill[i] = p + 2;
    p += cnts[i] + 3;
  }
  if (packed) lists[0][0] = INT_MIN;
  for (int t = tbg_cnt(bag); --t >= 0; ) {
    const Transaction *x = tbg_tract(bag, t);
    int w = ta_wgt(x);
    ecl->wgts[t] = (w > 0) ? w : 0;
    if (w <= 0) continue;               /* counts for nothing */
    for (const int *s = ta_items(x); *s != TA_END; s++) {
      int i = *s;
      if (i < 0) {                      /* packed element */
        if (!packed) continue;
        ecl->masks[t] = (unsigned short)(i & 0xffff);
        lists[0][0] |= i & 0xffff;
        i = 0;
      }
      *fill[i]++ = t; lists[i][1] += w;
    }
  }
  for (int i = 0; i < n; i++) *fill[i] = -1;
  return fill;
}

int select(EclatMiner *ecl, int **lists, int n, int from, int *fmax)
{
  ItemSetReporter *rep = ecl->report;
  int pex = (ecl->mode & ECL_PERFECT) ? tbg_wgt(ecl->bag) : INT_MAX;
  int k = 0, f = 0;
  for (int i = 0; i < from; i++) lists[k++] = lists[i];
  for (int i = from; i < n; i++) {
    int *l = lists[i], s = l[1];
    if      (s < ecl->supp) continue;
    else if (s >= pex) isr_addpex(rep, l[0]);
    else { lists[k++] = l; if (s > f) f = s; }
  }
  if (fmax) *fmax = f;
  return k;
}

int tail_prune(EclatMiner *ecl, int *const *lists, int k)
{
  int n = 0, *items = ecl->buf;
  for (int j = k; --j >= 0; ) {
    int item = lists[j][0];
    if (item >= 0) { items[n++] = item; continue; }
    for (int b = 16; --b >= 0; )          /* the packed list: its bits */
      if (item & (1 << b)) items[n++] = b;
  }
  return cm_tail(isr_clomax(ecl->report), items, n);
}

bool report_empty(const EclatMiner *ecl, int f)
{
  if (ecl->target == TARGET_CLOSED)  return f < tbg_wgt(ecl->bag);
  if (ecl->target == TARGET_MAXIMAL) return f < ecl->supp;
  return true;
}

int tid_len(const int *l)
{
  const int *p = l + 2;
  while (*p >= 0) p++;
  return (int)(p - l - 2);
}

int cmp_supp(const void *a, const void *b, void *)
{
  int x = ((const int*)a)[1], y = ((const int*)b)[1];
  return (x > y) ? -1 : (x < y) ? +1 : 0;
}

int cmp_suppx(const void *a, const void *b, void *)
{
  bool pa = ((const int*)a)[0] < 0, pb = ((const int*)b)[0] < 0;
  if (pa != pb) return pa ? -1 : +1;
  return cmp_supp(a, b, nullptr);
}

} // namespace tarvo::ecl

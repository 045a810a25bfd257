/* apriori.cpp: the Apriori miner object (create, data, report, mine,
   delete): level-wise candidates in an item set tree, counting against the
   bag or a transaction tree, adaptive shrinking of the transactions. */
#include "mining/apriori.h"

#include <climits>
#include <ctime>

#include "mining/minerutil.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

using namespace tarvo::mining;

int measure(const AprioriMiner *apr) { return apr->eval & APR_EVAL_MASK; }

/* processor time in seconds */
double cpu_time() { return (double)std::clock() / CLOCKS_PER_SEC; }

/* Frees what apriori_mine built (unless it is to be kept). */
void clean_up(AprioriMiner *apr, bool keep)
{
  if (keep) return;
  tv_free(apr->flags);
  if (apr->tatree) tat_delete(apr->tatree, 0);
  if (apr->istree) ist_delete(apr->istree);
  apr->flags = nullptr; apr->tatree = nullptr; apr->istree = nullptr;
}

/* Shrinks the transactions to the flagged items and to those that have at
   least min of them (the candidates being counted next have min items);
   0, or -1 out of memory. */
int shrink(AprioriMiner *apr, int min)
{
  if (apr->tatree) return tat_filter(apr->tatree, min, apr->flags, 0);
  TransactionBag *bag = apr->bag;
  tbg_filter(bag, min, apr->flags, 0);
  tbg_sort(bag, +1, 0);
  tbg_reduce(bag, 0);
  return 0;
}

/* The level loop: candidates, shrinking, counting, until the size limit is
   reached, no candidate can be formed or the abort flag is raised;
   0, or -1 out of memory. */
int grow(AprioriMiner *apr, int limit, double x, double tfilter)
{
  ItemSetTree *ist = apr->istree;
  int h = ib_cnt(tbg_base(apr->bag));  /* items used at the last shrinking */
  double tcount = 0;                   /* duration of the last counting */
  while (ist_height(ist) < limit && !sig_aborted()) {
    int u = h;
    if (x != 0) {                        /* no larger set without more */
      u = ist_check(ist, apr->flags);    /* used items than its size */
      if (u <= ist_height(ist)) break;
    }
    if (apr->mode & APR_POST) ist_prune(ist);
    int r = ist_addlvl(ist);
    if (r < 0) return -1;
    if (r > 0) break;
    bool filter = (x < 0) ? (h * -x > u)
                : (x > 0) && (u < h) && (h * x * tcount > u * tfilter);
    if (filter) {
      double t = cpu_time();
      if (shrink(apr, ist_height(ist)) < 0) return -1;
      tfilter = cpu_time() - t;
      h = u;
      apr->filters++;
    }
    double t = cpu_time();
    if (apr->tatree) ist_countx(ist, apr->tatree);
    else             ist_countb(ist, apr->bag);
    ist_commit(ist);
    tcount = cpu_time() - t;
  }
  return 0;
}

}  // namespace

extern "C" {

AprioriMiner *apriori_create(int target, int zmin, int zmax, int eval, int agg,
                             int unused, double smin, double smax, double conf,
                             double thresh, int mode)
{
  (void)unused;
  target = one_target(target);
  if (target != TARGET_RULES) conf = 100;
  AprioriMiner *apr = (AprioriMiner*)tv_calloc(1, sizeof(AprioriMiner));
  if (!apr) return nullptr;
  apr->target = target;
  apr->smin   = smin;
  apr->smax   = smax;
  apr->supp   = 1;
  apr->body   = 1;
  apr->conf   = conf / 100;
  apr->zmin   = zmin;
  apr->zmax   = zmax;
  apr->eval   = eval;
  apr->agg    = agg;
  apr->thresh = thresh / 100;
  apr->mode   = mode;
  return apr;                            /* pointers are null (calloc) */
}

void apriori_delete(AprioriMiner *apr, int deldata)
{
  if (!apr) return;
  clean_up(apr, false);
  if (deldata) {
    if (apr->report) isr_delete(apr->report, 0);
    if (apr->bag)    tbg_delete(apr->bag, 1);
  }
  tv_free(apr);
}

int apriori_data(AprioriMiner *apr, TransactionBag *bag, int prep, int sort)
{
  apr->bag  = bag;
  apr->body = abs_min(apr->smin, tbg_wgt(bag));
  apr->supp = apr->body;
  if ((apr->target == TARGET_RULES) && !(apr->mode & APR_ORIGSUPP))
    apr->supp = body_supp(apr->body, apr->conf);
  if (!(prep & APR_NORECODE)) {
    int n = tbg_recode(bag, apr->supp, -1, -1, sort);
    if (n < 0)  return -1;
    if (n == 0) return -15;
  }
  /* Transactions shorter than zmin hold no reported set, but rules and
     tree measures need the supports of the shorter bodies, and the
     generator test compares a set with its subsets, which may be shorter
     than zmin: only the other targets may drop them. */
  if (!(prep & APR_NOFILTER) && (apr->target != TARGET_RULES)
  &&  (apr->target != TARGET_GENERATORS) && !tree_measure(measure(apr)))
    tbg_filter(bag, apr->zmin, nullptr, 0);
  if (!(prep & APR_NOSORT)) {
    tbg_itsort(bag, +1, 0);
    tbg_sort(bag, +1, 0);
    if (!(prep & APR_NOREDUCE)) tbg_reduce(bag, 0);
  }
  return 0;
}

int apriori_report(AprioriMiner *apr, ItemSetReporter *report)
{
  apr->report = report;
  int smax = abs_max(apr->smax, tbg_wgt(apr->bag));
  isr_setsupp(report, apr->supp, smax);
  isr_setsize(report, apr->zmin, apr->zmax);
  if (measure(apr) == APR_LOGRATIO)
    isr_seteval(report, isr_logrto, nullptr, +1, apr->thresh);
  int max = (apr->mode & APR_PREFMT) ? ib_maxfrq(tbg_base(apr->bag)) : -1;
  if (isr_prefmt(report, apr->supp, max) != 0) return -1;
  if (isr_settarg(report, apr->target, REPORT_NO_FILTER, -1) != 0) return -1;
  return 0;
}

int apriori_mine(AprioriMiner *apr, int prune, int order, double filter)
{
  TransactionBag *bag = apr->bag;
  int m = measure(apr);
  bool keep = (apr->mode & APR_NOCLEAN) != 0;
  clean_up(apr, false);                 /* (trees kept from an earlier run) */
  apr->filters = 0;
  double tfilter = 0;                   /* duration of the last shrinking */
  if (apr->mode & APR_TATREE) {          /* or of building the tree */
    double t = cpu_time();
    apr->tatree = tat_create(bag);
    if (!apr->tatree) return -1;
    tfilter = cpu_time() - t;
  }
  int mode = apr->mode;
  if ((order != 0) || tree_measure(m)
  ||  (apr->target & (TARGET_CLOSED | TARGET_MAXIMAL | TARGET_RULES)))
    mode &= ~APR_PERFECT;
  /* (the head-only appearance of items matters for rules only) */
  int imode = (mode & IST_PERFECT) | ((apr->target != TARGET_RULES) ? IST_NOHEAD : 0);
  apr->istree = ist_create(tbg_base(bag), imode, apr->supp, apr->body, apr->conf);
  apr->flags = (int*)tv_malloc(((size_t)ib_cnt(tbg_base(bag)) + 1) * sizeof(int));
  if (!apr->istree || !apr->flags) { clean_up(apr, false); return -1; }
  /* The closed and maximal marks of sets of size zmax need their one-item
     supersets; no set is longer than the longest transaction. */
  int limit = apr->zmax;
  if ((apr->target & (TARGET_CLOSED | TARGET_MAXIMAL)) && (limit < INT_MAX))
    limit += 1;
  if (limit > tbg_max(bag)) limit = tbg_max(bag);
  ist_setsize(apr->istree, apr->zmin, apr->zmax);
  if (m != APR_LOGRATIO)                /* (the log ratio is the reporter's) */
    ist_seteval(apr->istree, apr->eval, apr->agg, m ? prune : INT_MIN, apr->thresh);

  int r = grow(apr, limit, filter, tfilter);
  if (r == 0 && sig_aborted()) r = -1;
  tv_free(apr->flags); apr->flags = nullptr;
  if (apr->tatree && !keep) { tat_delete(apr->tatree, 0); apr->tatree = nullptr; }
  if (r == 0) {
    ItemSetTree *ist = apr->istree;
    if (prune != INT_MIN) ist_filter(ist, prune);
    if (apr->target & (TARGET_CLOSED | TARGET_MAXIMAL | TARGET_GENERATORS))
      ist_clomax(ist, apr->target | ((prune != INT_MIN) ? IST_EVAL : 0));
    ist_init(ist, order);
    if (ist_report(ist, apr->report, apr->target) < 0) r = -1;
  }
  clean_up(apr, keep && (r == 0));
  return r;
}

}  // extern "C"

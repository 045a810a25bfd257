/* ista.cpp: the IsTa miner (create, data, report, mine, delete) over the
   prefix tree or the pattern tree. */
#include <cstring>

#include "mining/deepcall.h"
#include "mining/ista.h"
#include "mining/maxsets.h"
#include "mining/support.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

/* the two trees behind one set of calls */
struct Tree {
  // At most one of pat and pxt is set, and a non-null pat decides each call below, so the miner
  // needs a tree before any of them runs.
  IstaMiner *m;
  int isect(const int *items, int n, int wgt, const int *frqs) const {
    return m->pat ? pat_isect(m->pat, items, n, wgt, m->supp, frqs)
                  : pxt_isect(m->pxt, items, n, wgt, m->supp, frqs);
  }
  int prunex(const int *frqs) const {
    return m->pat ? pat_prunex(m->pat, m->supp, frqs)
                  : pxt_prunex(m->pxt, m->supp, frqs);
  }
  void prune() const {
    if (m->pat) pat_prune(m->pat, m->supp); else pxt_prune(m->pxt, m->supp);
  }
  int report(int mode) const {
    return m->pat ? pat_report(m->pat, mode, m->supp, m->report)
                  : pxt_report(m->pxt, mode, m->supp, m->report);
  }
  /* the walk that offers the candidates for maximality */
  static int offer(void *miner, int, ItemSetReporter *) { return Tree{(IstaMiner*)miner}.report(1); }
};

// Clearing both pointers makes a second call harmless: ista_mine drops the trees of an earlier
// run, and ista_delete calls this again after mining.
void drop_trees(IstaMiner *m)
{
  if (m->pxt) pxt_delete(m->pxt, 1);
  if (m->pat) pat_delete(m->pat);
  m->pxt = nullptr; m->pat = nullptr;
}

int length(const Transaction *t)
{
  int m = 0;
  for (const int *p = ta_items(t); *p != TA_END; p++) m++;
  return m;
}

/* feeds every transaction to the tree: 0, or -1 */
int intersect(void *p)
{
  IstaMiner *m = (IstaMiner*)p;
  TransactionBag *bag = m->bag;
  Tree tree{m};
  int s = m->supp, low = 0;
  for (int i = tbg_cnt(bag); --i >= 0; ) {
    if (sig_aborted()) return -1;
    const Transaction *t = tbg_tract(bag, i);
    int w = ta_wgt(t);
    if (w <= 0) continue;               /* contains no set with support */
    int n = length(t);
    // The tree must see the frequencies before this transaction's weight is taken off: here they
    // still cover transactions 0 to i, after the loop below only 0 to i-1.
    if (tree.isect(ta_items(t), n, w, m->frqs) < 0) return -1;
    for (const int *p = ta_items(t); *p != TA_END; p++) {
      int before = m->frqs[*p];
      m->frqs[*p] -= w;
      // Counts an item only when it crosses the threshold: with s = 4 and w = 2, a fall from 5 to
      // 3 counts, a later one from 3 to 1 does not.
      if ((before >= s) && (m->frqs[*p] < s)) low++;
    }
    // With 40 transactions this can hold at i = 31 and i = 15 only, so none follows the last
    // transaction. A transaction skipped for its weight also skips this test, and low carries over
    // to the next chance.
    if ((m->mode & ISTA_PRUNE) && (s >= 4) && (low > 0) && ((i & 15) == 15)) {
      if (tree.prunex(m->frqs) < 0) return -1;
      low = 0;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

IstaMiner *ista_create(int target, int zmin, int zmax, int eval, int variant,
                       int mode, double smin, double smax, double thresh)
{
  IstaMiner *m = (IstaMiner*)tv_calloc(1, sizeof(IstaMiner));
  if (!m) return nullptr;
  m->target  = (target & TARGET_MAXIMAL) ? TARGET_MAXIMAL : TARGET_CLOSED;
  m->smin    = smin;
  m->smax    = smax;
  m->supp    = 1;
  m->zmin    = zmin;
  m->zmax    = zmax;
  m->eval    = eval;
  // The threshold comes in as a percentage: 25 is stored as 0.25.
  m->thresh  = thresh / 100;
  m->variant = variant;
  m->mode    = mode;
  return m;
}

void ista_delete(IstaMiner *m, int deldata)
{
  if (!m) return;
  drop_trees(m);
  tv_free(m->frqs);
  if (deldata) {
    if (m->report) isr_delete(m->report, 0);
    if (m->bag)    tbg_delete(m->bag, 1);
  }
  tv_free(m);
}

int ista_data(IstaMiner *m, TransactionBag *bag, int sort)
{
  // Stored before anything can fail, so ista_delete can free the bag even after a negative result.
  m->bag  = bag;
  m->supp = tarvo::support::abs_min(m->smin, tbg_wgt(bag));
  // ISTA_AUTO and unknown values become the prefix tree here.
  if (m->variant != ISTA_PATTERN) m->variant = ISTA_PREFIX;
  int n = tbg_recode(bag, m->supp, -1, -1, -sort);
  if (n < 0)  return -1;
  if (n == 0) return -15;
  tbg_filter(bag, m->zmin, nullptr, 0);
  tbg_itsort(bag, -1, 0);
  tbg_sortsz(bag, -1, 0);
  tbg_reduce(bag, 0);
  return 0;
}

int ista_report(IstaMiner *m, ItemSetReporter *report)
{
  m->report = report;
  return tarvo::support::setup_reporter(report, m->bag, m->target,
           m->supp, m->smax, m->zmin, m->zmax, m->eval, m->thresh,
           (m->mode & ISTA_PREFMT) != 0);
}

int ista_mine(IstaMiner *m)
{
  TransactionBag *bag = m->bag;
  int k = tbg_itemcnt(bag);
  drop_trees(m);
  tv_free(m->frqs);
  m->frqs = nullptr;
  const int *f = tbg_ifrqs(bag, 0);
  // A private copy, since intersect counts it down. If f is null, m->frqs stays null, so the one
  // check below covers both failures; the extra int keeps the size above zero when k is 0.
  if (f) m->frqs = (int*)tv_malloc(((size_t)k + 1) * sizeof(int));
  if (!m->frqs) return -1;
  memcpy(m->frqs, f, (size_t)k * sizeof(int));
  if (m->variant == ISTA_PATTERN) m->pat = pat_create(k, -1);
  else                            m->pxt = pxt_create(k, -1, nullptr);
  /* the tree walks of the intersection and the projection recurse once
     per item of the longest path: on a stack of that depth */
  int r = (m->pat || m->pxt) ? tarvo::deep_call(intersect, m, (size_t)tbg_max(bag) + 2, 256) : -1;
  tv_free(m->frqs);
  m->frqs = nullptr;
  Tree tree{m};
  if ((r >= 0) && (m->target == TARGET_MAXIMAL)) {
    // Must come before the leaves are offered as candidates, which happens through Tree::offer.
    if ((m->mode & ISTA_MAXONLY) && (m->mode & ISTA_PRUNE)) tree.prune();
    r = tarvo::maxsets::report(bag, m->supp, m->report, Tree::offer, m);
  }
  else if (r >= 0) r = tree.report(0);
  // A failed run drops its tree even with ISTA_KEEP, so a kept tree is always from a completed
  // run.
  if ((r < 0) || !(m->mode & ISTA_KEEP)) drop_trees(m);
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

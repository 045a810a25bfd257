/* fpg_single.cpp: the single-tree FP-growth variant (frequent item sets and
   generators).  No conditional tree is built: the conditional database of a
   header is formed inside the one tree by re-linking the nodes of the
   headers below it (relink), so the recursion allocates nothing.  Headers
   are processed upward and a recursion only rewrites headers below the
   current one, so the headers still to come stay intact. */
#include <climits>

#include "mining/fpgrowth/fptree.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace {

/* Mines the headers below n of the tree; the last reporter result, -1 on
   failure or abort. */
int rec_single(FpGrowthMiner *fpg, FpTree *tree, int n)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = fpg->report;
  SixteenItemsMachine *fim = tree->fim;
  FpHeader *hdrs = tree->hdrs;
  int first = fim ? 1 : 0, r = 0;
  for (int i = first; i < n; i++) {
    FpHeader *h = &hdrs[i];
    if (h->supp < fpg->supp) continue;
    r = isr_add(rep, h->item, h->supp);
    if (r < 0) break;
    if (r == 0) continue;
    if (!node_at(tree->pool, h->list)->succ)
      add_path_pex(rep, tree, h->list);
    else if ((i > 0) && (isr_cnt(rep) < isr_xlim(rep))) {
      relink(tree, i, fim);
      int pex = (fpg->mode & FPG_PERFECT) ? h->supp : INT_MAX;
      bool any = false;
      for (int j = first; j < i; j++) {
        if (hdrs[j].supp >= pex) { hdrs[j].supp = 0; isr_addpex(rep, hdrs[j].item); }
        else if (hdrs[j].supp >= fpg->supp) any = true;
      }
      if (fim && ((r = m16_mine(fim)) < 0)) break;
      if (any && ((r = rec_single(fpg, tree, i)) < 0)) break;
    }
    r = isr_report(rep);
    if (r < 0) break;
    isr_remove(rep, 1);
  }
  return r;
}

/* the packed items of the whole database first, then all headers */
int mine_single(FpGrowthMiner *fpg, FpTree *tree)
{
  if (sig_aborted()) return -1;
  if (tree->fim && (m16_mine(tree->fim) < 0)) return -1;
  return rec_single(fpg, tree, tree->cnt);
}

} // namespace

extern "C" int fpg_single(FpGrowthMiner *fpg)
{ return run_tree(fpg, 2, +1, mine_single); }

/* fpg_tree.cpp: the rule path of FP-growth.  For association rules and
   evaluation measures computed by the item set tree, the FP-tree does not
   report: it fills the miner's ItemSetTree with the supports of all frequent
   sets (every frequent item is kept, perfect extensions included), re-linking
   conditional databases inside one tree as the single variant does, and the
   item set tree filters and reports. */
#include "mining/fpgrowth/fptree.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace {

/* Sets the supports of the extensions of the item set tree's current node
   from the headers below n; 0, or -1 on failure or abort. */
int rec_tree(FpGrowthMiner *fpg, FpTree *tree, int n)
{
  if (sig_aborted()) return -1;
  ItemSetTree *ist = fpg->istree;
  if (ist_depth(ist) >= ist_zmax(ist)) return 0;
  if (ist_addchn(ist) != 0) return -1;
  FpHeader *hdrs = tree->hdrs;
  for (int i = 1; i < n; i++) {
    if (hdrs[i].supp < fpg->supp) continue;
    if (ist_down(ist, hdrs[i].item) < 0) continue;
    relink(tree, i, nullptr);
    bool any = false;
    for (int j = 0; j < i; j++)
      if (hdrs[j].supp >= fpg->supp) {
        ist_setsupp(ist, hdrs[j].item, hdrs[j].supp); any = true; }
    if (any && (rec_tree(fpg, tree, i) < 0)) return -1;
    ist_up(ist);
  }
  return 0;
}

} // namespace

extern "C" int fpg_tree(FpGrowthMiner *fpg)
{
  int r, h = begin(fpg, 2, SEL_NOPEX, &r);
  if (h <= 0) return r;
  FpTree *tree = tree_create(fpg, h, fpg->dir, nullptr, bag_frqs(fpg));
  r = -1;
  if (tree && (tree_fill(fpg, tree) >= 0))
    r = rec_tree(fpg, tree, h);
  if (tree) tree_delete(tree);
  finish(fpg);
  return r;
}

/* ecl_tree.cpp: the rule path of Eclat.  For association rules and for
   evaluation measures computed by the item set tree, occurrence deliver
   fills the miner's ItemSetTree with the supports of all frequent sets
   (perfect extensions included) instead of reporting; the tree filters and
   reports. */
#include "mining/eclat/ecl_int.h"
#include "data/tatree.h"

using namespace tarvo::ecl;

namespace {

int rec_tree(EclatMiner *ecl, DeliveryList *const *ls, DeliveryList *l, int r)
{
  if (sig_aborted()) return -1;
  ItemSetTree *ist = ecl->istree;
  taa_collate(l->tracts, l->cnt, r);
  deliver(ls, l, r, nullptr);
  bool any = false;
  for (int i = 0; i < r; i++) {
    DeliveryList *x = ls[i];
    if (x->cnt == 0) continue;
    if (x->supp < ecl->supp) { x->supp = 0; x->cnt = 0; continue; }
    ist_setsupp(ist, x->item, x->supp);
    any = true;
  }
  int res = 0;
  bool deeper = any && (ist_depth(ist) < ist_zmax(ist));
  if (deeper && (ist_addchn(ist) < 0)) res = -1;  /* 1: already built */
  for (int i = 0; i < r; i++) {
    DeliveryList *x = ls[i];
    if ((res >= 0) && deeper && (x->cnt > 0) && (i > 0)
    &&  (ist_down(ist, x->item) >= 0)) {
      res = rec_tree(ecl, ls, x, i);
      ist_up(ist);
    }
    x->supp = 0; x->cnt = 0;
  }
  taa_uncoll(l->tracts, l->cnt);
  return res;
}

} // namespace

extern "C" int eclat_tree(EclatMiner *ecl)
{
  ecl->dir = +1;
  int n = tbg_itemcnt(ecl->bag);
  if (n <= 0) return 0;
  Delivery d;
  if (dlv_alloc(ecl, n, &d) < 0) return -1;
  int r = rec_tree(ecl, d.ls, d.ls[n], n);
  dlv_free(&d);
  return (r < 0) ? -1 : 0;
}

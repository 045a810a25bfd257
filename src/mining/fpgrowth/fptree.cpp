/* fptree.cpp: the FP-tree of the simple and single variants and of the rule
   path: creation, insertion (plain and with a packed header), re-linking of
   conditional databases inside one tree. */
#include <climits>

#include "mining/fpgrowth/fptree.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace tarvo::fpg {

FpTree *tree_create(FpGrowthMiner *fpg, int h, int dir,
                    SixteenItemsMachine *fim, const int *frqs)
{
  FpTree *tree = (FpTree*)tv_malloc(tree_size((size_t)h));
  if (!tree) return nullptr;
  tree->mem = ms_create(sizeof(FpNode), BLKSIZE);
  if (!tree->mem) { tv_free(tree); return nullptr; }
  tree->cnt  = h;
  tree->dir  = dir;
  tree->fim  = fim;
  tree->paths = nullptr;
  tree->root = FpNode{ ROOT_ITEM, 0, nullptr, nullptr };
  const int *items = work_area(fpg).items;
  for (int i = 0; i < h; i++) {
    int item = items[i];
    tree->hdrs[i] = FpHeader{ item, frqs[item], nullptr };
  }
  if (fim) tree->hdrs[0].item = PACKED;   /* collects the packed masks */
  return tree;
}

void tree_delete(FpTree *tree)
{
  ms_delete(tree->mem);
  tv_free(tree);
}

int run_tree(FpGrowthMiner *fpg, int words, int dir,
             int (*mine)(FpGrowthMiner *fpg, FpTree *tree))
{
  TransactionBag  *bag = fpg->bag;
  ItemSetReporter *rep = fpg->report;
  bool packed = (fpg->mode & FPG_FIM16) && tbg_packed(bag);
  int r, h = begin(fpg, words, packed ? SEL_PACKED : 0, &r);
  if (h <= 0) return r;
  fpg->dir = dir;
  SixteenItemsMachine *fim = nullptr;
  FpTree *tree = nullptr;
  r = -1;
  if (packed) fim = m16_create(dir, fpg->supp, rep);
  if (!packed || fim)
    tree = tree_create(fpg, h, dir, fim, tbg_ifrqs(bag, 0));
  if (tree && (tree_fill(fpg, tree) >= 0)) {
    r = mine(fpg, tree);
    if (r >= 0) r = isr_report(rep);    /* the empty set */
  }
  if (tree) tree_delete(tree);
  if (fim)  m16_delete(fim);
  finish(fpg);
  return r;
}

int tree_fill(FpGrowthMiner *fpg, FpTree *tree)
{
  TransactionBag *bag = fpg->bag;
  WorkArea w = work_area(fpg);
  int *list = w.items;                  /* the header items are copied */
  for (int k = tbg_cnt(bag); --k >= 0; ) {
    if (k >= AHEAD) __builtin_prefetch(tbg_tract(bag, k - AHEAD));
    if ((k & 1023) == 0 && sig_aborted()) return -1;
    const Transaction *t = tbg_tract(bag, k);
    int n = map_tract(w.map, t, list);
    if (add_smp16(tree, list, n, ta_wgt(t)) < 0) return -1;
  }
  return 0;
}

int add_smp16(FpTree *tree, const int *list, int n, int wgt)
{
  FpNode *curr = &tree->root;
  curr->supp += wgt;
  int i = 0, made = 0;
  if ((n > 0) && (list[0] < 0)) {       /* packed mask: below the root */
    int mask = list[0];
    if (tree->dir > 0) m16_add(tree->fim, (unsigned)mask, wgt);
    FpHeader *h = &tree->hdrs[0];
    h->item |= mask;
    FpNode *node = h->list;
    if (node && (node->item == mask)) node->supp += wgt;
    else {
      node = (FpNode*)ms_alloc_inline(tree->mem);
      if (!node) return -1;
      *node = FpNode{ mask, wgt, curr, h->list };
      h->list = node; made = 1;
    }
    curr = node; i = 1;
  }
  for ( ; i < n; i++) {                 /* the newest node of the header is */
    FpHeader *h = &tree->hdrs[list[i]]; /* the only candidate child */
    FpNode *node = h->list;
    if (node && (node->parent == curr)) { node->supp += wgt; curr = node; continue; }
    for ( ; i < n; i++) {               /* the rest of the path is new */
      h = &tree->hdrs[list[i]];
      node = (FpNode*)ms_alloc_inline(tree->mem);
      if (!node) return -1;
      *node = FpNode{ list[i], wgt, curr, h->list };
      h->list = curr = node;
    }
    return 1;
  }
  return made;
}

void relink(FpTree *tree, int i, SixteenItemsMachine *fim)
{
  FpHeader *hdrs = tree->hdrs;
  const FpNode *root = &tree->root;
  for (int j = 0; j < i; j++) { hdrs[j].supp = 0; hdrs[j].list = nullptr; }
  for (const FpNode *node = hdrs[i].list; node; node = node->succ) {
    int s = node->supp;
    for (FpNode *anc = node->parent; anc != root; anc = anc->parent) {
      if (anc->item < 0) { m16_add(fim, (unsigned)anc->item, s); continue; }
      FpHeader *h = &hdrs[anc->item];
      if (h->list == anc) {             /* reached by an earlier node: */
        for ( ; anc != root; anc = anc->parent) {  /* the rest of the */
          if (anc->item < 0) { m16_add(fim, (unsigned)anc->item, s); continue; }
          anc->supp += s;               /* path is linked already */
          hdrs[anc->item].supp += s;
        }
        break;
      }
      anc->supp = s; h->supp += s;      /* first visit: push onto the list */
      anc->succ = h->list; h->list = anc;
    }
  }
}

void add_path_pex(ItemSetReporter *rep, const FpTree *tree, const FpNode *node)
{
  for (const FpNode *anc = node->parent; anc != &tree->root; anc = anc->parent) {
    if (anc->item < 0) isr_addpexpk(rep, anc->item);
    else               isr_addpex(rep, tree->hdrs[anc->item].item);
  }
}

} // namespace tarvo::fpg

/* fpg_cmplx.cpp: the complex FP-growth variant.  Its tree keeps child lists
   (ascending header index), so transactions and paths need not arrive
   sorted, and the items of a conditional database may be re-sorted by
   their conditional support (FPG_REORDER).  A conditional database of at
   most 16 items goes to the 16-items machine instead of becoming a tree. */
#include <climits>
#include <cstring>

#include "mining/fpgrowth/fpg_cmplx.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

/* Inserts a header index list (ascending) with a weight, searching the
   child lists; 1 if nodes were created, 0 if not, -1 out of memory.  The
   nodes created are counted per header in nodes (unless null). */
int tarvo::fpg::add_cmplx(FpComplexTree *tree, const int *list, int n, int wgt,
                          size_t *nodes)
{
  FpComplexNode *node = &tree->root;
  node->supp += wgt;
  for (int i = 0; i < n; i++) {
    FpComplexNode **p = &node->children;
    while (*p && ((*p)->item < list[i])) p = &(*p)->sibling;
    if (*p && ((*p)->item == list[i])) { node = *p; node->supp += wgt; continue; }
    FpComplexNode *sib = *p;            /* new child before the larger one, */
    for ( ; i < n; i++) {               /* then a chain of single children */
      FpComplexHeader *h = &tree->hdrs[list[i]];
      FpComplexNode *c = (FpComplexNode*)ms_alloc(tree->mem);
      if (!c) return -1;
      *c = FpComplexNode{ list[i], wgt, nullptr, sib, node, h->list };
      h->list = *p = c;
      if (nodes) nodes[list[i]]++;
      node = c; p = &c->children; sib = nullptr;
    }
    return 1;
  }
  return 0;
}

namespace {

void reset_root(FpComplexTree *tree)
{ tree->root = FpComplexNode{ ROOT_ITEM, 0, nullptr, nullptr, nullptr, nullptr }; }

/* Selects the headers of the conditional database of header i (counters
   in the work area's cnts, map in its map) into cond's header array; with
   reordering by descending conditional support.  The number of headers.
   Only the headers of the ancestors are looked at (a scan of all headers
   below i made a tree with many headers cost their number squared): they
   are collected, ascending, in the work area's items, each marked by the
   high bit of its counter on first sight.  The counters are 0 on entry and
   on return. */
int select_cond(FpGrowthMiner *fpg, const FpComplexTree *tree, int i,
                FpComplexTree *cond)
{
  ItemSetReporter *rep = fpg->report;
  const FpComplexHeader *hdrs = tree->hdrs;
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, *list = w.items;
  int n = 0;
  for (const FpComplexNode *node = hdrs[i].list; node; node = node->succ)
    for (const FpComplexNode *anc = node->parent; anc != &tree->root; anc = anc->parent) {
      int a = anc->item;
      if (cnts[a] == 0) { cnts[a] = INT_MIN; list[n++] = a; }
      cnts[a] += node->supp;            /* the sum stays below 2^31 */
    }
  int_qsort(list, (size_t)n, +1);
  int pex = (fpg->mode & FPG_PERFECT) ? hdrs[i].supp : INT_MAX;
  int m = 0;
  for (int x = 0; x < n; x++) {
    int j = list[x], c = cnts[j] - INT_MIN;
    cnts[j] = 0;
    map[j] = -1;
    if      (c < fpg->supp) ;
    else if (c < pex) { cnts[j] = c; list[m++] = j; }
    else              isr_addpex(rep, hdrs[j].item);
  }
  if (fpg->mode & FPG_REORDER) i2i_qsort(list, (size_t)m, -1, cnts);
  for (int k = 0; k < m; k++) {
    int j = list[k];
    map[j] = k;
    cond->hdrs[k] = FpComplexHeader{ hdrs[j].item, cnts[j], nullptr };
    cnts[j] = 0;
  }
  return m;
}

/* Hands the conditional database of header i (m headers, all mapped) to the
   machine and mines it; the machine's result. */
int mine_m16(FpGrowthMiner *fpg, const FpComplexTree *tree, int i,
             const FpComplexTree *cond, int m)
{
  SixteenItemsMachine *fim = fpg->machine;
  int *imap = m16_map(fim), *map = work_area(fpg).map;
  for (int k = 0; k < m; k++) imap[k] = cond->hdrs[k].item;
  for (const FpComplexNode *node = tree->hdrs[i].list; node; node = node->succ) {
    unsigned mask = 0;
    for (const FpComplexNode *anc = node->parent; anc != &tree->root; anc = anc->parent)
      if (map[anc->item] >= 0) mask |= 1u << map[anc->item];
    m16_add(fim, mask, node->supp);
  }
  return m16_mine(fim);
}

/* Builds the conditional tree of header i (m headers selected); the paths
   are inserted with their items in ascending new index, sorted per path in
   the work area's cnts (cleared again behind).  0, or -1 when memory runs
   out. */
int build_cond(FpGrowthMiner *fpg, const FpComplexTree *tree, int i,
               FpComplexTree *cond, int m)
{
  WorkArea w = work_area(fpg);
  int *map = w.map, *list = w.cnts, used = 0, r = 0;
  cond->cnt = m;
  reset_root(cond);
  for (const FpComplexNode *node = tree->hdrs[i].list; node && r >= 0; node = node->succ) {
    int n = 0;
    for (const FpComplexNode *anc = node->parent; anc != &tree->root; anc = anc->parent)
      if (map[anc->item] >= 0) list[n++] = map[anc->item];
    int_qsort(list, (size_t)n, +1);
    if (n > used) used = n;
    r = add_cmplx(cond, list, n, node->supp);
  }
  memset(list, 0, (size_t)used * sizeof(int));
  return r < 0 ? -1 : 0;
}

int rec_cmplx(FpGrowthMiner *fpg, FpComplexTree *tree);

} // namespace

/* Header i of tree: the item is added, its conditional database (in cond,
   null at the exploration limit) mined, the set reported and the item
   removed again.  The last reporter result (0 when the filter refused the
   item), -1 on failure or abort. */
int tarvo::fpg::cmplx_branch(FpGrowthMiner *fpg, FpComplexTree *tree,
                             FpComplexTree *cond, int i)
{
  ItemSetReporter *rep = fpg->report;
  FpComplexHeader *hdrs = tree->hdrs;
  int r;
  FpComplexHeader *h = &hdrs[i];
  r = isr_add(rep, h->item, h->supp);
  if (r <= 0) return r;
  if (!h->list->succ) {               /* one node: its path is perfect */
    for (const FpComplexNode *anc = h->list->parent; anc != &tree->root; anc = anc->parent)
      isr_addpex(rep, hdrs[anc->item].item);
  }
  else if (cond) {
    int m = select_cond(fpg, tree, i, cond);
    if ((m > 0) && (m <= 16) && fpg->machine)
      r = mine_m16(fpg, tree, i, cond, m);
    else if (m > 0) {
      r = build_cond(fpg, tree, i, cond, m);
      if (r >= 0) r = rec_cmplx(fpg, cond);
    }
    if (r < 0) return r;
  }
  r = isr_report(rep);
  if (r < 0) return r;
  isr_remove(rep, 1);
  return r;
}

namespace {

int rec_cmplx(FpGrowthMiner *fpg, FpComplexTree *tree)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = fpg->report;
  FpComplexHeader *hdrs = tree->hdrs;
  if (fpg->mode & FPG_TAIL) {
    int r = tail_check(fpg, 0, tree->cnt, [hdrs](int j) { return hdrs[j].item; }, 0);
    if (r != 0) return r;
  }
  FpComplexTree *cond = nullptr;
  if ((tree->cnt >= 2) && can_extend(rep)) {
    cond = (FpComplexTree*)tv_malloc(ctree_size((size_t)tree->cnt - 1));
    if (!cond) return -1;
    if (ms_push(tree->mem) < 0) { tv_free(cond); return -1; }
    cond->mem = tree->mem;
  }
  int r = 0;
  for (int k = 0; k < tree->cnt; k++) {
    int i = (fpg->dir > 0) ? k : tree->cnt - 1 - k;
    r = cmplx_branch(fpg, tree, cond, i);
    if (r < 0) break;
  }
  if (cond) { tv_free(cond); ms_pop(tree->mem); }
  return r;
}

} // namespace

FpComplexTree *tarvo::fpg::cmplx_tree(FpGrowthMiner *fpg, int h, size_t *nodes)
{
  TransactionBag *bag = fpg->bag;
  WorkArea w = work_area(fpg);
  const int *frqs = bag_frqs(fpg);
  if (!frqs) return nullptr;
  FpComplexTree *tree = (FpComplexTree*)tv_malloc(ctree_size((size_t)h));
  if (!tree) return nullptr;
  if (!(tree->mem = ms_create(sizeof(FpComplexNode), BLKSIZE))) {
    tv_free(tree); return nullptr; }
  memset(w.cnts, 0, (size_t)h * sizeof(int));   /* see select_cond */
  tree->cnt = h;
  reset_root(tree);
  for (int i = 0; i < h; i++)
    tree->hdrs[i] = FpComplexHeader{ w.items[i], frqs[w.items[i]], nullptr };
  int *list = w.items;                  /* the header items are copied */
  for (int k = tbg_cnt(bag); --k >= 0; ) {
    if ((k & 1023) == 0 && sig_aborted()) { cmplx_delete(tree); return nullptr; }
    const Transaction *t = tbg_tract(bag, k);
    if (add_cmplx(tree, list, map_tract(w.map, t, list), ta_wgt(t), nodes) < 0) {
      cmplx_delete(tree); return nullptr; }
  }
  return tree;
}

void tarvo::fpg::cmplx_delete(FpComplexTree *tree)
{
  ms_delete(tree->mem);
  tv_free(tree);
}

extern "C" int fpg_cmplx(FpGrowthMiner *fpg)
{
  ItemSetReporter *rep = fpg->report;
  int r, h = begin(fpg, 3, 0, &r);
  if (h <= 0) return r;
  fpg->dir = (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  r = -1;
  if (fpg->mode & FPG_FIM16)
    fpg->machine = m16_create(fpg->dir, fpg->supp, rep);
  FpComplexTree *tree = nullptr;
  if (!(fpg->mode & FPG_FIM16) || fpg->machine)
    tree = cmplx_tree(fpg, h, nullptr);
  if (tree) {
    r = rec_cmplx(fpg, tree);
    if (r >= 0) r = isr_report(rep);    /* the empty set */
    cmplx_delete(tree);
  }
  if (fpg->machine) { m16_delete(fpg->machine); fpg->machine = nullptr; }
  finish(fpg);
  return r;
}

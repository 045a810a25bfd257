/* fptree.cpp: the FP-tree of the simple and single variants and of the rule
   path: creation, insertion (plain and with a packed header), re-linking of
   conditional databases inside one tree. */
#include <climits>

#include "mining/fpgrowth/fptree.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace tarvo::fpg {

bool pool_grow(NodePool *pool)
{
  if (pool->cnt >= (UINT32_MAX >> POOL_BITS)) return false;  /* 2^32 nodes */
  if (pool->cnt >= pool->cap) {
    uint32_t cap = pool->cap ? pool->cap * 2 : 16;
    FpNode **b = (FpNode**)tv_realloc(pool->blocks, cap * sizeof(FpNode*));
    if (!b) return false;
    pool->blocks = b; pool->cap = cap;
  }
  FpNode *blk = (FpNode*)tv_malloc(POOL_BLOCK * sizeof(FpNode));
  if (!blk) return false;
  pool->blocks[pool->cnt++] = blk;
  return true;
}

FpTree *tree_create(FpGrowthMiner *fpg, int h, int dir,
                    SixteenItemsMachine *fim, const int *frqs)
{
  /* the pool behind the headers, aligned */
  size_t at = (tree_size((size_t)h) + alignof(NodePool) - 1) & ~(alignof(NodePool) - 1);
  FpTree *tree = (FpTree*)tv_malloc(at + sizeof(NodePool));
  if (!tree) return nullptr;
  tree->pool = (NodePool*)((char*)tree + at);
  *tree->pool = NodePool{ nullptr, 0, 0, 1 };   /* node 0: no node */
  tree->cnt  = h;
  tree->dir  = dir;
  tree->fim  = fim;
  tree->paths = nullptr;
  const int *items = work_area(fpg).items;
  for (int i = 0; i < h; i++) {
    int item = items[i];
    tree->hdrs[i] = FpHeader{ item, frqs[item], 0 };
  }
  if (fim) tree->hdrs[0].item = PACKED;   /* collects the packed masks */
  return tree;
}

void tree_delete(FpTree *tree)
{
  NodePool *pool = tree->pool;
  for (uint32_t b = 0; b < pool->cnt; b++) tv_free(pool->blocks[b]);
  tv_free(pool->blocks);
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
    tree = tree_create(fpg, h, dir, fim, bag_frqs(fpg));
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
  /* (never while worker threads may read the bag) */
  bool discard = fpg->discard && fpg->threads <= 1;
  for (int k = tbg_cnt(bag); --k >= 0; ) {
    if (k >= AHEAD) __builtin_prefetch(tbg_tract(bag, k - AHEAD));
    if ((k & 1023) == 0 && sig_aborted()) return -1;
    const Transaction *t = tbg_tract(bag, k);
    int n = map_tract(w.map, t, list);
    /* the newest nodes of the items' headers, which the insertion
       compares with, lie anywhere in a large tree: fetch them at once */
    for (int j = 0; j < n; j++)
      if (list[j] >= 0 && tree->hdrs[list[j]].list)
        __builtin_prefetch(node_at(tree->pool, tree->hdrs[list[j]].list));
    if (add_smp16(tree, list, n, ta_wgt(t)) < 0) return -1;
    if (discard) tbg_droptas(bag, k);   /* the tree holds it now */
  }
  return 0;
}

int add_smp16(FpTree *tree, const int *list, int n, int wgt)
{
  NodePool *pool = tree->pool;
  uint32_t curr = 0;                    /* the root */
  int i = 0, made = 0;
  if ((n > 0) && (list[0] < 0)) {       /* packed mask: below the root */
    int mask = list[0];
    if (tree->dir > 0) m16_add(tree->fim, (unsigned)mask, wgt);
    FpHeader *h = &tree->hdrs[0];
    h->item |= mask;
    uint32_t x = h->list;
    if (x && (node_at(pool, x)->item == mask)) node_at(pool, x)->supp += wgt;
    else {
      x = pool_alloc(pool);
      if (!x) return -1;
      *node_at(pool, x) = FpNode{ mask, wgt, curr, h->list };
      h->list = x; made = 1;
    }
    curr = x; i = 1;
  }
  for ( ; i < n; i++) {                 /* the newest node of the header is */
    FpHeader *h = &tree->hdrs[list[i]]; /* the only candidate child */
    uint32_t x = h->list;
    if (x) {
      FpNode *node = node_at(pool, x);
      if (node->parent == curr) { node->supp += wgt; curr = x; continue; }
    }
    for ( ; i < n; i++) {               /* the rest of the path is new */
      h = &tree->hdrs[list[i]];
      x = pool_alloc(pool);
      if (!x) return -1;
      *node_at(pool, x) = FpNode{ list[i], wgt, curr, h->list };
      h->list = curr = x;
    }
    return 1;
  }
  return made;
}

void relink(FpTree *tree, int i, SixteenItemsMachine *fim)
{
  FpHeader *hdrs = tree->hdrs;
  const NodePool *pool = tree->pool;
  for (int j = 0; j < i; j++) { hdrs[j].supp = 0; hdrs[j].list = 0; }
  for (uint32_t x = hdrs[i].list; x; x = node_at(pool, x)->succ) {
    int s = node_at(pool, x)->supp;
    for (uint32_t a = node_at(pool, x)->parent; a; ) {
      FpNode *anc = node_at(pool, a);
      if (anc->item < 0) { m16_add(fim, (unsigned)anc->item, s); a = anc->parent; continue; }
      FpHeader *h = &hdrs[anc->item];
      if (h->list == a) {               /* reached by an earlier node: */
        for ( ; a; a = anc->parent) {   /* the rest of the path is */
          anc = node_at(pool, a);       /* linked already */
          if (anc->item < 0) { m16_add(fim, (unsigned)anc->item, s); continue; }
          anc->supp += s;
          hdrs[anc->item].supp += s;
        }
        break;
      }
      anc->supp = s; h->supp += s;      /* first visit: push onto the list */
      anc->succ = h->list; h->list = a;
      a = anc->parent;
    }
  }
}

void add_path_pex(ItemSetReporter *rep, const FpTree *tree, uint32_t node)
{
  const NodePool *pool = tree->pool;
  for (uint32_t a = node_at(pool, node)->parent; a; ) {
    const FpNode *anc = node_at(pool, a);
    if (anc->item < 0) isr_addpexpk(rep, anc->item);
    else               isr_addpex(rep, tree->hdrs[anc->item].item);
    a = anc->parent;
  }
}

} // namespace tarvo::fpg

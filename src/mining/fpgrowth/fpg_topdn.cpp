/* fpg_topdn.cpp: the top-down FP-growth variant.  The tree stores every
   transaction with its highest index at the top level, so the top level
   holds, per index, the transactions whose highest remaining item it is.
   Items are processed from the highest index down; after an item is done,
   its subtree is merged into the rest of the top level, which makes its
   transactions (without it) available to the lower items.  The conditional
   database of an item is a copy of its subtree restricted to the frequent,
   not perfect, items. */
#include <climits>
#include <cstring>

#include "mining/fpgrowth/fptree.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace {

struct FpTopDownNode {
  int item;                             /* item index */
  int supp;                             /* support */
  FpTopDownNode *children;              /* first child (descending index) */
  FpTopDownNode *sibling;               /* next node of the same level */
};

struct FpTopDownTree {
  int cnt;                              /* number of items */
  MemorySystem  *mem;                   /* allocator of the nodes */
  FpTopDownNode *top;                   /* top level (descending index) */
  int items[1];                         /* item code of each index */
};

size_t ttree_size(size_t n)
{ return sizeof(FpTopDownTree) + (n > 0 ? n - 1 : 0) * sizeof(int); }

FpTopDownNode FAILED;                   /* result of a failed copy */

/* Inserts a transaction (indices ascending), highest index at the top;
   0, or -1 when memory runs out. */
int add_topdn(FpTopDownTree *tree, const int *list, int n, int wgt)
{
  FpTopDownNode **p = &tree->top;
  for (int i = n - 1; i >= 0; i--) {
    while (*p && ((*p)->item > list[i])) p = &(*p)->sibling;
    if (*p && ((*p)->item == list[i])) { (*p)->supp += wgt; p = &(*p)->children; continue; }
    for ( ; i >= 0; i--) {              /* new node, then a chain */
      FpTopDownNode *c = (FpTopDownNode*)ms_alloc(tree->mem);
      if (!c) return -1;
      *c = FpTopDownNode{ list[i], wgt, nullptr, *p };
      *p = c; p = &c->children;
    }
    break;
  }
  return 0;
}

/* Merges two descending sibling lists; nodes of equal index are combined
   into the node of a (the node of b stays with the memory system). */
FpTopDownNode *merge(FpTopDownNode *a, FpTopDownNode *b)
{
  FpTopDownNode *head = nullptr, **tail = &head;
  while (a && b) {
    if      (a->item > b->item) { *tail = a; tail = &a->sibling; a = a->sibling; }
    else if (a->item < b->item) { *tail = b; tail = &b->sibling; b = b->sibling; }
    else {
      a->supp += b->supp;
      a->children = merge(a->children, b->children);
      *tail = a; tail = &a->sibling;
      a = a->sibling; b = b->sibling;
    }
  }
  *tail = a ? a : b;
  return head;
}

/* Copies a sibling list with its subtrees, renumbering by map; nodes that
   map to -1 are left out and their copied children merged in their place.
   The copy (null if empty), or &FAILED when memory runs out. */
FpTopDownNode *copy(const FpTopDownNode *list, const int *map, MemorySystem *mem)
{
  FpTopDownNode *kept = nullptr, **tail = &kept, *lifted = nullptr;
  for ( ; list; list = list->sibling) {
    FpTopDownNode *ch = copy(list->children, map, mem);
    if (ch == &FAILED) return &FAILED;
    int k = map[list->item];
    if (k < 0) { lifted = merge(lifted, ch); continue; }
    FpTopDownNode *c = (FpTopDownNode*)ms_alloc(mem);
    if (!c) return &FAILED;
    *c = FpTopDownNode{ k, list->supp, ch, nullptr };
    *tail = c; tail = &c->sibling;
  }
  return merge(kept, lifted);
}

/* Adds the support of every node of the lists and their subtrees to the
   counter of its index; an index seen first (counter 0) is appended to
   seen and its counter marked by the high bit. */
void getsupp(const FpTopDownNode *list, int *cnts, int *seen, int *n)
{
  for ( ; list; list = list->sibling) {
    int a = list->item;
    if (cnts[a] == 0) { cnts[a] = INT_MIN; seen[(*n)++] = a; }
    cnts[a] += list->supp;              /* the sum stays below 2^31 */
    getsupp(list->children, cnts, seen, n);
  }
}

int rec_topdn(FpGrowthMiner *fpg, FpTopDownTree *tree)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = fpg->report;
  if (fpg->mode & FPG_TAIL) {
    const int *items = tree->items;
    int r = tail_check(fpg, 0, tree->cnt, [items](int j) { return items[j]; }, 0);
    if (r != 0) return r;
  }
  if (!tree->top) return 0;
  FpTopDownTree *cond = nullptr;
  if ((tree->cnt >= 2) && can_extend(rep)) {
    cond = (FpTopDownTree*)tv_malloc(ttree_size((size_t)tree->cnt));
    if (!cond) return -1;
    if (ms_push(tree->mem) < 0) { tv_free(cond); return -1; }
    cond->mem = tree->mem;
  }
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, r = 0;
  while (FpTopDownNode *x = tree->top) {
    if (sig_aborted()) { r = -1; break; }
    r = isr_add(rep, tree->items[x->item], x->supp);
    if (r < 0) break;
    if (r > 0) {
      if (cond && x->children) {
        /* only the indices below x are looked at, ascending (a scan of
           all indices below made many items cost their number squared);
           the counters are 0 again afterwards */
        int n = 0, *seen = w.items;
        getsupp(x->children, cnts, seen, &n);
        int_qsort(seen, (size_t)n, +1);
        int pex = (fpg->mode & FPG_PERFECT) ? x->supp : INT_MAX, m = 0;
        for (int s = 0; s < n; s++) {
          int j = seen[s], c = cnts[j] - INT_MIN;
          cnts[j] = 0;
          if      (c < fpg->supp) map[j] = -1;
          else if (c < pex)     { map[j] = m; cond->items[m++] = tree->items[j]; }
          else                  { map[j] = -1; isr_addpex(rep, tree->items[j]); }
        }
        if (m > 0) {
          cond->cnt = m;
          cond->top = copy(x->children, map, tree->mem);
          if (cond->top == &FAILED) { r = -1; break; }
          r = rec_topdn(fpg, cond);
          if (r < 0) break;
        }
      }
      r = isr_report(rep);
      if (r < 0) break;
      isr_remove(rep, 1);
    }
    tree->top = merge(x->sibling, x->children);
  }
  if (cond) { tv_free(cond); ms_pop(tree->mem); }
  return r;
}

} // namespace

extern "C" int fpg_topdn(FpGrowthMiner *fpg)
{
  TransactionBag  *bag = fpg->bag;
  ItemSetReporter *rep = fpg->report;
  int r, h = begin(fpg, 3, 0, &r);
  if (h <= 0) return r;
  fpg->dir = +1;
  FpTopDownTree *tree = (FpTopDownTree*)tv_malloc(ttree_size((size_t)h));
  if (tree && !(tree->mem = ms_create(sizeof(FpTopDownNode), BLKSIZE))) {
    tv_free(tree); tree = nullptr; }
  r = -1;
  if (tree) {
    memset(work_area(fpg).cnts, 0, (size_t)h * sizeof(int));   /* see rec_topdn */
    tree->cnt = h;
    tree->top = nullptr;
    WorkArea w = work_area(fpg);
    for (int i = 0; i < h; i++) tree->items[i] = w.items[i];
    int *list = w.items;                /* the item table is copied */
    r = 0;
    for (int k = tbg_cnt(bag); --k >= 0 && r >= 0; ) {
      if ((k & 255) == 0 && sig_aborted()) { r = -1; break; }   /* long sibling lists */
      const Transaction *t = tbg_tract(bag, k);
      r = add_topdn(tree, list, map_tract(w.map, t, list), ta_wgt(t));
    }
    if (r >= 0) r = rec_topdn(fpg, tree);
    if (r >= 0) r = isr_report(rep);    /* the empty set */
    ms_delete(tree->mem);
    tv_free(tree);
  }
  finish(fpg);
  return r;
}

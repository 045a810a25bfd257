/* fpg_cmplx.h: the tree of the complex FP-growth variant (internal), shared
   with the parallel miner, which builds one such tree and lets its workers
   mine the top-level headers of it.

   FpComplexTree keeps child lists (ascending header index) besides the
   parent and header links of FpTree.  A tree is read-only while branches
   are mined from it (cmplx_branch writes only the conditional tree, the
   miner's work area and its reporter), so several miners may mine
   different headers of one tree at the same time. */
#ifndef TARVO_FPG_CMPLX_H
#define TARVO_FPG_CMPLX_H

#include "mining/fpgrowth/fptree.h"

namespace tarvo::fpg {

struct FpComplexNode {
  int item;                             /* header index (ROOT_ITEM: root) */
  int supp;                             /* support */
  FpComplexNode *children;              /* first child (ascending index) */
  FpComplexNode *sibling;               /* next child of the same parent */
  FpComplexNode *parent;                /* parent node */
  FpComplexNode *succ;                  /* next older node of the header */
};
using FpComplexHeader = FpHeaderOf<FpComplexNode>;

struct FpComplexTree {
  int cnt;                              /* number of headers */
  MemorySystem *mem;                    /* allocator of the nodes */
  FpComplexNode root;                   /* root node (item ROOT_ITEM) */
  FpComplexHeader hdrs[1];              /* headers (cnt of them) */
};

inline size_t ctree_size(size_t n)
{ return sizeof(FpComplexTree) + (n > 0 ? n - 1 : 0) * sizeof(FpComplexHeader); }

/* Inserts a header index list (ascending) with a weight, searching the
   child lists; 1 if nodes were created, 0 if not, -1 out of memory.  The
   nodes created are counted per header in nodes (unless null). */
int add_cmplx(FpComplexTree *tree, const int *list, int n, int wgt,
              size_t *nodes = nullptr);
/* The tree of every transaction of the bag over the h headers that begin
   selected, with a new memory system; null when memory runs out.  Unless
   null, nodes (h counters, zero) receives the number of nodes per header. */
FpComplexTree *cmplx_tree(FpGrowthMiner *fpg, int h, size_t *nodes);
/* frees a tree with its memory system */
void cmplx_delete(FpComplexTree *tree);
/* Header i of tree: the item is added to the reporter, its conditional
   database (built in cond from cond's memory system; cond null at the
   exploration limit) mined, the set reported and the item removed again.
   The last reporter result (0 when the filter refused the item), -1 on
   failure or abort. */
int cmplx_branch(FpGrowthMiner *fpg, FpComplexTree *tree, FpComplexTree *cond,
                 int i);

/* fpg_mine with fpg->threads workers (fpg_par.cpp); 0 or -1 */
int mine_par(FpGrowthMiner *fpg);

} // namespace tarvo::fpg

#endif

/* fptree.h: the FP-tree shared by the FP-growth variants (internal).

   FpTree is a prefix tree of the (mapped) transactions without child lists:
   every node knows its parent and the next older node of its header, and a
   header lists its nodes newest first.  Transactions are inserted in sorted
   order, so the newest node of a header is the only candidate child of the
   current node (one comparison per item).  Node items are tree-local header
   indices; headers keep the bag's item codes for the reporter.  In a packed
   tree header 0 stands for the packed items: its nodes are children of the
   root holding a packed mask (negative) and its item collects the OR of all
   masks inserted.

   Invariants: header indices strictly increase along every path from the
   root; a header's support is the sum of its nodes' supports (the single
   variant and the rule path rewrite the headers below the current one while
   they re-link conditional databases).

   Nodes are 16 bytes: their links are 32-bit indices into the NodePool
   (block and place), and index 0 is no node, so a parent link 0 is the
   root and a list link 0 ends a header's list.

   Ownership: the nodes come from one NodePool shared by a tree and all
   its conditional trees; a tree record is one tv_malloc block.  Everything
   here is C++ internal to the FP-growth module; nothing is exported. */
#ifndef TARVO_FPTREE_H
#define TARVO_FPTREE_H

#include <bit>
#include <climits>
#include <cstdint>

#include "mining/fpgrowth/fpgrowth.h"
#include "report/clomax.h"
#include "util/memsys.h"

namespace tarvo::fpg {

constexpr int BLKSIZE = 65535;            /* nodes per memory block */
constexpr int AHEAD   = 8;                /* transactions fetched ahead */

/* the item of a root node */
constexpr int ROOT_ITEM = INT_MIN;
/* The packed flag.  In a mapped item list a packed mask (bits of the
   packed items, codes 0 to 15) is stored as bits | PACKED, so it is
   negative and sorts before every header index; header 0 of a packed tree
   has the item PACKED | (the OR of every mask inserted). */
constexpr int PACKED = INT_MIN;
inline int packed_mask(unsigned bits) { return static_cast<int>(bits | 0x80000000u); }
inline bool is_packed(int item) { return item < 0; }

/*--------------------------------------------------------------------------
  The work area of a run
--------------------------------------------------------------------------*/
/* One block of `words` x n ints (n: the items of the bag), made by begin
   and freed by finish; a conditional database never has more headers than
   its parent, so n ints per region suffice at every depth.
     items  [0, n)   the header items that begin selected (bag codes); once
                     a tree holds them, scratch: the mapped items of one
                     transaction while the tree is filled, the complex
                     variant's per-header flags (build_cond)
     map    [n, 2n)  header index -> header index in the conditional
                     database, -1: not in it
     cnts   [2n, 3n) per-header support counters (words >= 3; else null);
                     the complex variant's conditional item list
   Below map: lists that are written back to front (the simple variant's
   conditional paths, tail_check) grow down from map into the top of items,
   n ints at most, while items holds nothing else. */
struct WorkArea {
  int *items, *map, *cnts;
  /* the k ints right below map, for a list that grows down */
  int *below_map(int k) const { return map - k; }
};
inline WorkArea work_area(const FpGrowthMiner *fpg)
{ return WorkArea{ fpg->buf, fpg->map, fpg->cnts }; }

struct FpNode {
  int      item;                          /* header index */
  int      supp;                          /* support */
  uint32_t parent;                        /* parent node (0: the root) */
  uint32_t succ;                          /* next older node of the header
                                             (0: none) */
};

template <class Node>
struct FpHeaderOf {
  int   item;                             /* item code in the bag */
  int   supp;                             /* support in the database */
  Node *list;                             /* newest node of the header */
};

struct FpHeader {
  int      item;                          /* item code in the bag */
  int      supp;                          /* support in the database */
  uint32_t list;                          /* newest node of the header */
};

/* The nodes of a tree and its conditional trees, in blocks of 2^14 nodes:
   node i is place i & 0x3fff of block i >> 14 (small blocks waste little
   in the last one).  Nodes are handed out in
   index order from next on (node 0 is never handed out); setting next back
   releases every node handed out since, and the blocks stay for reuse
   until the pool is freed. */
constexpr int      POOL_BITS  = 14;
constexpr uint32_t POOL_BLOCK = 1u << POOL_BITS;
struct NodePool {
  FpNode  **blocks;                       /* the blocks */
  uint32_t  cnt, cap;                     /* blocks allocated, table size */
  uint32_t  next;                         /* next node to hand out */
};

inline FpNode *node_at(const NodePool *pool, uint32_t i)
{ return pool->blocks[i >> POOL_BITS] + (i & (POOL_BLOCK - 1)); }

/* adds a block to the pool: false when memory runs out */
bool pool_grow(NodePool *pool);

/* a new node's index, or 0 when memory runs out */
inline uint32_t pool_alloc(NodePool *pool)
{
  uint32_t i = pool->next;
  if ((i >> POOL_BITS) >= pool->cnt && !pool_grow(pool)) return 0;
  pool->next = i + 1;
  return i;
}

/* A growing int buffer shared by a tree and its conditional trees (the
   simple variant records the paths of a header's nodes in it), with a
   bit per header of the full tree (all 0 between calls) that marks the
   headers met on the paths, and the node index of the full tree `top`:
   its header k's nodes, newest first, are those named at places
   first[k] .. first[k+1]-1 of the index, which is kept in the nodes' succ
   fields (place j in node j's), since the index replaces those lists. */
struct PathBuf {
  int      *data;
  size_t    cap;
  uint64_t *seen;
  const struct FpTree *top;
  uint32_t *first;
  const int *flat;                        /* flat top level: the transactions
                                             (items descending, -1, weight),
                                             index entries: places in it */
  uint32_t *occ;
  struct Common *com;                     /* closed sets decided by the
                                             simple variant (fpg_simple.cpp),
                                             or null */
};

struct FpTree {
  int   cnt;                              /* number of headers */
  int   dir;                              /* processing direction */
  SixteenItemsMachine *fim;               /* machine for packed items */
  NodePool *pool;                         /* the nodes */
  PathBuf *paths;                         /* path buffer (null: none) */
  FpHeader hdrs[1];                       /* headers (cnt of them) */
};

/* bytes of a tree record with n headers */
inline size_t tree_size(size_t n)
{ return sizeof(FpTree) + (n > 0 ? n - 1 : 0) * sizeof(FpHeader); }

/*--------------------------------------------------------------------------
  Reporter access used by every variant
--------------------------------------------------------------------------*/
/* whether the items added to the current set may be extended further
   (the reporter's exploration limit) */
inline bool can_extend(const ItemSetReporter *rep)
{ return isr_cnt(rep) + 1 < isr_xlim(rep); }

/* Tail pruning for maximal sets: whether the closed/maximal filter already
   holds a superset of the current set with all items of the tail.  1 if
   so, 0 if not, -1 when memory runs out. */
inline int tail_covered(ItemSetReporter *rep, const int *items, int n)
{
  int r = cm_tail(isr_clomax(rep), items, n);
  return (r > 0) ? 1 : (r < 0) ? -1 : 0;
}

/*--------------------------------------------------------------------------
  Start of a variant: header selection
--------------------------------------------------------------------------*/
enum {                                    /* flags of begin() */
  SEL_PACKED = 1,                         /* item 0 stands for packed items */
  SEL_NOPEX  = 2,                         /* no perfect extensions taken out,
                                             nothing reported (rule path) */
};

/* The common start of every variant.  Allocates the work area of
   `words` x n ints (WorkArea above), selects the header items in code order
   (items[0..h), map[item] = header index or -1; items in every transaction
   go to isr_addpex when FPG_PERFECT is set) and returns the number h of
   headers.  0 means the run
   is finished (nothing to mine): *res holds the result and the buffer is
   already freed. */
int  begin(FpGrowthMiner *fpg, int words, int flags, int *res);
/* frees the work area */
void finish(FpGrowthMiner *fpg);

/* the item frequencies of the prepared bag (null when memory runs out) */
inline const int *bag_frqs(FpGrowthMiner *fpg)
{ return fpg->frqs ? fpg->frqs : tbg_ifrqs(fpg->bag, 0); }

/* whether the item occurrences of a bag stay below 5 % of transactions x
   items (T10I4D100K 1 %, retail 0.06 %; mushroom 20 %, chess 50 %) */
inline bool sparse_bag(const TransactionBag *bag)
{
  double cells = (double)tbg_cnt(bag) * (double)tbg_itemcnt(bag);
  return (double)tbg_extent(bag) < 0.05 * cells;
}

/* maps transaction t through the work area's map into dst (header indices ascending;
   a packed element passes unchanged); returns the length */
int  map_tract(const int *map, const Transaction *t, int *dst);

/* Sorts the items of the transactions a .. b-1 of a bag without item
   weights ascending (slices may be sorted at once on several threads);
   sort_items sorts those of every transaction of any bag. */
void sort_range(TransactionBag *bag, int a, int b);
void sort_items(TransactionBag *bag);

/*--------------------------------------------------------------------------
  FpTree operations
--------------------------------------------------------------------------*/
/* new tree for the h headers selected by begin (supports: item frequencies),
   with a new node pool; fim != null makes header 0 the packed header.
   Null when memory runs out. */
FpTree *tree_create(FpGrowthMiner *fpg, int h, int dir,
                    SixteenItemsMachine *fim, const int *frqs);
/* frees the tree with its node pool */
void    tree_delete(FpTree *tree);

/* Runs a variant over one FpTree: header selection, a 16-items machine with
   the direction when the bag is packed, the tree with every transaction,
   then mine(fpg, tree) and, unless it failed, the report of the empty set;
   frees everything.  The result of the last step. */
int     run_tree(FpGrowthMiner *fpg, int words, int dir,
                 int (*mine)(FpGrowthMiner *fpg, FpTree *tree));
/* inserts every transaction of the bag, last to first; 0 or -1 */
int     tree_fill(FpGrowthMiner *fpg, FpTree *tree);

/* inserts a header index list (ascending) with a weight; in a tree with a
   machine a leading packed mask goes below the root into header 0 (and to
   the machine at once when the direction is +1).  1 if nodes were created,
   0 if the path existed, -1 when memory runs out. */
int     add_smp16(FpTree *tree, const int *list, int n, int wgt);

/* Forms the conditional database of header i in the same tree: headers 0
   to i-1 are emptied and re-linked from the ancestors of header i's nodes
   (with their conditional supports); packed masks of the paths go to the
   machine fim (if not null). */
void    relink(FpTree *tree, int i, SixteenItemsMachine *fim);

/* registers every ancestor of a single node as a perfect extension */
void    add_path_pex(ItemSetReporter *rep, const FpTree *tree, uint32_t node);

/* Tail pruning: writes the items of headers first .. cnt-1 (item_of(j))
   and the bits of a packed mask (the packed items are the codes 0 to 15) in
   descending code order below the work area's map and
   asks the filter whether the current set with all of them is covered;
   1 covered, 0 not, -1 when memory runs out. */
template <class ItemOf>
int tail_check(FpGrowthMiner *fpg, int first, int cnt, ItemOf item_of,
               unsigned bits)
{
  int n = cnt - first + std::popcount(bits);
  int *p = work_area(fpg).below_map(n), k = 0;
  for (int j = cnt; --j >= first; ) p[k++] = item_of(j);
  for (int b = 15; b >= 0; b--)
    if (bits & (1u << b)) p[k++] = b;
  return tail_covered(fpg->report, p, n);
}

} // namespace tarvo::fpg

#endif

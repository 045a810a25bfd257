/* clomax.h: closed/maximal filter for depth-first item set searches.

   The filter decides whether the current item set of a search can still be
   closed (no proper superset with the same support) or maximal (no proper
   superset is frequent) by comparing it with the sets reported so far.  It
   keeps those sets in a stack of conditional prefix trees, one per search
   level: the tree of level k holds the recorded sets that contain the first
   k items of the current set, restricted to the items that may still follow
   them.

   Records
   - CmNode: a prefix tree node (item, highest support of the recorded sets
     through it, next sibling, first child), allocated from the tree's
     memory system.  Sibling lists are sorted by item, descending for
     direction -1 and ascending for +1, so every path is a recorded set
     written in direction order.
   - ClosedMaximalTree: one prefix tree.  Its root (item -1) holds the
     highest support of any recorded set; `item` is the item the top level
     was last pruned to (-1: freshly projected, -2: cleared, must be
     projected before use); `max` is the highest support of a recorded set
     containing that item (-1: none, -2: cleared); `flags` (size entries)
     are all 0 except during a restricted projection; `path` remembers the
     nodes that cmt_add reached last and their items (`plen` of them, 0
     after every pruning, projection or clearing, which may free nodes): a
     set that begins as the last one takes those nodes without searching
     or reading them (only their supports are raised, from the last one up
     while they are lower), and at
     the first item that differs the search of that list starts behind the
     node reached last if it comes before the item (the search adds the
     sets of a branch with falling first items, and consecutive sets share
     their beginnings, so long lists are not walked again from their
     heads).
   - ClosedMaximalFilter: the tree stack (size + 1 slots, the first null
     slot ends the used part; slot 0 is the base tree) and the number of
     items of the current set.

   The search must add items in the filter's direction: with direction -1
   in descending code order, finishing every branch of a larger item before
   a smaller one is added at the same level.

   Invariants: a node's support is at least the support of every node below
   it; no sibling list holds an item twice; the tree of level k has size
   (number of items - k); a tree of level k > 0 exists only if the tree of
   level k - 1 exists.

   Ownership: the filter owns its trees; each tree owns its memory system
   unless one was passed in for sharing.  The reporter owns its filter. */
#ifndef TARVO_CLOMAX_H
#define TARVO_CLOMAX_H

#include "util/export.h"
#include "util/memsys.h"

typedef struct CmNode {
  int            item;          /* item code, -1 for a root */
  int            supp;          /* highest support of sets through the node */
  struct CmNode *sibling;       /* next node of the sibling list */
  struct CmNode *children;      /* first node of the child list */
} CmNode;

typedef struct {
  MemorySystem *mem;            /* supplies the nodes */
  int           size;           /* number of item codes (flag array length) */
  int           dir;            /* +1 or -1 */
  int           item;           /* item the top level was pruned to */
  int           max;            /* highest support of a set with that item */
  CmNode        root;           /* root node, item -1 */
  int          *flags;          /* size entries, part of the tree's block */
  CmNode      **path;           /* the nodes cmt_add reached last, */
  int           plen;           /* plen of them (valid ones), room for */
  int           pcap;           /* pcap, followed by pcap ints: their items */
} ClosedMaximalTree;

typedef struct {
  int                 dir;      /* +1 or -1 */
  int                 size;     /* number of items */
  int                 cnt;      /* number of items of the current set */
  ClosedMaximalTree **trees;    /* size + 1 slots, part of the filter's block */
} ClosedMaximalFilter;

TARVO_BEGIN_DECLS

/* --- filter --- */
/* New filter with the base tree, in which the empty set is recorded with
   support 0; null on allocation failure. */
TARVO_API ClosedMaximalFilter* cm_create(int dir, int size);
TARVO_API void cm_delete(ClosedMaximalFilter *cm);
/* Forget every recorded set and the current set: the state after cm_create. */
TARVO_API void cm_clear (ClosedMaximalFilter *cm);
/* Extend the current set by an item: 1 accepted, 0 a recorded superset of
   the extended set has a support >= supp, -1 allocation failure. */
TARVO_API int  cm_add   (ClosedMaximalFilter *cm, int item, int supp);
/* As cm_add without the support comparison: 1 or -1. */
TARVO_API int  cm_addnc (ClosedMaximalFilter *cm, int item);
/* Remove n items from the current set; returns the new count. */
TARVO_API int  cm_remove(ClosedMaximalFilter *cm, int n);
/* Highest support of a recorded superset of the current set, < 0 if none. */
TARVO_API int  cm_supp  (ClosedMaximalFilter *cm);
/* Record a reported set (sorted in direction order, containing the items
   of the current set) with its support: 0, or -1 on allocation failure. */
TARVO_API int  cm_update(ClosedMaximalFilter *cm, const int *set, int n,
                         int supp);
/* Support recorded for a superset of the current set plus all n tail
   items: 1 for n = 0, 0 for count <= 0 or no such set, -1 on failure.  A
   positive result means the branch cannot yield a new maximal set. */
TARVO_API int  cm_tail  (ClosedMaximalFilter *cm, const int *tail, int n);

/* --- prefix trees --- */
/* New empty tree over size item codes; mem is shared if not null. */
TARVO_API ClosedMaximalTree* cmt_create(MemorySystem *mem, int dir, int size);
/* Drop all nodes at once (item -2, maximum -2, root support 0). */
TARVO_API void cmt_clear  (ClosedMaximalTree *cmt);
/* mode > 0: delete the memory system, 0: clear it with release, < 0: keep
   it; then free the tree. */
TARVO_API void cmt_delete (ClosedMaximalTree *cmt, int mode);
/* Record a set (items in direction order): 0, or -1 on failure. */
TARVO_API int  cmt_add    (ClosedMaximalTree *cmt, const int *items, int n,
                           int supp);
/* Support of the node reached along the items (root for n = 0), -1 if the
   path does not exist. */
TARVO_API int  cmt_get    (const ClosedMaximalTree *cmt, const int *items,
                           int n);
/* Remove every top-level item before the given one (in direction order),
   merging their subtrees into what is left; sets item and maximum. */
TARVO_API void cmt_prune  (ClosedMaximalTree *cmt, int item);
/* Build the conditional tree of an item of src in dst (created with size
   src->size - 1 if null) and remove the item from src's top level; returns
   dst, or null on failure (a created dst is deleted, a given one cleared). */
TARVO_API ClosedMaximalTree* cmt_project(ClosedMaximalTree *dst,
                                         ClosedMaximalTree *src, int item);
/* As cmt_project, but the conditional tree keeps only the n listed items. */
TARVO_API ClosedMaximalTree* cmt_xproj  (ClosedMaximalTree *dst,
                                         ClosedMaximalTree *src, int item,
                                         const int *keep, int n);

TARVO_END_DECLS

/* The filter's count and the tree of a level (null if not yet created). */
static inline int cm_cnt(const ClosedMaximalFilter *cm) { return cm->cnt; }
static inline ClosedMaximalTree* cm_tree(const ClosedMaximalFilter *cm, int k)
{ return cm->trees[k]; }

#endif

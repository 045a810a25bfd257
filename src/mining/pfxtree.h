/* pfxtree.h: the prefix tree of IsTa, the collection of the closed item
   sets of the transactions seen so far, built by cumulative intersection.

   Records
   - PxtNode: item, support, step (the intersection that last created or
     updated it), next sibling, first child; 32 bytes, from the tree's
     memory system.  A path from the root down to a node is an item set in
     path order; its support is the largest support of any set stored
     through it, never less than that of a node below it.
   - PrefixTree: the root (item -1; its support is the total weight of the
     transactions seen, the support of the empty set), the direction of the
     paths (-1: descending item codes), the step counter, the last item and
     the weight of the transaction being intersected, and one mark per item
     (0 for items outside that transaction; the marks are all 0 between
     calls).  Sibling lists are in path order and hold no item twice.

   pxt_isect intersects one transaction with every stored set: each set S
   yields S n T with support max(supports of all sets yielding it, its old
   support) + the weight, and T itself is stored.  With remaining item
   frequencies it forms no intersection that can no longer reach the
   support threshold.  pxt_prunex projects out of the tree the items that
   cannot become frequent any more.  Reporting modes as for the repository
   tree (0 closed, 1 maximal with the reporter's filter deciding, -1
   maximal tested against the whole tree).

   Ownership: the tree owns its memory system when it created it. */
#ifndef TARVO_PFXTREE_H
#define TARVO_PFXTREE_H

#include "util/export.h"
#include "util/memsys.h"
#include "report/report.h"

typedef struct PxtNode {
  int             item;         /* item code, -1 for the root */
  int             supp;         /* largest support of a set through it */
  int             step;         /* step of the last creation or update */
  struct PxtNode *sibling;      /* next node in path order */
  struct PxtNode *children;     /* first child */
} PxtNode;

typedef struct {
  MemorySystem    *mem;         /* supplies the nodes */
  int              cnt;         /* number of item codes */
  int              dir;         /* +1 ascending, -1 descending paths */
  int              step;        /* number of intersections so far */
  int              last;        /* last item of the transaction, path order */
  int              wgt;         /* weight of the transaction */
  int              supp;        /* report support (pxt_report) */
  ItemSetReporter *rep;         /* reporter (pxt_report) */
  int              own;         /* whether the memory system is the tree's */
  PxtNode          root;        /* the empty set */
  int             *marks;       /* one mark per item */
  int             *iset;        /* current set during reporting */
  void            *stack;       /* state of the walks: frames, links */
} PrefixTree;

TARVO_BEGIN_DECLS

TARVO_API PrefixTree* pxt_create(int cnt, int dir, MemorySystem *mem);
/* flag: delete the memory system, else give every node back singly (a
   shared one stays; an own one is deleted in any case) */
TARVO_API void pxt_delete(PrefixTree *pxt, int flag);
/* Raises the supports on the path of the set (path order) to at least the
   support, creating missing nodes with it: 0, or -1 (memory). */
TARVO_API int  pxt_add   (PrefixTree *pxt, const int *items, int n, int supp);
/* Intersects a transaction (items in path order) with the tree; frqs (or
   null) are the remaining item frequencies, supp the support threshold
   they are held against: 0, or -1 (memory; the tree stays usable). */
TARVO_API int  pxt_isect (PrefixTree *pxt, const int *items, int n, int wgt,
                          int supp, const int *frqs);
TARVO_API int  pxt_get   (PrefixTree *pxt, const int *items, int n);
TARVO_API int  pxt_super (PrefixTree *pxt, const int *items, int n, int bound);
/* Removes the items that cannot reach the support threshold with their
   remaining frequencies from the nodes where they stand too low: 0. */
TARVO_API int  pxt_prunex(PrefixTree *pxt, int supp, const int *frqs);
TARVO_API void pxt_prune (PrefixTree *pxt, int bound);
TARVO_API int  pxt_report(PrefixTree *pxt, int mode, int bound,
                          ItemSetReporter *rep);

TARVO_END_DECLS

static inline int pxt_itemcnt(const PrefixTree *p) { return p->cnt; }
static inline int pxt_wgt    (const PrefixTree *p) { return p->root.supp; }
static inline size_t pxt_nodecnt(const PrefixTree *p) { return ms_used(p->mem); }

#endif

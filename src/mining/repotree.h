/* repotree.h: the repository tree, a prefix tree of item sets with
   supports in which Carpenter (and IsTa's users of the same layout)
   collect closed and maximal item sets.

   Records
   - RptNode: item, support, next sibling, first child.  The support of a
     node is the largest support with which any set through it was added,
     so it never falls below the support of a node below it.
   - RepositoryTree: one head node per item code (head i stands for the
     sets whose first item in path order is i), the support of the empty
     set (the largest support ever added) and the direction of the paths:
     -1 descending item codes along every path, +1 ascending.  Sibling
     lists are sorted in path order and hold no item twice.

   Reporting (rpt_report) walks the heads and the paths in path order, so
   the sets reach the reporter in the order the reporter's closed/maximal
   filter needs (every superset of a set before the set itself); modes:
   0 closed (a set is reported when no child has its support), 1 maximal
   decided by the reporter's filter or by the caller's journal (maxsets.h;
   a set is offered when no child is frequent; the walk then goes to full
   depth), -1 maximal tested here
   against the whole tree.  In modes 0 and -1 the test looks only at the
   tree, so the walk stops at the reporter's maximum size.  The walks keep
   their state in explicit stacks (no recursion as deep as a set is long).

   Ownership: the tree owns its memory system when it created it; a tree
   over a shared memory system gives its nodes back singly. */
#ifndef TARVO_REPOTREE_H
#define TARVO_REPOTREE_H

#include "util/export.h"
#include "util/memsys.h"
#include "report/report.h"

typedef struct RptNode {
  int             item;         /* item code */
  int             supp;         /* largest support of a set through it */
  struct RptNode *sibling;      /* next node in path order */
  struct RptNode *children;     /* first child */
} RptNode;

typedef struct {
  MemorySystem    *mem;         /* supplies the non-head nodes */
  int              cnt;         /* number of item codes (heads) */
  int              dir;         /* +1 ascending, -1 descending paths */
  int              max;         /* support of the empty set */
  int              supp;        /* report support (rpt_report) */
  ItemSetReporter *rep;         /* reporter (rpt_report) */
  int              own;         /* whether the memory system is the tree's */
  int              mode;        /* report mode during rpt_report */
  int             *iset;        /* current set during rpt_report */
  void            *stack;       /* state of the walks: frames, links */
  RptNode          heads[1];    /* cnt head nodes */
} RepositoryTree;

TARVO_BEGIN_DECLS

/* New tree over cnt item codes (all heads with support 0); mem null: an own
   memory system.  Null when memory runs out. */
TARVO_API RepositoryTree* rpt_create(MemorySystem *mem, int cnt, int dir);
/* Frees the tree; flag: delete the memory system, else give every node back
   singly (a shared memory system stays; an own one is deleted in any case). */
TARVO_API void rpt_delete(RepositoryTree *rpt, int flag);
/* Adds a set (items in path order) with a support: 1 if a node was created
   or a support raised, 0 if nothing changed, -1 when memory runs out. */
TARVO_API int  rpt_add   (RepositoryTree *rpt, const int *items, int n, int supp);
/* Support of the set's node, -1 if absent; n <= 0: the empty set's. */
TARVO_API int  rpt_get   (RepositoryTree *rpt, const int *items, int n);
/* Nonzero if a superset (items in path order) with support >= bound is in
   the tree; n <= 0: whether the empty set's support reaches the bound. */
TARVO_API int  rpt_super (RepositoryTree *rpt, const int *items, int n, int bound);
/* Removes every non-head node with a support below the bound. */
TARVO_API void rpt_prune (RepositoryTree *rpt, int bound);
/* Reports the sets (mode 0 closed, 1 maximal, -1 maximal tested against
   the whole tree) with support >= bound: 0, or the reporter's error. */
TARVO_API int  rpt_report(RepositoryTree *rpt, int mode, int bound,
                          ItemSetReporter *rep);

TARVO_END_DECLS

static inline int rpt_itemcnt(const RepositoryTree *r) { return r->cnt; }
static inline int rpt_dir    (const RepositoryTree *r) { return r->dir; }

#endif

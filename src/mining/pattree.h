/* pattree.h: the pattern tree, IsTa's path-compressed store of item sets:
   the same collection and operations as the prefix tree (pfxtree.h), but a
   node carries a run of consecutive items of a path, so a long set without
   branching costs one node.

   Records
   - PatNode: step, support, next sibling, first child, run length (>= 1
     except for the root) and the run's items in path order, in one
     allocation.  A node stands for the set of all runs from the root down
     to it, its own included; all prefixes within a run share the node's
     support.  Siblings are ordered by the first items of their runs in
     path order, and no two siblings start with the same item.
   - PatternTree: item count, current and largest node count, direction
     (-1: descending codes), the last item and weight of the transaction
     being intersected, the step counter, the root (empty run; its support
     is the total weight seen), the per-item marks (0 between calls) and a
     buffer for the intersected run of a node.

   Nodes are allocated one by one; they are split where an added set or an
   intersection leaves a run in its middle, and a childless node absorbs
   the rest of an added set with at least its support in place.  Every
   operation that allocates returns -1 when memory runs out and leaves the
   tree fit to be deleted.  Reporting, the superset search, pruning and
   deletion keep their state in explicit stacks; the intersection and the
   projection recurse once per node of the longest path (the miner runs
   them on a thread with a stack to match, deepcall.h).

   Ownership: the tree owns its nodes. */
#ifndef TARVO_PATTREE_H
#define TARVO_PATTREE_H

#include <stdint.h>

#include "util/export.h"
#include "report/report.h"

typedef struct PatNode {
  int             step;         /* step of the last creation or update */
  int             supp;         /* largest support of a set through it */
  struct PatNode *sibling;      /* next node (first items in path order) */
  struct PatNode *children;     /* first child */
  int             cnt;          /* run length */
  int             items[1];     /* the run, path order */
} PatNode;

typedef struct {
  int              cnt;         /* number of item codes */
  int64_t          nodes;       /* current number of nodes */
  int              dir;         /* +1 ascending, -1 descending paths */
  int              last;        /* last item of the transaction */
  int              wgt;         /* weight of the transaction */
  int              supp;        /* report support (pat_report) */
  ItemSetReporter *rep;         /* reporter (pat_report) */
  int              step;        /* number of intersections so far */
  int64_t          max;         /* largest number of nodes reached */
  PatNode          root;        /* the empty set */
  int             *marks;       /* one mark per item */
  int             *buf;         /* intersected run / current set */
  void            *stack;       /* state of the walks: frames, links */
} PatternTree;

TARVO_BEGIN_DECLS

TARVO_API PatternTree* pat_create(int cnt, int dir);
TARVO_API void pat_delete(PatternTree *pat);
TARVO_API int  pat_add   (PatternTree *pat, const int *items, int n, int supp);
TARVO_API int  pat_isect (PatternTree *pat, const int *items, int n, int wgt,
                          int supp, const int *frqs);
/* support of the node whose run holds the set's last item, -1 if the
   items do not form a path from the root; n <= 0: the root's */
TARVO_API int  pat_get   (PatternTree *pat, const int *items, int n);
TARVO_API int  pat_super (PatternTree *pat, const int *items, int n, int bound);
TARVO_API int  pat_prunex(PatternTree *pat, int supp, const int *frqs);
TARVO_API void pat_prune (PatternTree *pat, int bound);
TARVO_API int  pat_report(PatternTree *pat, int mode, int bound,
                          ItemSetReporter *rep);

TARVO_END_DECLS

static inline int64_t pat_nodecnt(const PatternTree *p) { return p->nodes; }
static inline int64_t pat_nodemax(const PatternTree *p) { return p->max; }
static inline int     pat_wgt    (const PatternTree *p) { return p->root.supp; }

#endif

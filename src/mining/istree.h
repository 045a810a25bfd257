/* istree.h: item set tree.

   A prefix tree of item sets with one support counter per set.  Apriori grows
   it level by level (ist_addlvl, ist_count*, ist_commit); Eclat and FP-growth
   build it along their search through the navigation interface (ist_root,
   ist_down, ist_up, ist_setsupp, ist_addchn).  Once complete it is filtered
   (ist_filter), marked for closed, maximal or generator sets (ist_clomax) and
   reported to an ItemSetReporter as item sets or association rules
   (ist_init, ist_report).

   Records
   - IstNode: one allocation holding the fixed fields, `size` counters, for a
     sparse node (offset -1) `size` ascending item identifiers, and the child
     slots (pointer aligned).  A node stands for the set of the items on its
     path from the root (the root: the empty set); counter k is the support
     of that set extended by item offset + k (dense) or ids[k] (sparse).  In
     the forward order extension items are larger than every path item; in
     the reverse order (IST_REVERSE) smaller than the node's item.
     Child slots: dense parent: one slot per item from the first to the last
     child's item (null where there is no child); sparse parent: the children
     in ascending item order.  `chcnt` is the number of slots; 0: the node is
     on the newest level; high bit set: the node needs no further counting.
     The high bit of `item` marks a path that contains a head-only item.
   - ItemSetTree: the root and the level lists (level k: the nodes whose path
     has k items, chained by `succ`), the support thresholds, the evaluation
     settings, the navigation and reporting state and two item buffers.

   Marks: the high bit (IST_MARK) of a counter, and of `wgt` for the empty
   set, says that the set is not to be reported (infrequent, failed the
   evaluation, not closed/maximal/generator, or not a candidate).  Counting
   never sets it; supports read through the interface have it removed.

   Counting assumes the forward order (transactions with ascending items,
   read up to the first negative value, so packed elements are not
   counted); the reverse order serves the navigation interface.  Counting
   a bag or a transaction tree polls the abort flag (sig_aborted) and stops
   early when it is raised, leaving the newest level partly counted.

   Ownership: the tree owns its nodes and buffers, not the item base.  One
   thread per tree. */
#ifndef TARVO_ISTREE_H
#define TARVO_ISTREE_H

#include <limits.h>

#include "util/export.h"
#include "data/tract.h"
#include "data/tatree.h"
#include "report/report.h"

/*----------------------------------------------------------------------------
  Constants
----------------------------------------------------------------------------*/
#define IST_PERFECT   0x100     /* perfect extension pruning */
#define IST_ROOTONLY  0x200     /* children only below the root, no checks */
#define IST_REVERSE   0x400     /* reverse candidate order */
#define IST_NOHEAD    0x800     /* item sets only: head-only items are not
                                   kept apart (no rules are generated) */

#define IST_MARK      INT_MIN   /* high bit of a counter: set is marked */

#define IST_INVBXS    INT_MIN   /* measure flag: expected support -> worst */

#define IST_NONE      0         /* aggregation: rule with last item as head */
#define IST_FIRST     0
#define IST_MIN       1         /* minimum over all one-item-head rules */
#define IST_MAX       2         /* maximum */
#define IST_AVG       3         /* average */

/* flags of ist_clomax: target bits plus evaluation in use */
#define IST_CLOSED    1
#define IST_MAXIMAL   2
#define IST_GENERAS   4
#define IST_EVAL      0x40

/*----------------------------------------------------------------------------
  Records
----------------------------------------------------------------------------*/
typedef struct IstNode {        /* --- item set tree node --- */
  struct IstNode *succ;         /* next node of the same level */
  struct IstNode *parent;       /* parent node; null for the root */
  int    item;                  /* item leading here (| IST_MARK: head-only) */
  int    offset;                /* >= 0: dense, first item; -1: sparse */
  int    size;                  /* number of counters */
  int    chcnt;                 /* child slots (| IST_MARK: no counting) */
  int    cnts[];                /* counters, then ids (sparse), then slots */
} IstNode;

typedef struct {                /* --- item set tree --- */
  ItemBase *base;               /* item base (not owned) */
  int    mode;                  /* IST_PERFECT, IST_ROOTONLY, IST_REVERSE */
  int    wgt;                   /* total weight (| IST_MARK: empty set mark) */
  int    height;                /* number of levels */
  IstNode **lvls;               /* first node of each level (nitems + 1) */
  int    valid;                 /* -1: level lists valid; 0: rebuild */
  int    smin;                  /* minimum support (>= 1) */
  int    body;                  /* minimum body support (>= smin) */
  double conf;                  /* minimum confidence * (1 - 2^-52) */
  int    eval;                  /* measure number 1 .. 25, 0: none */
  int    invbxs;                /* IST_INVBXS: expected support -> worst */
  int    agg;                   /* aggregation mode IST_NONE .. IST_AVG */
  double dir;                   /* direction of the measure (+1, -1, 0) */
  double thresh;                /* threshold * direction */
  int    prune;                 /* levels from which ist_commit prunes */
  IstNode *curr;                /* current node of the navigation */
  int    depth;                 /* its depth (1: root) */
  int    zmin, zmax;            /* size limits of the iteration */
  int    order;                 /* reporting order (ist_init) */
  int    size;                  /* iteration: current set size */
  IstNode *node;                /* iteration / last visited: node */
  int    index;                 /*   counter index (-1: node's own set) */
  int    head;                  /* iteration: next head candidate (rules) */
  int    item;                  /* last visited rule: head item */
  double val;                   /* value of the last visited set or rule */
  int   *buf;                   /* path buffer (nitems + 1) */
  int   *map;                   /* candidate buffer (nitems + 1) */
} ItemSetTree;

TARVO_BEGIN_DECLS

/*----------------------------------------------------------------------------
  Tree building and counting
----------------------------------------------------------------------------*/
/* mode: IST_* bits; smin: minimum support; body: minimum body support;
   conf: minimum confidence (0 .. 1); null when memory runs out */
TARVO_API ItemSetTree* ist_create (ItemBase *base, int mode, int smin,
                                   int body, double conf);
TARVO_API void  ist_delete (ItemSetTree *ist);
/* Abort: building a level or children, the counting passes, the
   closed/maximal marking and the reporting poll the abort flag
   (sig_aborted).  ist_addlvl, ist_addchn and ist_report then return -1;
   the counting and marking passes stop early, leaving incomplete counts
   and marks, so a caller that counts polls the flag after each pass and
   gives up (its next ist_report would too). */
/* next level of candidates: 0 added, 1 no candidate, -1 out of memory or
   aborted (for 1 and -1 the tree is left as it was) */
TARVO_API int   ist_addlvl (ItemSetTree *ist);
TARVO_API void  ist_countb (ItemSetTree *ist, const TransactionBag *bag);
TARVO_API void  ist_countx (ItemSetTree *ist, const TransactionTree *tree);
TARVO_API void  ist_count  (ItemSetTree *ist, const int *items, int n, int wgt);
TARVO_API void  ist_countt (ItemSetTree *ist, const Transaction *t);
TARVO_API void  ist_commit (ItemSetTree *ist);
/* marks[i] = 1 for every item in a frequent set of the newest level, else 0;
   the number of flagged items */
TARVO_API int   ist_check  (ItemSetTree *ist, int *marks);
/* removes the infrequent counters of the newest level (a frequent counter
   marked by ist_commit stays) and the nodes left without counters */
TARVO_API void  ist_prune  (ItemSetTree *ist);
TARVO_API void  ist_setsize(ItemSetTree *ist, int zmin, int zmax);
/* support of a set (any item order); the total for n <= 0; 0 if absent */
TARVO_API int   ist_supp   (ItemSetTree *ist, const int *items, int n);
TARVO_API void  ist_clear  (ItemSetTree *ist);

/*----------------------------------------------------------------------------
  Navigation
----------------------------------------------------------------------------*/
TARVO_API void  ist_root   (ItemSetTree *ist);
/* to the parent: 0, or -1 at the root */
TARVO_API int   ist_up     (ItemSetTree *ist);
/* to the child for an item: 0, or -1 if there is none */
TARVO_API int   ist_down   (ItemSetTree *ist, int item);
/* item of the current node's next counter after item (-1: none) */
TARVO_API int   ist_next   (ItemSetTree *ist, int item);
/* read, overwrite, increase the current node's counter of an item:
   the (new) support, or 0 if the node has no counter for the item */
TARVO_API int   ist_getsupp(ItemSetTree *ist, int item);
TARVO_API int   ist_setsupp(ItemSetTree *ist, int item, int supp);
TARVO_API int   ist_incsupp(ItemSetTree *ist, int item, int supp);
/* children of the current node: 0 created (or none possible),
   1 it already has children, -1 out of memory */
TARVO_API int   ist_addchn (ItemSetTree *ist);

/*----------------------------------------------------------------------------
  Evaluation, filtering and reporting
----------------------------------------------------------------------------*/
/* eval: measure number (| IST_INVBXS), agg: IST_NONE .. IST_AVG,
   prune: pruning argument (<= 0 none, 1 counts as 2), thresh: threshold */
TARVO_API void  ist_seteval(ItemSetTree *ist, int eval, int agg, int prune,
                            double thresh);
TARVO_API void  ist_filter (ItemSetTree *ist, int prune);
/* flags: IST_CLOSED, IST_MAXIMAL or IST_GENERAS, plus IST_EVAL */
TARVO_API void  ist_clomax (ItemSetTree *ist, int flags);
/* order 0: recursive reporting; < 0 / > 0: iteration by descending /
   ascending size */
TARVO_API void  ist_init   (ItemSetTree *ist, int order);
/* target bit 8 (rules) or item sets: 0, or -1 on a reporter failure or an
   abort */
TARVO_API int   ist_report (ItemSetTree *ist, ItemSetReporter *rep, int target);
/* iteration: the next set (its items, support and value) or rule (head
   first, then the body; rule, body and head support, value) of the current
   size; the size, or -1 when exhausted */
TARVO_API int   ist_iset   (ItemSetTree *ist, int *set, int *supp, double *val);
TARVO_API int   ist_rule   (ItemSetTree *ist, int *rule, int *supp,
                            int *body, int *head, double *val);
/* value of the item set last visited by the iteration (recomputed) */
TARVO_API double ist_eval  (ItemSetTree *ist);
/* value of the item set or rule last visited, as reported */
TARVO_API double ist_evalx (ItemSetTree *ist);

/*----------------------------------------------------------------------------
  Read accessors
----------------------------------------------------------------------------*/
static inline ItemBase* ist_base   (const ItemSetTree *t) { return t->base; }
static inline int       ist_mode   (const ItemSetTree *t) { return t->mode; }
static inline int       ist_wgt    (const ItemSetTree *t) { return t->wgt & ~IST_MARK; }
static inline int       ist_height (const ItemSetTree *t) { return t->height; }
static inline int       ist_smin   (const ItemSetTree *t) { return t->smin; }
static inline int       ist_depth  (const ItemSetTree *t) { return t->depth; }
static inline int       ist_zmin   (const ItemSetTree *t) { return t->zmin; }
static inline int       ist_zmax   (const ItemSetTree *t) { return t->zmax; }
static inline int       ist_eval_id(const ItemSetTree *t) { return t->eval; }

TARVO_END_DECLS

#endif

/* ista.h: the IsTa miner, closed and maximal item sets by cumulative
   intersection of the transactions.

   The transactions are taken from the last to the first and each is
   intersected with every set collected so far; the collected sets, each
   with the largest support with which it arose, are the closed sets of the
   transactions seen.  They live in a prefix tree (pfxtree.h) or a pattern
   tree (pattree.h).  The remaining frequency of every item is tracked:
   intersections that can no longer reach the minimum support are not
   formed, and every 16 transactions (with ISTA_PRUNE, a support threshold
   of at least 4 and some item fallen below it) the hopeless items are
   projected out of the tree.  At the end the tree reports its closed sets,
   or its leaves are judged by the transactions that contain them and the
   maximal ones reported (maxsets.h).

   Life cycle: ista_create, ista_data (takes the bag), ista_report (takes
   the reporter), isr_setup by the caller, ista_mine, ista_delete.

   Transactions of weight 0 take no part (they contain no set with any
   support); a minimum support that converts to 0 or less counts as 1.

   Ownership: after ista_data the miner owns the bag, after ista_report the
   reporter; ista_delete with a nonzero flag deletes both.  The tree and
   the remaining frequencies exist during ista_mine only, unless ISTA_KEEP
   keeps the tree (until ista_delete).

   ista_mine returns 0, or -1 when memory runs out or on an abort. */
#ifndef TARVO_ISTA_H
#define TARVO_ISTA_H

#include "util/export.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/pfxtree.h"
#include "mining/pattree.h"

/* variants */
#define ISTA_PREFIX    0        /* prefix tree */
#define ISTA_PATTERN   1        /* pattern tree */
#define ISTA_AUTO      2        /* (the prefix tree) */

/* mode bits */
#define ISTA_PRUNE     0x0010   /* periodic projection; for maximal with
                                   ISTA_MAXONLY also pruning before reporting */
#define ISTA_MAXONLY   0x0020   /* maximal: with ISTA_PRUNE prune the tree
                                   before the maximal sets are chosen */
#define ISTA_PREFMT    0x1000   /* pre-format integers up to the max. freq. */
#define ISTA_KEEP      0x8000   /* keep the tree after mining */

#define ISTA_LOGRATIO  26       /* the reporter's own log support ratio */

typedef struct {
  int    target;      /* TARGET_CLOSED or TARGET_MAXIMAL */
  double smin, smax;  /* supports as given */
  int    supp;        /* absolute minimum support (ista_data) */
  int    zmin, zmax;  /* size limits */
  int    eval;        /* 0 or ISTA_LOGRATIO */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* ISTA_PREFIX or ISTA_PATTERN */
  int    mode;        /* mode bits ISTA_* */
  TransactionBag  *bag;      /* owned after ista_data */
  ItemSetReporter *report;   /* owned after ista_report */
  PrefixTree  *pxt;          /* prefix tree (ista_mine) */
  PatternTree *pat;          /* pattern tree (ista_mine) */
  int   *frqs;               /* remaining item frequencies (ista_mine) */
} IstaMiner;

TARVO_BEGIN_DECLS

TARVO_API IstaMiner *ista_create(int target, int zmin, int zmax, int eval,
                                 int variant, int mode, double smin,
                                 double smax, double thresh);
TARVO_API void ista_delete(IstaMiner *ista, int deldata);
TARVO_API int  ista_data  (IstaMiner *ista, TransactionBag *bag, int sort);
TARVO_API int  ista_report(IstaMiner *ista, ItemSetReporter *report);
TARVO_API int  ista_mine  (IstaMiner *ista);

TARVO_END_DECLS

static inline int ista_target (const IstaMiner *i) { return i->target; }
static inline int ista_supp   (const IstaMiner *i) { return i->supp; }
static inline int ista_variant(const IstaMiner *i) { return i->variant; }
static inline int ista_mode   (const IstaMiner *i) { return i->mode; }

#endif

/* carpenter.h: the Carpenter miner, closed and maximal item sets by
   enumerating sets of transactions.

   Walking the transactions from the last to the first, the miner
   intersects the current item set with each further transaction; every
   intersection that can still become frequent is a candidate closed set
   and goes into a repository tree (repotree.h) with its support.  A set
   already stored with at least the same support is not expanded again.
   At the end the repository reports its closed sets, or its leaves are
   judged by the transactions that contain them and the maximal ones
   reported (maxsets.h).

   Life cycle: carp_create, carp_data (takes the bag), carp_report (takes
   the reporter), isr_setup by the caller, carp_mine, carp_delete.

   Variants: CARP_TABLE keeps a table of cumulative item counts (n rows of
   k counters: row i holds, for each item of transaction i, the summed
   weight of the transactions 0 .. i that contain it, 0 for the others),
   CARP_TIDLIST per-item lists of transaction indices; CARP_AUTO takes the
   lists above CARP_TABMAX table cells.  A table whose size cannot even be
   addressed is never allocated: the lists are taken instead.

   Transactions of weight 0 take no part (they contain no set with any
   support); a minimum support that converts to 0 or less counts as 1.

   Ownership: after carp_data the miner owns the bag, after carp_report the
   reporter; carp_delete with a nonzero flag deletes both (the bag with its
   item base).  The repository and the work area exist during carp_mine
   only, unless CARP_KEEP keeps the repository (then carp_delete frees it).

   carp_mine returns 0, or -1 when memory runs out or on an abort. */
#ifndef TARVO_CARPENTER_H
#define TARVO_CARPENTER_H

#include "util/export.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/repotree.h"

/* variants */
#define CARP_AUTO      0        /* table or lists by the table size */
#define CARP_TABLE     1        /* table of cumulative item counts */
#define CARP_TIDLIST   2        /* transaction identifier lists */
#define CARP_TABMAX    1048576  /* largest table of the automatic choice */

/* mode bits */
#define CARP_PERFECT   0x0010   /* a transaction holding the whole set only
                                   adds its weight (no recursion) */
#define CARP_MAXONLY   0x0020   /* maximal: prune the repository before
                                   the maximal sets are chosen */
#define CARP_COLLATE   0x0040   /* skip an intersection when a stored superset
                                   is frequent (implies CARP_PERFECT) */
#define CARP_REDUCE    0x0080   /* combine equal transactions */
#define CARP_PREFMT    0x1000   /* pre-format integers up to the max. freq. */
#define CARP_KEEP      0x8000   /* keep the repository after mining */

#define CARP_LOGRATIO  26       /* the reporter's own log support ratio */

typedef struct {
  int    target;      /* TARGET_CLOSED or TARGET_MAXIMAL */
  double smin;        /* minimum support as given */
  double smax;        /* maximum support as given */
  int    supp;        /* absolute minimum support (carp_data) */
  int    zmin, zmax;  /* size limits */
  int    eval;        /* 0 or CARP_LOGRATIO */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* CARP_AUTO, CARP_TABLE or CARP_TIDLIST */
  int    mode;        /* mode bits CARP_* */
  TransactionBag  *bag;      /* owned after carp_data */
  ItemSetReporter *report;   /* owned after carp_report */
  void  *work;        /* table or lists with their stacks during mining */
  int   *wgts;        /* row weights (part of the work area) */
  int   *buf;         /* item buffer of the identifier-list variant */
  RepositoryTree *repo;      /* the repository (carp_mine) */
} CarpenterMiner;

TARVO_BEGIN_DECLS

TARVO_API CarpenterMiner *carp_create(int target, int zmin, int zmax,
                                      int eval, int variant, int mode,
                                      double smin, double smax,
                                      double thresh);
TARVO_API void carp_delete(CarpenterMiner *carp, int deldata);
TARVO_API int  carp_data  (CarpenterMiner *carp, TransactionBag *bag, int sort);
TARVO_API int  carp_report(CarpenterMiner *carp, ItemSetReporter *report);
TARVO_API int  carp_mine  (CarpenterMiner *carp);

/* the variants (called by carp_mine with the repository in place) */
TARVO_API int  carp_tab   (CarpenterMiner *carp);
TARVO_API int  carp_tid   (CarpenterMiner *carp);

TARVO_END_DECLS

static inline int carp_target (const CarpenterMiner *c) { return c->target; }
static inline int carp_supp   (const CarpenterMiner *c) { return c->supp; }
static inline int carp_variant(const CarpenterMiner *c) { return c->variant; }
static inline int carp_mode   (const CarpenterMiner *c) { return c->mode; }
static inline RepositoryTree *carp_repo(const CarpenterMiner *c) { return c->repo; }

#endif

/* sam.h: the SaM (split and merge) miner.

   SamMiner holds the parameters of one mining run and follows the life
   cycle of every algorithm object:
     sam_create  (parameters, normalised)
     sam_data    (takes the bag: support conversion, recoding, size filter,
                  sorting, merging of equal transactions, packing)
     sam_report  (configures the reporter)
     isr_setup   (the caller's, on the reporter)
     sam_mine    (runs a variant)
     sam_delete

   The database is one array of entries (pointer to the remaining items of
   a transaction, weight) in descending lexicographic order of the item
   lists, without two equal lists.  The leading item of the first entry is
   split off with every entry that starts with it (its conditional
   database) and the split block is merged back into the rest, which
   removes the item.  Items are processed from the largest code down, and
   every set is reported after the supersets that extend it by smaller
   codes, as the reporter's closed/maximal filter needs.

   Variants (exact mining, insertion limit < 0): 0 basic, 1 optimised (a
   small block is merged into a large rest by binary searches and block
   moves), 2 double source buffering (the database is held in two sorted
   sources, a block is merged into the shorter rest), 3 prefix tree.
   Variant 4 is 1, every other number 0.  Mode bits 0x1f pack the most
   frequent items (at most 16) for the 16-items machine; they do not select
   the merge: the optimised and double-source variants always use the
   binary-search merge where the block is at most 1/16 of the rest.

   Fault-tolerant mining (insertion limit >= 0; sam_ins for 0, sam_lim for
   a positive limit, whatever the variant): a transaction that lacks items
   of a set still counts, with the factor T(...T(1, p1)..., pk) of the
   insertion penalties p of the missing items (item base, ib_getpen) under
   the t-norm T; an item with a penalty of 0 or less cannot be inserted.
   With a positive limit, factors below the limit count as 0; without a
   limit only positive factors count.  A set qualifies when its exact
   support (transactions containing it) reaches the minimum support and its
   weighted support (the sum of weight times factor) reaches the minimum
   weighted support; it is reported with the exact support and the
   weighted support as its weight.  Closed and maximal refer to the
   qualifying sets and the exact support: a qualifying set is closed if no
   qualifying superset has the same exact support, maximal if no superset
   qualifies.  The factor is applied per transaction (entries with equal
   item lists and different factors stay apart), so the supports do not
   depend on which transactions happen to be merged.  Perfect extensions:
   an item contained in every transaction of the current database.

   Weights: transactions of weight 0 contribute nothing and are left out
   of the mining structures.  A minimum support that converts to 0 or less
   counts as 1.

   Ownership: after sam_data the miner owns the bag, after sam_report the
   reporter; sam_delete with a nonzero flag deletes both.  Arrays, tree
   nodes and the 16-items machine exist only while sam_mine runs.
   Everything returns 0 on success, -1 when memory runs out or the abort
   flag is set (sig_aborted); sam_data returns -15 when no item is
   frequent. */
#ifndef TARVO_SAM_H
#define TARVO_SAM_H

#include "util/export.h"
#include "util/memsys.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/tarvo16.h"

/* variants */
#define SAM_BASIC    0          /* basic split and merge */
#define SAM_OPTIM    1          /* binary-search merge */
#define SAM_DOUBLE   2          /* double source buffering */
#define SAM_TREE     3          /* prefix tree */
#define SAM_AUTO     4          /* automatic choice (optimised) */

/* mode bits */
#define SAM_FIM16    0x001f     /* number of items for the 16-items machine */
#define SAM_PERFECT  0x0020     /* perfect extension pruning */
#define SAM_PREFMT   0x1000     /* pre-format integers up to the max. freq. */

/* t-norm codes */
#define T_MIN        0          /* minimum */
#define T_NILP       1          /* nilpotent minimum */
#define T_PROD       2          /* product */
#define T_LUKA       3          /* Lukasiewicz */
#define T_HAMA       4          /* Hamacher product */

#define SAM_LOGRATIO 26         /* evaluation: the reporter's log ratio */

typedef double TNORM(double a, double b);

typedef struct {
  int    target;      /* 0 frequent, 1 closed, 2 maximal */
  double smin;        /* minimum support as given (>= 0 percent, < 0 -abs.) */
  int    supp;        /* absolute minimum support (>= 1) */
  double sins;        /* minimum weighted support as given */
  double isup;        /* absolute minimum weighted support (> 0) */
  TNORM *tnorm;       /* t-norm combining insertion penalties */
  double limit;       /* insertion limit: < 0 exact, 0 unlimited, > 0 min. */
  int    zmin, zmax;  /* size limits */
  int    eval;        /* 0 or SAM_LOGRATIO */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* SAM_BASIC .. SAM_TREE */
  int    mode;        /* mode bits SAM_* */
  int    merge;       /* source size above which double sources merge */
  TransactionBag  *bag;       /* owned after sam_data */
  ItemSetReporter *report;    /* owned after sam_report */
  MemorySystem    *mem;       /* tree nodes (tree variant, during mining) */
  SixteenItemsMachine *machine; /* during mining, or null */
  void            *scratch;   /* fault-tolerant variants: split blocks */
  ItemBase        *base;      /* fault-tolerant variants: penalties */
} SamMiner;

TARVO_BEGIN_DECLS

TARVO_API extern TNORM *const tnorms[5];
TARVO_API double t_min (double a, double b);
TARVO_API double t_nilp(double a, double b);
TARVO_API double t_prod(double a, double b);
TARVO_API double t_luka(double a, double b);
TARVO_API double t_hama(double a, double b);

TARVO_API SamMiner *sam_create(int target, double smin, double sins,
                               double limit, int zmin, int zmax, int tnorm,
                               int eval, double thresh, int variant,
                               int mode);
TARVO_API void sam_delete(SamMiner *sam, int deldata);
TARVO_API int  sam_data  (SamMiner *sam, TransactionBag *bag, int sort);
TARVO_API int  sam_report(SamMiner *sam, ItemSetReporter *report);
TARVO_API int  sam_mine  (SamMiner *sam, int merge);

/* the variants */
TARVO_API int  sam_base(SamMiner *sam);
TARVO_API int  sam_opt (SamMiner *sam);
TARVO_API int  sam_dsb (SamMiner *sam);
TARVO_API int  sam_tree(SamMiner *sam);
TARVO_API int  sam_ins (SamMiner *sam);
TARVO_API int  sam_lim (SamMiner *sam);

TARVO_END_DECLS

/* read accessors */
static inline int    sam_target (const SamMiner *s) { return s->target; }
static inline int    sam_supp   (const SamMiner *s) { return s->supp; }
static inline double sam_isup   (const SamMiner *s) { return s->isup; }
static inline int    sam_variant(const SamMiner *s) { return s->variant; }
static inline int    sam_mode   (const SamMiner *s) { return s->mode; }

#endif

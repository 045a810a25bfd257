/* relim.h: the RElim (recursive elimination) miner.

   RelimMiner follows the life cycle of every algorithm object: relim_create,
   relim_data (the bag preparation of SaM), relim_report (the reporter
   configuration of SaM), isr_setup, relim_mine, relim_delete.

   The transactions are distributed over one list per item: a transaction
   belongs to the list of its leading (largest) item and is stored there
   without that item.  Items are processed from the largest code down:
   when item i is processed, every transaction that contains i is in i's
   list, so the list's weight is the support of i; the list, redistributed
   by the next item of each suffix into a new array of lists, is the
   conditional database of i; afterwards the list is redistributed in
   place, which eliminates i.  A conditional array is reused for every item
   of a level: the recursion on it eliminates every item it holds, which
   leaves all its lists empty and its weights 0 again.

   Variants: relim_base (lists), relim_m16 (lists, the 16 most frequent
   items packed for the 16-items machine; chosen when the mode bits 0x1f
   are nonzero, any nonzero value packs 16 items), relim_tree (variant 1:
   the prefix tree form shared with SaM), and the fault-tolerant forms
   relim_ins (insertion limit 0) and relim_lim (limit > 0) with the
   definitions of sam.h: insertion penalties per item combined by a t-norm
   per transaction, exact and weighted support, closed and maximal among
   the qualifying sets by exact support, perfect extensions only for items
   in every transaction of the current database.  In fault-tolerant mining
   header 0 holds the transactions whose remaining items are exhausted (they
   can still receive insertions); item j has header j + 1.

   Lists of items with a code up to the sort threshold (the argument of
   relim_mine) are sorted before their conditional database is built,
   combining equal suffixes (exact list variants).

   Ownership as for SaM: after relim_data the miner owns the bag, after
   relim_report the reporter; relim_delete with a nonzero flag deletes both.
   Results: 0, -1 (memory, abort), relim_data also -15 (no frequent item). */
#ifndef TARVO_RELIM_H
#define TARVO_RELIM_H

#include "util/export.h"
#include "util/memsys.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/tarvo16.h"
#include "mining/sam.h"

#define RELIM_BASIC   0         /* lists */
#define RELIM_TREE    1         /* prefix tree */

#define RELIM_FIM16   0x001f    /* pack 16 items for the 16-items machine */
#define RELIM_PERFECT 0x0020    /* perfect extension pruning */
#define RELIM_PREFMT  0x1000    /* pre-format integers up to the max. freq. */

typedef struct {
  int    target;      /* 0 frequent, 1 closed, 2 maximal */
  double smin;        /* minimum support as given */
  int    supp;        /* absolute minimum support (>= 1) */
  double sins;        /* minimum weighted support as given */
  double isup;        /* absolute minimum weighted support (> 0) */
  TNORM *tnorm;       /* t-norm (tnorms of sam.h) */
  double limit;       /* insertion limit: < 0 exact, 0 unlimited, > 0 min. */
  int    zmin, zmax;  /* size limits */
  int    eval;        /* 0 or SAM_LOGRATIO */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* RELIM_TREE selects the tree, else lists */
  int    mode;        /* mode bits RELIM_* */
  int    sort;        /* sort threshold */
  TransactionBag  *bag;       /* owned after relim_data */
  ItemSetReporter *report;    /* owned after relim_report */
  MemorySystem    *mem;       /* unused: the tree form owns its nodes */
  SixteenItemsMachine *machine; /* machine variant, during mining */
  ItemBase        *base;      /* source of the insertion penalties */
} RelimMiner;

TARVO_BEGIN_DECLS

TARVO_API RelimMiner *relim_create(int target, double smin, double sins,
                                   double limit, int zmin, int zmax,
                                   int tnorm, int eval, double thresh,
                                   int variant, int mode);
TARVO_API void relim_delete(RelimMiner *rm, int deldata);
TARVO_API int  relim_data  (RelimMiner *rm, TransactionBag *bag, int sort);
TARVO_API int  relim_report(RelimMiner *rm, ItemSetReporter *report);
TARVO_API int  relim_mine  (RelimMiner *rm, int sort);

TARVO_API int  relim_base(RelimMiner *rm);
TARVO_API int  relim_m16 (RelimMiner *rm);
TARVO_API int  relim_tree(RelimMiner *rm);
TARVO_API int  relim_ins (RelimMiner *rm);
TARVO_API int  relim_lim (RelimMiner *rm);

TARVO_END_DECLS

static inline int    relim_target (const RelimMiner *r) { return r->target; }
static inline int    relim_supp   (const RelimMiner *r) { return r->supp; }
static inline double relim_isup   (const RelimMiner *r) { return r->isup; }
static inline int    relim_variant(const RelimMiner *r) { return r->variant; }
static inline int    relim_mode   (const RelimMiner *r) { return r->mode; }

#endif

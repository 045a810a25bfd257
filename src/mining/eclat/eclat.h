/* eclat.h: the Eclat miner.

   EclatMiner holds the parameters of one mining run and follows the life
   cycle of every algorithm object:
     eclat_create  (parameters, normalised into one consistent combination)
     eclat_data    (takes the bag: support conversion, the automatic choice
                    of a variant, recoding, size filter, sorting, merging of
                    equal transactions, packing)
     eclat_report  (configures the reporter)
     isr_setup     (the caller's, on the reporter)
     eclat_mine    (runs a variant of eclatvars, or fills an item set tree
                    for rules and tree-evaluated measures)
     eclat_delete

   Ownership: after eclat_data the miner owns the bag, after eclat_report the
   reporter; eclat_delete with a nonzero flag deletes both (the bag with its
   item base).  Work buffers, the 16-items machine and the item set tree
   exist only while a variant (or eclat_mine) runs.

   Supports follow FP-growth: >= 0 is a percentage of the total weight, a
   negative value an absolute support, negated; a minimum that converts to 0
   or less counts as 1.  Transactions of weight 0 (or less) count for
   nothing: no variant puts them into its occurrence lists, so every variant
   gives the same supports and closedness decisions on them.

   Variants (index into eclatvars): 0 basic transaction lists, 1 transaction
   lists with a flag array, the 16-items machine and own closed/maximal
   checks, 2 bit vectors (with the machine or own checks), 3 occurrence
   table, 4 simple (one table, one list stack), 5 transaction ranges, 6
   occurrence deliver, 7 difference sets; 8 lets eclat_data choose by the
   density of the data (2 for dense data, closed sets with its checks and
   maximal sets without the machine; else 6).  Any other number runs
   variant 0.

   Closed/maximal checks: with ECL_HORZ or ECL_VERT (variants 1, 2 and 6;
   the bit vectors judge through their vectors for both) the variant
   decides closedness and maximality itself and the reporter gets no
   filter; for every other target the bits are cleared.

   All functions return 0 (TV_OK) on success and -1 when memory runs out
   or the abort flag (sig_aborted) is set; eclat_data returns TV_NOFREQ
   when no item is frequent. */
#ifndef TARVO_ECLAT_H
#define TARVO_ECLAT_H

#include "util/export.h"
#include "util/status.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/tarvo16.h"
#include "mining/istree.h"

/* variants */
#define ECL_BASIC      0        /* transaction lists, merged */
#define ECL_LISTS      1        /* transaction lists, flag array, machine */
#define ECL_BITS       2        /* bit vectors */
#define ECL_TABLE      3        /* table of item occurrences */
#define ECL_SIMPLE     4        /* simple lists over one table */
#define ECL_RANGES     5        /* transaction ranges */
#define ECL_OCCDLV     6        /* occurrence deliver */
#define ECL_DIFFS      7        /* difference sets */
#define ECL_AUTO       8        /* automatic choice */

/* mode bits */
#define ECL_FIM16      0x001f   /* number of items for the 16-items machine */
#define ECL_PERFECT    0x0020   /* perfect extension pruning */
#define ECL_REORDER    0x0040   /* sort lists / re-sort items by support */
#define ECL_ORIGSUPP   0x0080   /* rules: minimum support is body and head */
#define ECL_TAIL       0x0100   /* tail pruning for maximal item sets */
#define ECL_HORZ       0x0200   /* closed/maximal checks through transactions */
#define ECL_VERT       0x0400   /* ... through stored lists (wins over HORZ) */
#define ECL_PREFMT     0x1000   /* pre-format integers up to the max. freq. */
#define ECL_DEFAULT    (ECL_FIM16 | ECL_PERFECT | ECL_REORDER | ECL_TAIL)

/* preparation flags of eclat_data (each skips a step) */
#define ECL_NORECODE   0x01
#define ECL_NOFILTER   0x02
#define ECL_NOSORT     0x04
#define ECL_NOREDUCE   0x08
#define ECL_NOPACK     0x10

#define ECL_EVAL_MASK  0x7fffffff
#define ECL_LOGRATIO   26

typedef struct {
  int    target;      /* target code: frequent, closed, maximal, generators, rules */
  double smin;        /* minimum support as given */
  double smax;        /* maximum support as given */
  int    supp;        /* absolute minimum support of the mined sets */
  int    body;        /* absolute minimum support from smin (set support) */
  double conf;        /* minimum confidence as a fraction (1 unless rules) */
  int    zmin;        /* minimum number of items */
  int    zmax;        /* maximum number of items */
  int    eval;        /* evaluation measure (bit 31: flag for the tree) */
  int    agg;         /* aggregation mode of the evaluation */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* index into eclatvars, 0 to 7 (8: choose) */
  int    mode;        /* mode bits ECL_* */
  TransactionBag  *bag;      /* the prepared bag (owned after eclat_data) */
  ItemSetReporter *report;   /* the reporter (owned after eclat_report) */
  int    dlvp;        /* delivery parameter: number of packed items */
  int    dir;         /* processing direction of the lists: +1 or -1 */
  int   *wgts;        /* weight of each transaction by index */
  int   *flags;       /* one per transaction, zero between uses */
  int   *buf;         /* work buffer: items for tail pruning and checks */
  int   *cnts;        /* item counters (maximality checks) */
  unsigned short *masks;     /* packed item mask of each transaction */
  void  *work1, *work2;      /* variant-specific work areas */
  int  **stored;      /* lists already processed (vertical checks) */
  SixteenItemsMachine *machine;  /* null when the machine is not used */
  ItemSetTree *istree;           /* tree of the rule/evaluation path */
  int    threads;     /* worker threads of eclat_mine (0, 1: this one only) */
  void  *par;         /* a parallel worker's state (ecl_par.cpp), or null */
} EclatMiner;

typedef int EclatVariant(EclatMiner *ecl);

TARVO_BEGIN_DECLS

TARVO_API EclatMiner *eclat_create(int target, double smin, double smax,
                                   double conf, int zmin, int zmax,
                                   int eval, int agg, double thresh,
                                   int variant, int mode);
TARVO_API void eclat_delete(EclatMiner *ecl, int deldata);
TARVO_API int  eclat_data  (EclatMiner *ecl, TransactionBag *bag,
                            int prep, int sort);
TARVO_API int  eclat_report(EclatMiner *ecl, ItemSetReporter *report);
TARVO_API int  eclat_mine  (EclatMiner *ecl, int prune, int order);

TARVO_API int  eclat_base (EclatMiner *ecl);
TARVO_API int  eclat_tid  (EclatMiner *ecl);
TARVO_API int  eclat_bit  (EclatMiner *ecl);
TARVO_API int  eclat_tab  (EclatMiner *ecl);
TARVO_API int  eclat_simp (EclatMiner *ecl);
TARVO_API int  eclat_trg  (EclatMiner *ecl);
TARVO_API int  eclat_ocd  (EclatMiner *ecl);
TARVO_API int  eclat_diff (EclatMiner *ecl);
TARVO_API extern EclatVariant *const eclatvars[8];

/* rule path: fills ecl->istree (already created); nonzero on failure */
TARVO_API int  eclat_tree (EclatMiner *ecl);

/* The number of threads eclat_mine uses (< 1: 1; fpg_cores() counts the
   processors available).  With more than one thread the item sets (not rules
   or tree-evaluated measures) are mined in parallel (ecl_par.cpp) by every
   variant but the simple one and the occurrence-deliver one without
   reordering or checks (which fold the shared transactions in place):
   the same sets with the same supports, in an order that may differ from
   the one-threaded run.  They are reported by the calling thread, except
   where the workers decide finally (frequent sets, the variants' own
   closed/maximal checks) and the reporter only counts or writes an output
   file without an id file: then each worker counts, or formats its own
   lines into the file, whose order then depends on the threads. */
TARVO_API void ecl_setthreads(EclatMiner *ecl, int threads);

TARVO_END_DECLS

static inline int eclat_target (const EclatMiner *e) { return e->target; }
static inline int eclat_supp   (const EclatMiner *e) { return e->supp; }
static inline int eclat_body   (const EclatMiner *e) { return e->body; }
static inline double eclat_conf(const EclatMiner *e) { return e->conf; }
static inline int eclat_variant(const EclatMiner *e) { return e->variant; }
static inline int eclat_mode   (const EclatMiner *e) { return e->mode; }
static inline TransactionBag  *eclat_bag     (const EclatMiner *e) { return e->bag; }
static inline ItemSetReporter *eclat_reporter(const EclatMiner *e) { return e->report; }

#endif

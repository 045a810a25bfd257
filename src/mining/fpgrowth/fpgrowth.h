/* fpgrowth.h: the FP-growth miner.

   FpGrowthMiner holds the parameters of one mining run and follows the life
   cycle of every algorithm object:
     fpg_create  (parameters, normalised into one consistent combination)
     fpg_data    (takes the bag: support conversion, recoding, size filter,
                  sorting, merging of equal transactions, packing)
     fpg_report  (configures the reporter: supports, sizes, target, evaluation)
     isr_setup   (the caller's, on the reporter)
     fpg_mine    (runs a variant of fpgvars, or fills an item set tree for
                  rules and tree-evaluated measures)
     fpg_delete
   fpg_data and fpg_mine may be repeated with new bags on the same miner.

   Ownership: after fpg_data the miner owns the bag, after fpg_report the
   reporter; fpg_delete with a nonzero flag deletes both (the bag with its
   item base).  The work buffer, the 16-items machine and the item set tree
   exist only while a variant (or fpg_mine) runs and are null otherwise.

   Supports: a minimum or maximum support >= 0 is a percentage of the total
   transaction weight, a negative one an absolute support, negated.  The
   mining support is the absolute minimum support of the item sets that are
   mined; the set support is the absolute minimum support of reported sets
   (for rules without FPG_ORIGSUPP the mining support is lowered by the
   confidence, so that rule bodies can be found).  A minimum support that
   converts to 0 or less counts as 1: sets contained in no transaction are
   never reported.

   Variants (index into fpgvars): 0 simple (FP-tree without child lists,
   optionally with the most frequent items packed for the 16-items machine),
   1 complex (child lists, optional reordering, conditional databases of at
   most 16 items handed to the machine), 2 single tree (conditional databases
   formed by re-linking the nodes of one tree), 3 top-down.  Variant 4 is
   mapped to 1; closed/maximal with variant 2 run variant 0; generators with
   variant 3 run variant 2; any other number runs variant 0.  fpg_create
   also drops the mode bits that the target and variant cannot use (and
   adds FPG_PERFECT for generators); fpg_variant and fpg_mode return what
   it made of them.

   Closed sets with the simple variant on dense data of at most
   FPG_DECIDE_MAX items with FPG_PERFECT are decided by the variant itself
   on one thread, whatever the thread count, instead of the reporter's
   closed/maximal filter
   (fpg_data sets `decide`, fpg_report then sets up the reporter without a
   filter; no packed items then, FPG_CMFILTER keeps the filter): the same sets in the same order, the items of a set's perfect
   extensions possibly in another order within it.

   Generators: fpg_data keeps the transactions shorter than zmin (their
   weight counts in the supports of the subsets that the generator check
   compares with); for the other targets they are dropped.

   All functions return 0 on success and -1 (TV_NOMEM, TV_ABORTED of
   util/status.h) when memory runs out or the abort flag (sig_aborted) is
   set; fpg_data returns -15 (TV_NOFREQ) when no item is frequent. */
#ifndef TARVO_FPGROWTH_H
#define TARVO_FPGROWTH_H

#include "util/export.h"
#include "util/status.h"
#include "data/tract.h"
#include "report/report.h"
#include "mining/tarvo16.h"
#include "mining/istree.h"

/* variants */
#define FPG_SIMPLE     0        /* simple tree (no child lists) */
#define FPG_COMPLEX    1        /* complex tree (child lists) */
#define FPG_SINGLE     2        /* one tree, re-linked per prefix */
#define FPG_TOPDOWN    3        /* top-down processing */
#define FPG_AUTO       4        /* automatic choice (complex) */

/* mode bits */
#define FPG_FIM16      0x001f   /* number of items for the 16-items machine */
#define FPG_PERFECT    0x0020   /* perfect extension pruning */
#define FPG_REORDER    0x0040   /* re-sort items in conditional databases */
#define FPG_ORIGSUPP   0x0080   /* rules: minimum support is body and head */
#define FPG_TAIL       0x0100   /* tail pruning for maximal item sets */
#define FPG_PREFMT     0x1000   /* pre-format integers up to the max. freq. */
#define FPG_DEFAULT    (FPG_FIM16 | FPG_PERFECT | FPG_REORDER | FPG_TAIL)

/* preparation flags of fpg_data (each skips a step) */
#define FPG_NORECODE   0x01     /* no recoding of items */
#define FPG_NOFILTER   0x02     /* no filtering by transaction size */
#define FPG_NOSORT     0x04     /* no sorting (and no merging) */
#define FPG_NOREDUCE   0x08     /* no merging of equal transactions */
#define FPG_NOPACK     0x10     /* no packing of items */
#define FPG_DISCARD    0x20     /* the bag is mined once: the simple and the
                                   single variant free each transaction as
                                   soon as their tree holds it (on one
                                   thread only) */
#define FPG_FLAT       0x40     /* the simple variant mines the first level
                                   from the transactions laid out in one
                                   array, not from a tree (chosen by itself
                                   on sparse data otherwise) */
#define FPG_NOFLAT     0x80     /* ... never from the array */
#define FPG_CMFILTER   0x100    /* closed sets: always through the reporter's
                                   closed/maximal filter, also where the
                                   simple variant would decide them itself
                                   (dense data, few items) */

/* the most items for which the simple variant decides closed sets */
#define FPG_DECIDE_MAX 256

/* evaluation measure: bit 31 is passed on to the item set tree */
#define FPG_EVAL_MASK  0x7fffffff
#define FPG_LOGRATIO   26       /* the reporter's own log support ratio */

typedef struct {
  int    target;      /* target code: frequent, closed, maximal, generators, rules */
  double smin;        /* minimum support as given (>= 0: percent, < 0: -absolute) */
  double smax;        /* maximum support as given, same convention */
  int    supp;        /* absolute minimum support of the mined sets */
  int    body;        /* absolute minimum support from smin (set support) */
  double conf;        /* minimum confidence as a fraction (1 unless rules) */
  int    zmin;        /* minimum number of items */
  int    zmax;        /* maximum number of items */
  int    eval;        /* evaluation measure (bit 31: flag for the tree) */
  int    agg;         /* aggregation mode of the evaluation */
  double thresh;      /* evaluation threshold as a fraction */
  int    variant;     /* index into fpgvars, 0 to 3 */
  int    mode;        /* mode bits FPG_* */
  TransactionBag  *bag;      /* the prepared bag (owned after fpg_data) */
  int    discard;     /* FPG_DISCARD given to fpg_data */
  int    decide;      /* the simple variant decides closed sets
                         itself (fpg_data: dense data of at most
                         FPG_DECIDE_MAX items, perfect extensions; no
                         packed items; on one thread) */
  int    flat;        /* first level of the simple variant from an array:
                         +1 always, -1 never, 0 on sparse data */
  int   *frqs;        /* item frequencies of the prepared bag, counted by
                         fpg_data before sorting (null: the bag counts) */
  ItemSetReporter *report;   /* the reporter (owned after fpg_report) */
  int    dir;         /* processing direction of the header table: +1 or -1 */
  int   *buf;         /* work area: items | map | counters, n ints each */
  int   *map;         /* (its regions are named by WorkArea, fptree.h) */
  int   *cnts;
  SixteenItemsMachine *machine;  /* 16-items machine of the complex variant */
  ItemSetTree *istree;           /* tree of the rule/evaluation path */
  int    threads;     /* worker threads of fpg_mine (0, 1: this one only) */
  int    split;       /* how closed/maximal sets are split over threads
                         (fpg_par.h: PAR_AUTO, PAR_LOCAL, PAR_JOURNAL) */
  int    unsorted;    /* fpg_data left the items of the transactions
                         unsorted: the parallel run sorts them on its
                         threads (fpg_mine sorts them for one thread) */
} FpGrowthMiner;

/* a mining variant: takes the miner, returns >= 0 or a negative failure */
typedef int FpgVariant(FpGrowthMiner *fpg);

TARVO_BEGIN_DECLS

TARVO_API FpGrowthMiner *fpg_create(int target, double smin, double smax,
                                    double conf, int zmin, int zmax,
                                    int eval, int agg, double thresh,
                                    int variant, int mode);
TARVO_API void fpg_delete(FpGrowthMiner *fpg, int deldata);
TARVO_API int  fpg_data  (FpGrowthMiner *fpg, TransactionBag *bag,
                          int prep, int sort);
TARVO_API int  fpg_report(FpGrowthMiner *fpg, ItemSetReporter *report);
TARVO_API int  fpg_mine  (FpGrowthMiner *fpg, int prune, int order);
/* The number of threads fpg_mine uses (< 1: 1; the number of processors
   available is fpg_cores()).  With more than one thread the item
   sets (not rules or tree-evaluated measures) are mined in parallel
   (fpg_par.cpp), whatever variant was chosen (except closed sets that the
   simple variant decides itself, above): the same sets with the same
   supports, in an order that may differ from the one-threaded run.  They
   are reported by the calling thread, except where the workers decide
   finally (frequent sets, closed sets, maximal sets on sparse data) and the
   reporter only counts or writes an output file without an id file: then
   each worker counts, or formats its own lines into the file, whose order
   then depends on the threads.  Call it before fpg_data, which prepares
   the bag for the parallel run. */
TARVO_API void fpg_setthreads(FpGrowthMiner *fpg, int threads);
/* the number of processors the calling thread may run on (its affinity
   mask: taskset, a cpuset), else of online processors; at least 1 */
TARVO_API int  fpg_cores (void);

/* the variants (entries 0 to 3 of fpgvars) */
TARVO_API int  fpg_simple(FpGrowthMiner *fpg);
TARVO_API int  fpg_cmplx (FpGrowthMiner *fpg);
TARVO_API int  fpg_single(FpGrowthMiner *fpg);
TARVO_API int  fpg_topdn (FpGrowthMiner *fpg);
TARVO_API extern FpgVariant *const fpgvars[4];

/* rule path: fills fpg->istree (already created) from an FP-tree */
TARVO_API int  fpg_tree  (FpGrowthMiner *fpg);

TARVO_END_DECLS

/* read accessors */
static inline int fpg_target (const FpGrowthMiner *f) { return f->target; }
static inline int fpg_supp   (const FpGrowthMiner *f) { return f->supp; }
static inline int fpg_body   (const FpGrowthMiner *f) { return f->body; }
static inline double fpg_conf(const FpGrowthMiner *f) { return f->conf; }
static inline int fpg_variant(const FpGrowthMiner *f) { return f->variant; }
static inline int fpg_mode   (const FpGrowthMiner *f) { return f->mode; }
static inline TransactionBag  *fpg_bag   (const FpGrowthMiner *f) { return f->bag; }
static inline ItemSetReporter *fpg_reporter(const FpGrowthMiner *f) { return f->report; }

#endif

/* apriori.h: the Apriori miner.

   AprioriMiner holds the parameters of one mining run and follows the life
   cycle of every algorithm object:
     apriori_create  (parameters, the target reduced to one code)
     apriori_data    (takes the bag: support conversion, recoding, size
                      filter, sorting, merging of equal transactions)
     apriori_report  (configures the reporter: supports, sizes, target)
     isr_setup       (the caller's, on the reporter)
     apriori_mine    (grows an item set tree level by level, counts every
                      level against the bag or a transaction tree built from
                      it, shrinks the transactions when that pays, then
                      filters, marks and reports the tree)
     apriori_delete

   Ownership: after apriori_data the miner references the bag, after
   apriori_report the reporter; apriori_delete with a nonzero flag deletes
   both (the bag with its item base).  The transaction tree, the item set
   tree and the item flag array exist only while apriori_mine runs, unless
   APR_NOCLEAN keeps them for inspection (apriori_delete frees them then).

   Supports: a minimum or maximum support >= 0 is a percentage of the total
   transaction weight, a negative one an absolute support, negated.  The
   body support is the absolute minimum support; the item set support is the
   minimum support of the sets in the tree (for rules without APR_ORIGSUPP
   the body support lowered by the confidence).  A minimum support that
   converts to 0 or less counts as 1: sets contained in no transaction are
   never reported.

   Shrinking ("filtering") the transactions: after a level has been counted,
   the items that occur in no frequent set of it can no longer be part of a
   candidate, and transactions with fewer items than the next candidates
   cannot contain one.  Removing them costs a pass over the transactions, so
   with a filtering factor x > 0 it is done only when the expected saving,
   x times the share of items that fell away times the measured time of the
   last counting, outweighs the measured time of the last shrinking (or of
   building the transaction tree).  x < 0 shrinks whenever fewer items are
   used than -x times the number at the last shrinking (so with -x > 1 at
   every level); x == 0 never shrinks.  The number of shrinking passes of the last run is
   kept (apriori_filters).

   Item order: items are recoded by ascending frequency (the entries' sort
   direction 2), so within a reported set the items come in that order, and
   in the item set tree the rare items sit near the root, where they cut
   whole subtrees.

   All functions return 0 on success and -1 when memory runs out or the abort
   flag (sig_aborted) is set; apriori_data returns -15 when no item is
   frequent. */
#ifndef TARVO_APRIORI_H
#define TARVO_APRIORI_H

#include "util/export.h"
#include "data/tract.h"
#include "data/tatree.h"
#include "report/report.h"
#include "mining/istree.h"

/* mode bits */
#define APR_ORIGSUPP   0x0080   /* rules: minimum support is body and head */
#define APR_PERFECT    0x0100   /* perfect extension pruning */
#define APR_TATREE     0x0200   /* count with a transaction tree */
#define APR_POST       0x0400   /* prune the newest level before the next */
#define APR_PREFMT     0x1000   /* pre-format integers up to the max. freq. */
#define APR_NOCLEAN    0x8000   /* keep the trees and flags after mining */
#define APR_DEFAULT    (APR_PERFECT | APR_TATREE)

/* preparation flags of apriori_data (each skips a step) */
#define APR_NORECODE   0x01     /* no recoding of items */
#define APR_NOFILTER   0x02     /* no filtering by transaction size */
#define APR_NOSORT     0x04     /* no sorting (and no merging) */
#define APR_NOREDUCE   0x08     /* no merging of equal transactions */

/* evaluation measure: bit 31 is the expected-support flag of the tree */
#define APR_EVAL_MASK  0x7fffffff
#define APR_LOGRATIO   26       /* the reporter's own log support ratio */

typedef struct {
  int    target;      /* target code: frequent, closed, maximal, generators, rules */
  double smin;        /* minimum support as given (>= 0: percent, < 0: -absolute) */
  double smax;        /* maximum support as given, same convention */
  int    supp;        /* absolute minimum support of the item sets */
  int    body;        /* absolute minimum support of a rule body */
  double conf;        /* minimum confidence as a fraction (1 unless rules) */
  int    zmin;        /* minimum number of items */
  int    zmax;        /* maximum number of items */
  int    eval;        /* evaluation measure (bit 31: expected-support flag) */
  int    agg;         /* aggregation mode of the evaluation */
  double thresh;      /* evaluation threshold as a fraction */
  int    mode;        /* mode bits APR_* */
  TransactionBag  *bag;      /* the prepared bag */
  ItemSetReporter *report;   /* the reporter */
  TransactionTree *tatree;   /* transaction tree (APR_TATREE, while mining) */
  ItemSetTree     *istree;   /* item set tree (while mining) */
  int   *flags;       /* used-item flags, one per item (while mining) */
  int    filters;     /* shrinking passes of the last apriori_mine */
} AprioriMiner;

TARVO_BEGIN_DECLS

/* unused: an integer without effect (callers pass 0) */
TARVO_API AprioriMiner *apriori_create(int target, int zmin, int zmax,
                                       int eval, int agg, int unused,
                                       double smin, double smax, double conf,
                                       double thresh, int mode);
TARVO_API void apriori_delete(AprioriMiner *apr, int deldata);
TARVO_API int  apriori_data  (AprioriMiner *apr, TransactionBag *bag,
                              int prep, int sort);
TARVO_API int  apriori_report(AprioriMiner *apr, ItemSetReporter *report);
/* prune: evaluation pruning argument (INT_MIN: no measure); order:
   reporting order of the tree (0: recursive); filter: filtering factor */
TARVO_API int  apriori_mine  (AprioriMiner *apr, int prune, int order,
                              double filter);

TARVO_END_DECLS

/* read accessors */
static inline int apriori_target (const AprioriMiner *a) { return a->target; }
static inline int apriori_supp   (const AprioriMiner *a) { return a->supp; }
static inline int apriori_body   (const AprioriMiner *a) { return a->body; }
static inline double apriori_conf(const AprioriMiner *a) { return a->conf; }
static inline int apriori_mode   (const AprioriMiner *a) { return a->mode; }
static inline int apriori_filters(const AprioriMiner *a) { return a->filters; }
static inline TransactionBag  *apriori_bag     (const AprioriMiner *a) { return a->bag; }
static inline ItemSetReporter *apriori_reporter(const AprioriMiner *a) { return a->report; }
static inline ItemSetTree     *apriori_istree  (const AprioriMiner *a) { return a->istree; }

#endif

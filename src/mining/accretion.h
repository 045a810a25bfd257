/* accretion.h: the Accretion miner: item sets grown by statistically
   significant extensions.

   Starting from the single frequent items, a set S is extended by items u
   whose co-occurrence with the whole of S is significant: the test (one of
   the measures of ruleval.h, in practice a p-value) is applied to the rule
   S -> u with the joint support s(S + u), the support s(S), the support of
   u in the whole bag and the total weight.  The candidates of S are the
   items u outside S with s(S + u) at least the minimum support; they are
   tried by ascending p-value, ties by descending joint support, then by
   ascending item code, at most `maxext` of them for a non-empty S (all for
   the empty set, whose candidates, the single items, all have p-value 0),
   and the first one whose p-value exceeds the maximum p-value (or is not a
   number) ends the list.  With the one-sided flag an extension counts only
   if u occurs more often with S than independence predicts
   (n s(S + u) > s(S) s(u)); otherwise its p-value is 1.

   What is reported.  The sets grown this way, each once: a set can be
   grown from several of its subsets (S + u from S and S + v from S'), and
   which extensions of a set are tried depends on the set alone, not on
   the way it was reached, so the miner keeps a table of the sets it has
   grown and explores every set once.  A set is reported with the smallest
   p-value by which it was grown (single items with 0, the empty set with
   1).  Targets: 0 every grown set; 2 (maximal) the grown sets from which
   no extension was tried, that is which nothing grown lies beneath; 1
   (closed) the grown sets without a reported set of equal support beneath
   them.  These decisions are made on the grown sets, before the
   reporter's size, support and border limits; for the closed and maximal
   targets the sets are grown to zmax + 1 items, so that a set of size
   zmax is judged against its extensions.  The empty set is reported last
   (with zmin 0), when the target's rule admits it with the total weight
   as its support.

   Life cycle: accret_create, accret_data (takes the bag), accret_report
   (takes the reporter, which gets target 0: the miner filters itself),
   isr_setup (the caller's), accret_mine, accret_delete (with a nonzero
   flag also the reporter and the bag with its item base).  The sets are
   handed to the reporter after the growth has finished.

   Functions return 0 on success and -1 when memory runs out or the abort
   flag is set; accret_data returns -15 when no item is frequent. */
#ifndef TARVO_ACCRETION_H
#define TARVO_ACCRETION_H

#include "util/export.h"
#include "data/tract.h"
#include "report/report.h"
#include "report/ruleval.h"

#define ACC_PREFMT   0x1000     /* pre-format integers up to the max. freq. */
#define ACC_ONESIDED ((int)0x80000000)  /* statistic code: positive only */

typedef struct {
  int    target;      /* 0 all, 1 closed, 2 maximal */
  double smin, smax;  /* minimum and maximum support as given */
  int    supp;        /* absolute minimum support (accret_data) */
  int    zmin, zmax;  /* size limits */
  int    stat;        /* measure number 0 to 25 */
  int    onesided;    /* only positive dependence counts */
  RuleEvalFn *test;   /* re_function(stat) */
  double maxp;        /* maximum p-value as a fraction */
  int    mode;        /* ACC_PREFMT */
  int    maxext;      /* extensions tried per non-empty set */
  int    total;       /* total transaction weight (accret_data) */
  TransactionBag  *bag;      /* owned after accret_data */
  ItemSetReporter *report;   /* owned after accret_report */
} AccretionMiner;

TARVO_BEGIN_DECLS

/* stat: measure number (a number outside 0 to 25 means 0, no test), with
   ACC_ONESIDED or'ed in for one-sided tests; maxp in percent (not
   positive: 1 %) */
TARVO_API AccretionMiner *accret_create(int target, int zmin, int zmax,
                                        int stat, int mode, double smin,
                                        double smax, double maxp);
TARVO_API void accret_delete(AccretionMiner *acc, int deldata);
TARVO_API int  accret_data  (AccretionMiner *acc, TransactionBag *bag,
                             int sort);
TARVO_API int  accret_report(AccretionMiner *acc, ItemSetReporter *report);
/* maxext: extensions tried per non-empty set; values <= 0 mean 1 */
TARVO_API int  accret_mine  (AccretionMiner *acc, int maxext);

TARVO_END_DECLS

static inline int accret_supp(const AccretionMiner *a) { return a->supp; }
static inline int accret_target(const AccretionMiner *a) { return a->target; }
static inline double accret_maxp(const AccretionMiner *a) { return a->maxp; }
static inline TransactionBag  *accret_bag(const AccretionMiner *a) { return a->bag; }
static inline ItemSetReporter *accret_reporter(const AccretionMiner *a) { return a->report; }

#endif

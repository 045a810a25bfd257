/* fpg_par.h: the branch-local closed/maximal decision of parallel FP-growth
   (internal; fpg_parcm.cpp, used by fpg_par.cpp).

   A branch i holds the sets whose least frequent item is header i.  The
   sequential run knows, when it reaches branch i, every set of the branches
   of the less frequent items; a worker does not.  So a worker's database of
   branch i keeps the items of those branches (the headers above i) as
   check-only items: they are counted in every conditional database of the
   branch but never extended.  For a current set S:
     - a check-only item whose count equals the support of S is in every
       transaction that contains S, so neither S nor any superset of S
       below it is closed or maximal: the whole part below S is skipped;
     - for maximal sets any frequent check-only item makes S non-maximal
       (S is not reported, its supersets are still searched);
     - a check-only item that is no longer frequent is dropped.
   Closed sets need only the first test, and it asks only whether one
   check-only item lies in all transactions of S: the trees keep per node
   the check-only items common to its transactions instead of counting
   them; maximal sets count them only for a set the filter would report
   (fpg_parcm.cpp).  A check-only item may also be dropped where it cannot
   be in all transactions (or in smin of them) of any set below.
   Within the branch the worker's own filter decides as the sequential
   run's does (it sees the sets of the branch in the same order), and what
   the check-only items refuse has a superset outside the branch, so the
   worker reports exactly the closed (maximal) sets of its branch.  Its
   filter is emptied before each branch, so branches may be mined in any
   order.

   Every transaction is kept once as a list of header indices, with a list
   of the transactions per header; a worker builds the tree of its branch
   straight from them, so no shared tree is built first. */
#ifndef TARVO_FPG_PAR_H
#define TARVO_FPG_PAR_H

#include "mining/fpgrowth/fptree.h"

namespace tarvo::fpg {

/* How a parallel run splits closed/maximal sets (FpGrowthMiner.split):
   by the density of the data, always branch-local, always by journals that
   the calling thread filters again (fpg_par.cpp); PAR_LEVELS is
   branch-local with the check-only items as tree levels for both targets
   (what maximal sets fall back to on a branch too large for bit sets;
   for the tests). */
enum { PAR_AUTO = 0, PAR_LOCAL = 1, PAR_JOURNAL = 2, PAR_LEVELS = 3 };

/* The transactions as header index lists (weight 0 left out), read-only
   while the workers run. */
struct ParData {
  int        h;                 /* number of headers */
  int        n;                 /* number of transactions */
  size_t     maxpath;           /* the largest hcost: room for a branch's paths */
  const double *hcost;          /* per header the items of its transactions,
                                   plus 3 per transaction: what its branch
                                   counts and inserts, the estimated cost
                                   (large for a frequent item: its
                                   transactions carry many check-only items) */
  const int *hitem;             /* item code per header */
  const int *hsupp;             /* support per header */
  const int *toff;              /* h + 1 offsets into tids */
  const int *tids;              /* per header its transactions (offsets into tx) */
  const int *tx;                /* per transaction [weight][length][header
                                   indices, ascending], one after the other */
};

/* The data of the h headers that begin selected (work area of fpg: items,
   map), from the bag; null when memory runs out or on abort.  The items
   of a transaction need not be sorted.  par_free accepts null. */
ParData  *par_data(FpGrowthMiner *fpg, int h);

/* The same data built on several threads: the bag's transactions in
   slices (at most `slices`, fewer when the per-slice counters would take
   more room than the data).  pb_count(s) for every slice, then pb_sum
   once (the offsets), then pb_fill(s) for every slice, then pb_cost(s)
   for every slice (of the headers: their costs); slices of one step may
   run at once on any threads, each once.  pb_count, pb_fill and pb_cost
   return -1 on abort (pb_finish then returns null).  pb_finish hands over the data and
   frees the rest; pb_free frees everything (null accepted).  fpg's work
   area is read while the slices run and must not change. */
struct ParBuild;
ParBuild *pb_create(FpGrowthMiner *fpg, int h, int slices);
int       pb_slices(const ParBuild *pb);
int       pb_count (ParBuild *pb, int s);
void      pb_sum   (ParBuild *pb);
const ParData *pb_data(const ParBuild *pb);    /* after pb_sum: toff */
int       pb_fill  (ParBuild *pb, int s);
int       pb_cost  (ParBuild *pb, int s);
ParData  *pb_finish(ParBuild *pb);
void      pb_free  (ParBuild *pb);
/* whether the bag's transactions fit the int offsets of ParData */
bool      par_fits(const TransactionBag *bag);
void      par_free(ParData *pd);

/* internal, for tests: below this many item occurrences the calling
   thread prepares the data of a parallel run alone, without stages (< 0:
   the default, 2^18; 0: always in stages) */
void      par_setsolo(int64_t items);
/* internal, for tests: worker k waits k * us microseconds before it sets
   itself up, so that the later ones come to stages already done (0: none) */
void      par_setlag(int us);
/* whether the calling thread prepares a parallel run on bag alone */
bool      par_alone(const TransactionBag *bag);

/* The per-worker state of the branch search (memory system, scratch). */
struct ChkState;

/* new state for the branches of pd; null when memory runs out */
ChkState *chk_create(const ParData *pd);
void      chk_delete(ChkState *cs);
/* whether a branch of pd is mined with the check-only items as tree
   levels (the only way that hands conditional databases to the 16-items
   machine); fpg: a worker's miner */
bool      chk_levels(const FpGrowthMiner *fpg, const ParData *pd);
/* Mines branch i with fpg's reporter (whose filter is emptied first): 0,
   or -1 on failure or abort. */
int       chk_branch(FpGrowthMiner *fpg, const ParData *pd, ChkState *cs, int i);

} // namespace tarvo::fpg

#endif

/* minerutil.h: what the depth-first miners (FP-growth, Eclat) share
   (internal, C++ only): the conversion of the caller's supports into
   absolute ones, the reduction of a target argument to one code, and the
   run of the rule path, in which the miner fills an item set tree that
   then filters and reports. */
#ifndef TARVO_MINERUTIL_H
#define TARVO_MINERUTIL_H

#include "data/tract.h"
#include "mining/istree.h"
#include "report/report.h"

namespace tarvo::mining {

/* a double as an int, rounded up (down), saturated at the int range;
   values of 2^52 and more are integral already */
int ceil_int (double x);
int floor_int(double x);

/* absolute minimum support of a percentage (>= 0) or a negated absolute
   support of the total weight; 1 at the least (a set contained in no
   transaction is never frequent) */
int abs_min(double s, int wgt);
/* absolute maximum support, same convention */
int abs_max(double s, int wgt);
/* the minimum support of rule bodies: supp x conf, 1 at the least */
int body_supp(int supp, double conf);

/* the highest target bit of a target argument (rules, generators,
   maximal, closed, else frequent) */
int one_target(int target);

/* whether a measure number (low 31 bits) is computed by the item set tree */
inline bool tree_measure(int eval)
{ int m = eval & 0x7fffffff; return (m >= 1) && (m <= 25); }

/* The parameters of a rule-path run and the miner's fill function, which
   receives the tree (created in *slot, deleted again before the return). */
struct TreeRun {
  TransactionBag *bag; ItemSetReporter *report;
  int target, supp, body; double conf;
  int zmin, zmax, eval, agg, prune; double thresh; int order;
  int (*fill)(void *miner); void *miner;
};
/* 0, or -1 when memory runs out or the fill fails */
int tree_mine(const TreeRun &r, ItemSetTree **slot);

}  // namespace tarvo::mining

#endif

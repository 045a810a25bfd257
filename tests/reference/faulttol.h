/* faulttol.h: brute-force reference for fault-tolerant item set mining.

   A transaction t supports a set S with the factor f(t, S): 1 if t contains
   S; otherwise the t-norm folded over the insertion penalties of the items
   of S missing from t, f = T(...T(T(1, p1), p2)..., pk), where an item with
   a penalty of 0 or less cannot be inserted (f = 0).  With an insertion
   limit L > 0 a factor below L counts as 0; with L = 0 every positive factor
   counts.  For a set S:
     exact(S)    = sum of the weights of the transactions that contain S;
     weighted(S) = sum over all transactions of weight * f(t, S).
   S qualifies when exact(S) >= smin (min_support of reference.h) and
   weighted(S) >= wmin, wmin = total * wsupp / 100 for wsupp >= 0, else
   -wsupp (no rounding; a value <= 0 means every positive weight passes).
   Targets among the qualifying sets, by exact support:
     frequent  every qualifying set;
     closed    no item x with S + x qualifying and exact(S + x) == exact(S);
     maximal   S is not empty and no S + x qualifies.
   Then size limits and border (on the exact support) as in reference.h.
   The empty set has exact and weighted support = total.

   Floating point: miners fold the penalties in their own item order and
   sum in their own order.  The reference flags a result as ambiguous when
   a decision (a factor against the limit, a weighted support against
   wmin) lies within 1e-9 of its threshold; such cases are to be skipped.
   Test code only. */
#ifndef TARVO_TESTS_FAULTTOL_H
#define TARVO_TESTS_FAULTTOL_H

#include <map>
#include <vector>

#include "reference/reference.h"
#include "data/tract.h"

namespace ref {

struct FtParams {
  Params p;                      /* target, supp, zmin, zmax, border */
  double wsupp = 0;              /* minimum weighted support (as supp) */
  int tnorm = 0;                 /* 0 min, 1 nilpotent min, 2 product,
                                    3 Lukasiewicz, 4 Hamacher product */
  double limit = 0;              /* insertion limit (0: none) */
  std::map<int, double> pen;     /* item value -> penalty (default 0) */
  std::string str() const;
};

struct FtSet {
  std::vector<int> items;        /* ascending item values */
  int supp;                      /* exact support */
  double wgt;                    /* weighted support */
};

double tnorm(int code, double a, double b);

/* the sets to report; *ambiguous tells whether a decision was too close
   to its threshold to be judged */
std::vector<FtSet> mine_ft(const DataSet &d, const FtParams &p, bool *ambiguous);

/* compares item sets and exact supports (same_sets) and the weights with
   a relative tolerance of 1e-9 */
::testing::AssertionResult same_ft(std::vector<FtSet> got, std::vector<FtSet> want,
                                   const std::string &context);

/* a bag as make_bag builds it, with the penalties set in the item base */
TransactionBag *make_ft_bag(const DataSet &d, const std::map<int, double> &pen);

/* random penalties for the items of a data set: a mix of 0, 1 and values
   between */
std::map<int, double> random_penalties(Rng &rng, const DataSet &d);

}  // namespace ref

#endif

/* accretion_ref.h: brute-force reference of the growth of item sets by
   significant extensions (Accretion), over bit masks of at most 14 items.

   With n the total weight, smin the minimum support (reference.h) and p(S,
   u) = test(s(S + u), s(S), s({u}), n) for the measure `stat` of
   ruleval.h (1 when one-sided and not n s(S + u) > s(S) s({u})):
   - every frequent single item is grown, with p-value 0;
   - a grown set S with |S| < L (L = zmax, or zmax + 1 for the closed and
     maximal targets when zmax is limited) has the candidates u outside S
     with s(S + u) >= smin, ordered by ascending p(S, u), descending
     s(S + u), ascending item code (`order` lists the item values by code);
     the first min(count, maxext) are tried (all for the empty set), up to
     the first whose p-value is not at most maxp; each tried S + u is grown;
   - a grown set's p-value is the smallest p(S, u) over the grown S that
     tried u (0 for single items).
   best(S) is the largest support of a reported set among S's tried
   extensions and everything beneath them (0 if none); S is reported for
   target 0 always, for 2 if best(S) < smin, for 1 if best(S) < s(S), and
   then best(S) rises to s(S).  The empty set has support n, p-value 1 and
   the single items as its tried extensions.  Finally the size limits, the
   maximum support and the border apply.  Test code only. */
#ifndef TARVO_TESTS_ACCRETION_REF_H
#define TARVO_TESTS_ACCRETION_REF_H

#include <map>
#include <vector>

#include "reference/reference.h"

namespace ref {

struct AccParams {
  Params p;                 /* target, supp, smax, zmin, zmax, border */
  int stat = 0;             /* measure number */
  bool onesided = false;
  double maxp = 0.01;       /* fraction */
  int maxext = 2;           /* >= 1 */
};

struct AccResult {
  std::vector<ISet> sets;
  std::map<std::vector<int>, double> pvals;   /* by sorted item values */
};

AccResult mine_accretion(const DataSet &d, const AccParams &ap, const std::vector<int> &order);

}  // namespace ref

#endif

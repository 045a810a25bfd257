/* evalref.h: brute-force reference for level-wise mining with item set
   evaluation by a rule measure, and for the statistical maximal sets of
   apriacc.  Test code only.

   Evaluation (mine_eval, mine_eval_rules).  w = total weight, supp(S) as
   in reference.h, smin the minimum support of the item sets (for rules the
   rule mining support rmin).  A rule S - y -> y is valued by measure
   number m (ruleval.h) of (supp(S), supp(S - y), supp({y}), w); with the
   expected-support flag a rule with w * supp(S) <= supp(S - y) * supp({y})
   gets the worst value instead (1 for measures whose direction is
   negative, p-values, else 0).  A set of two or more items is valued by
   the rule with its last item as head, where "last" is the order of the
   item codes (`order`: item values by code), or, with aggregation 1, 2, 3,
   by the minimum, maximum or average over the rules with each of its items
   as head (combined from the last item to the first); smaller sets get the
   worst value, every set 0 without a measure.  A value v passes a
   threshold t when dir * v >= dir * t.

   The levels: a set of two or more items is a candidate (is counted) only
   if it has at most L items and all its subsets one item smaller are
   candidates (single items always are) that are frequent and, when they
   have at least P items, pass (P from the pruning argument p: none for
   p <= 0, 2 for p == 1, else p; L = zmax, plus one for closed and maximal
   when zmax is finite).

   Marks (only when p is given, not INT_MIN): a frequent candidate of two
   or more items is marked when it fails; then, by increasing size, for
   sets of more than max(|p|, 2) items: with p > 0 a set is also marked
   when one of its subsets one item smaller is marked, with p < 0 when all
   of them are.

   Item sets: frequent: the unmarked frequent candidates that pass (the
   empty set and single items by the worst value).  Generators: as
   frequent, without the single items whose support is w and without the
   sets that have a subset one item smaller with the same support.  Closed
   and maximal: the family F holds the unmarked candidates, single items
   and, from the largest size down, every subset one item smaller of a set
   in F; a set of F is reported when it passes and no superset with one
   more item in F has its support (closed) or is frequent (maximal); the
   empty set is never reported for maximal, for closed only when no item
   has support w.  Then the size, maximum support and border limits of
   reference.h apply.

   Rules: the rules of reference.h (mine_rules) whose item set is a
   candidate and whose value passes.

   apriacc (mine_apriacc), stated on its own: a set of two or more items
   is significant when it is frequent and every rule with one of its items
   as head has a p-value (measure m, with the expected-support flag as
   above) of at most the level; single items are significant only at a
   level of 1 or more or without a test (m == 0), which makes every
   frequent set significant.  The result is the significant sets of at
   most L items that have no significant superset of at most L items, with
   the size, maximum support and border limits applied; without pruning
   (p == 0) this is what apriacc reports. */
#ifndef TARVO_TESTS_EVALREF_H
#define TARVO_TESTS_EVALREF_H

#include <climits>
#include <vector>

#include "reference/reference.h"

namespace ref {

struct Eval {
  int measure = 0;          /* 1 .. 25, 0: none */
  bool invbxs = false;      /* expected-support flag */
  int agg = 0;              /* 0 last item as head, 1 min, 2 max, 3 average */
  double thresh = 0;        /* as a fraction */
  int prune = INT_MIN;      /* pruning argument, INT_MIN: none */
};

std::vector<ISet> mine_eval(const DataSet &d, const Params &p, const Eval &e,
                            const std::vector<int> &order);
std::vector<Rule> mine_eval_rules(const DataSet &d, const Params &p, const Eval &e,
                                  const std::vector<int> &order);

/* level: the significance level as a fraction; measure 0: no test */
std::vector<ISet> mine_apriacc(const DataSet &d, const Params &p, int measure,
                               bool invbxs, double level);

}  // namespace ref

#endif

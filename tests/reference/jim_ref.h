/* jim_ref.h: brute-force reference of the cover-similarity miner (JIM).

   For every subset S of the frequent items (at most 14): its support s
   (weight of the transactions that contain all of S), its cover c (weight
   of those that contain any item of S) and, with the total weight n and
   d = n - c, its similarity by the measure's own formula:
      0 constant 0             1 russel_rao s/n
      2 kulczynski s/(c-s)     3 jaccard s/c
      4 dice 2s/(s+c)          5 sokal_sneath_1 s/(2c-s)
      6 sokal_michener (s+d)/n 7 faith (s+d/2)/n
      8 rogers_tanimoto (s+d)/(n+c-s)
      9 sokal_sneath_2 2(s+d)/(n+s+d)
     10 sokal_sneath_3 (s+d)/(c-s)
     11 baroni_buser (s+r)/(c+r) with r = sqrt(s d)
     12 generic (g0 s + g1 d + g2 n + g3 sqrt(s c)) /
                (g4 s + g5 d + g6 n + g7 sqrt(s c))
   where a denominator c - s <= 0 (2, 10), or one of magnitude at most the
   smallest normal double (12), gives +infinity.  A similarity meets the
   minimum m when sim >= m (so +infinity always, NaN never).

   S is reached when it is not empty, s >= smin, sim >= m, and, if it has
   two items or more, S without its item of the lowest code and S without
   its item of the second lowest code are both reached (the miner adds
   items in descending code order and combines a set's extensions
   pairwise; `order` lists the item values by code).  Targets
   among the reached sets: frequent all of them; closed those without a
   reached proper superset of the same support; maximal those without a
   reached proper superset.  Then the size limits, the border and the
   evaluation (2: |S| * sim >= t, 26: the log ratio of reference.h >= t)
   apply.  Results carry the similarity.  Test code only. */
#ifndef TARVO_TESTS_JIM_REF_H
#define TARVO_TESTS_JIM_REF_H

#include <map>
#include <vector>

#include "reference/reference.h"

namespace ref {

struct JimParams {
  Params p;                 /* target, supp, zmin, zmax, border */
  int measure = 3;
  double g[8] = {1, 0, 0, 0, 0, -1, 1, 0};
  double minsim = 0;        /* fraction */
  int eval = 0;             /* 0, 2 size weight, 26 log ratio */
  double thresh = 0;        /* fraction */
};

double jim_similarity(int measure, const double *g, int s, int c, int n);

struct JimResult {
  std::vector<ISet> sets;
  std::map<std::vector<int>, double> sims;   /* by sorted item values */
  std::vector<double> frequent_sims;         /* of every frequent set */
};

JimResult mine_jim(const DataSet &d, const JimParams &jp,
                   const std::vector<int> &order);

}  // namespace ref

#endif

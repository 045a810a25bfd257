/*
 * Recomputes the result of the cover-similarity miner over all non-empty subsets of the items in
 * order. mine_jim fills support, cover, similarity and reachability in one pass, removes sets
 * shadowed under the target, and finally applies limits and evaluation. Bit i stands for order[i],
 * so a low bit means a low code.
 */
#include "reference/jim_ref.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "reference/ordered.h"

namespace ref {

double jim_similarity(int measure, const double *g, int s0, int c0, int n0) {
  // Widening to double first keeps the quotients below from being integer divisions.
  double s = s0, c = c0, n = n0, d = n - c;
  switch (measure) {
    case 0: return 0;
    case 1: return s / n;
    case 2: return (c - s <= 0) ? INFINITY : s / (c - s);
    case 3: return s / c;
    case 4: return 2 * s / (s + c);
    case 5: return s / (2 * c - s);
    case 6: return (s + d) / n;
    case 7: return (s + 0.5 * d) / n;
    case 8: return (s + d) / (n + c - s);
    case 9: return 2 * (s + d) / (n + s + d);
    case 10: return (c - s <= 0) ? INFINITY : (s + d) / (c - s);
    case 11: { double r = std::sqrt(s * d); return (s + r) / (c + r); }
    default: {
      double r = std::sqrt(s * c);
      double den = g[4] * s + g[5] * d + g[6] * n + g[7] * r;
      if (std::fabs(den) <= DBL_MIN) return INFINITY;
      return (g[0] * s + g[1] * d + g[2] * n + g[3] * r) / den;
    }
  }
}

JimResult mine_jim(const DataSet &d, const JimParams &jp, const std::vector<int> &order) {
  JimResult res;
  const int k = (int)order.size();
  EXPECT_LE(k, 14) << "JIM reference: too many items";
  // EXPECT_LE only records the failure and continues, so the explicit return is what prevents the
  // oversized tables.
  if (k > 14) return res;
  const std::vector<uint32_t> tm = order_masks(d, order);
  const int n = d.total();
  const int smin = min_support(jp.p.supp, n);
  const uint32_t all = (1u << k) - 1;
  std::vector<int> supp(all + 1, 0), cover(all + 1, 0);
  std::vector<double> sim(all + 1, 0);
  std::vector<char> reached(all + 1, 0);
  // Ascending order is required: removing a bit gives a smaller number, so reached is final for
  // both subsets looked up below.
  for (uint32_t m = 1; m <= all; m++) {
    for (size_t t = 0; t < tm.size(); t++) {
      if ((tm[t] & m) == m) supp[m] += d.wgts[t];
      if (tm[t] & m) cover[m] += d.wgts[t];
    }
    // Infrequent sets stay unreached with similarity 0 and leave no entry in frequent_sims.
    if (supp[m] < smin) continue;
    sim[m] = jim_similarity(jp.measure, jp.g, supp[m], cover[m], n);
    res.frequent_sims.push_back(sim[m]);
    // m & -m isolates the lowest bit: m = 1101 gives low = 0001, rest = 1100 and low2 = 0100, so
    // 1100 and 1001 must both be reached.
    uint32_t low = m & (0u - m), rest = m & ~low;     /* lowest code */
    uint32_t low2 = rest & (0u - rest);               /* second lowest */
    reached[m] = (sim[m] >= jp.minsim)
              && (rest == 0 || (reached[rest] && reached[m & ~low2]));
  }
  int target = resolve_target(jp.p.target);
  std::vector<char> keep(reached);
  if (target == CLOSED || target == MAXIMAL)
    for (uint32_t t = 1; t <= all; t++) {
      if (!reached[t]) continue;
      // Steps through all proper non-empty submasks, for t = 101 these are 100 and 001. One level
      // down would not do, because a reached set can have unreached subsets.
      for (uint32_t s = (t - 1) & t; s > 0; s = (s - 1) & t)
        if (target == MAXIMAL || supp[s] == supp[t]) keep[s] = 0;
    }
  for (uint32_t m = 1; m <= all; m++) {
    if (!keep[m]) continue;
    int z = std::popcount(m);
    if (z < jp.p.zmin || z > jp.p.zmax) continue;
    if (z < (int)jp.p.border.size() && supp[m] < jp.p.border[z]) continue;
    std::vector<int> items;
    for (int i = 0; i < k; i++) if (m & (1u << i)) items.push_back(order[i]);
    std::sort(items.begin(), items.end());
    // The negated >= also drops NaN. Three items with similarity 0.25 are compared as 0.75.
    if (jp.eval == 2 && !(z * sim[m] >= jp.thresh)) continue;
    if (jp.eval == 26 && !(log_ratio(d, items, supp[m]) >= jp.thresh)) continue;
    res.sims[items] = sim[m];
    res.sets.push_back({items, supp[m]});
  }
  normalize(res.sets);
  return res;
}

}  // namespace ref

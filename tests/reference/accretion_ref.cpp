/*
 * Grows item sets level by level over bit masks, then decides from the largest sets down which of
 * them the target reports. Bit i of a mask stands for order[i], and supports of all masks are
 * computed up front, so both passes only look them up. The growth pass records the tried
 * extensions of each set, and the decision pass reads nothing else to find what lies beneath a
 * set.
 */
#include "reference/accretion_ref.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "reference/ordered.h"
#include <tuple>

#include "report/ruleval.h"

namespace ref {

AccResult mine_accretion(const DataSet &d, const AccParams &ap, const std::vector<int> &order) {
  AccResult res;
  const int k = (int)order.size();
  // EXPECT_LE records a failure but does not leave the function, so the return below keeps the
  // tables of 2^k entries small.
  EXPECT_LE(k, 14) << "Accretion reference: too many items";
  if (k > 14) return res;
  const std::vector<uint32_t> tm = order_masks(d, order);
  const int n = d.total();
  const int smin = min_support(ap.p.supp, n);
  if (n < smin) return res;
  const uint32_t all = (1u << k) - 1;
  std::vector<int> supp(all + 1, 0);
  // The empty mask is contained in every transaction, so supp[0] becomes the total weight.
  for (uint32_t m = 0; m <= all; m++)
    for (size_t t = 0; t < tm.size(); t++)
      if ((tm[t] & m) == m) supp[m] += d.wgts[t];
  const int target = resolve_target(ap.p.target);
  int L = ap.p.zmax;
  // Sets one item above zmax are grown too, because they can keep a set of size zmax from being
  // reported. INT_MAX is left alone since adding 1 would overflow.
  if (target != FREQUENT && L < INT_MAX) L++;
  RuleEvalFn *test = re_function(ap.stat);
  std::vector<char> grown(all + 1, 0);
  std::vector<double> pmin(all + 1, INFINITY);
  std::vector<std::vector<uint32_t>> tried(all + 1);
  /* sets of one size after the other: the extensions of a set depend on
     the set alone */
  std::vector<uint32_t> level;
  for (int i = 0; i < k; i++)
    if (supp[1u << i] >= smin) { grown[1u << i] = 1; pmin[1u << i] = 0; level.push_back(1u << i); }
  std::vector<uint32_t> singles = level;
  for (int z = 1; !level.empty(); z++) {
    std::vector<uint32_t> next;
    for (uint32_t s : level) {
      if (z >= L) continue;
      std::vector<std::tuple<double, int, int>> c;     /* p, -supp, code */
      for (int u = 0; u < k; u++) {
        uint32_t x = s | (1u << u);
        if (x == s || supp[x] < smin) continue;
        int us = supp[1u << u];
        // The products are taken in double because they can exceed int. With n = 10, supports 5
        // and 4 and a joint support of 2, 20 > 20 fails and p is 1.
        double p = (ap.onesided && !((double)n * supp[x] > (double)supp[s] * us))
                 ? 1.0 : test(supp[x], supp[s], us, n);
        c.emplace_back(p, -supp[x], u);
      }
      std::sort(c.begin(), c.end());
      int tries = std::min((int)c.size(), ap.maxext);
      for (int i = 0; i < tries; i++) {
        auto [p, ns, u] = c[i];
        if (!(p <= ap.maxp)) break;
        uint32_t x = s | (1u << u);
        tried[s].push_back(x);
        pmin[x] = std::min(pmin[x], p);
        // A set reached from several parents is queued once, but each parent lists it as tried and
        // can lower its p-value.
        if (!grown[x]) { grown[x] = 1; next.push_back(x); }
      }
    }
    level = next;
  }
  /* best and the target, from the largest sets down */
  std::vector<int> best(all + 1, 0);
  std::vector<char> reported(all + 1, 0);
  std::vector<uint32_t> bysize;
  for (uint32_t m = 1; m <= all; m++) if (grown[m]) bysize.push_back(m);
  // Every extension has one item more than its set, so this order makes best[x] final before a
  // subset reads it.
  std::sort(bysize.begin(), bysize.end(),
            [](uint32_t a, uint32_t b) { return std::popcount(a) > std::popcount(b); });
  auto decide = [&](uint32_t m, const std::vector<uint32_t> &ext, int s) {
    int r = 0;
    for (uint32_t x : ext) r = std::max(r, best[x]);
    // For the closed target with s = 5, r = 5 suppresses the set, while r = 4 reports it and
    // raises best to 5.
    bool rep = (target == MAXIMAL) ? r < smin : (target == CLOSED) ? r < s : true;
    best[m] = rep ? std::max(r, s) : r;
    return rep;
  };
  for (uint32_t m : bysize) reported[m] = decide(m, tried[m], supp[m]);
  reported[0] = decide(0, singles, n);
  pmin[0] = 1.0;
  for (uint32_t m = 0; m <= all; m++) {
    if (!reported[m]) continue;
    int z = std::popcount(m);
    // The limits apply only after all decisions, so a set dropped here can still have suppressed
    // its subsets.
    if (z < ap.p.zmin || z > ap.p.zmax) continue;
    if (supp[m] > max_support(ap.p.smax, n)) continue;
    if (z < (int)ap.p.border.size() && supp[m] < ap.p.border[z]) continue;
    std::vector<int> items;
    for (int i = 0; i < k; i++) if (m & (1u << i)) items.push_back(order[i]);
    std::sort(items.begin(), items.end());
    res.pvals[items] = pmin[m];
    res.sets.push_back({items, supp[m]});
  }
  normalize(res.sets);
  return res;
}

}  // namespace ref

/* sparse_ref.cpp: the exact reference for sparse data (sparse_ref.h). */
#include "reference/sparse_ref.h"

#include <algorithm>
#include <climits>
#include <map>

#include <gtest/gtest.h>

namespace ref {

std::vector<ISet> mine_sparse(const DataSet &d, const Params &p)
{
  std::vector<ISet> out;
  int target = resolve_target(p.target);
  if ((target != FREQUENT) && (target != CLOSED) && (target != MAXIMAL)) {
    ADD_FAILURE() << "ref::mine_sparse: frequent, closed or maximal only";
    return out;
  }
  std::map<std::vector<int>, int> supp;  /* every set of positive support */
  // The empty set is seeded with the total weight, because the masks below start at 1 and never
  // form it.
  supp[{}] = d.total();
  for (size_t k = 0; k < d.tracts.size(); k++) {
    if (d.wgts[k] <= 0) continue;       /* weight 0: the set is invisible */
    std::vector<int> t = d.tracts[k];
    std::sort(t.begin(), t.end());
    // Duplicates must go before masks are formed: with {2, 2}, masks 1 and 2 would both give {2}
    // and count the weight twice. unique drops only neighbours, hence the sort.
    t.erase(std::unique(t.begin(), t.end()), t.end());
    if (t.size() > 12) { ADD_FAILURE() << "ref::mine_sparse: a transaction too long"; return out; }
    for (uint32_t m = 1; m < (1u << t.size()); m++) {
      std::vector<int> s;
      for (size_t i = 0; i < t.size(); i++) if (m & (1u << i)) s.push_back(t[i]);
      supp[s] += d.wgts[k];
    }
  }
  int smin = min_support(p.supp, d.total());
  // Example: {1, 2} with weight 2 and {1} with weight 1 give {1} support 3, {2} and {1, 2} support
  // 2. So {2} is not closed but {1} is, and at smin 2 neither is maximal.
  std::map<std::vector<int>, std::pair<bool, bool>> ext;  /* same supp, frequent */
  for (const auto &[s, n] : supp)
    for (size_t i = 0; i < s.size(); i++) {
      std::vector<int> sub = s;
      sub.erase(sub.begin() + (long)i);
      auto &e = ext[sub];
      if (n == supp[sub]) e.first = true;
      if (n >= smin) e.second = true;
    }
  for (const auto &[s, n] : supp) {
    if (n < smin) continue;
    auto e = ext.count(s) ? ext[s] : std::pair<bool, bool>(false, false);
    if ((target == CLOSED) && e.first) continue;
    if ((target == MAXIMAL) && e.second) continue;
    int z = (int)s.size();
    // The size limits come after the closed and maximal tests, so a superset larger than zmax
    // still rules out its subsets.
    if (z < p.zmin || z > p.zmax) continue;
    out.push_back({s, n});
  }
  normalize(out);
  return out;
}

DataSet sparse_data(uint64_t seed, int nitems, int ntracts, int maxlen)
{
  Rng rng(seed);
  DataSet d;
  for (int k = 0; k < ntracts; k++) {
    int len = rng.range(0, maxlen);
    std::vector<int> t;
    // Items already present are drawn again, so len must not exceed the number of different items,
    // or the loop cannot end.
    while ((int)t.size() < len) {
      /* the square of a uniform number: low items are far more frequent */
      double u = rng.uniform();
      int item = (int)(u * u * nitems);
      if (std::find(t.begin(), t.end(), item) == t.end()) t.push_back(item);
    }
    d.tracts.push_back(t);
    d.wgts.push_back(rng.chance(0.1) ? 0 : rng.range(1, 3));
  }
  return d;
}

}  // namespace ref

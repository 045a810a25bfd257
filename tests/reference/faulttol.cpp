/*
 * Finds fault-tolerant item sets by brute force and compares a miner's result with them. mine_ft
 * first computes both supports of every subset of the frequent items, then filters the qualifying
 * ones by target, size and border, which needs the complete table because supersets are looked up.
 * random_penalties and make_ft_bag prepare the input for the miner, and same_ft judges its output.
 * A result flagged as ambiguous should not be compared.
 */
#include "reference/faulttol.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <sstream>

#include "reference/adapter.h"

namespace ref {

namespace {

constexpr double EPS = 1e-9;

// The tolerance is relative to b but never below EPS: b = 200 allows 2e-7, b = 0.5 allows 1e-9.
// Pass the threshold or reference value as b.
bool near(double a, double b) { return std::fabs(a - b) <= EPS * std::max(1.0, std::fabs(b)); }

struct FtSpace {
  std::vector<int> items;               /* candidate items (exact >= smin) */
  std::vector<double> pens;
  std::vector<uint32_t> masks;          /* per transaction */
  std::vector<int> wgts;
  int total = 0;
};

}  // namespace

// For a = b = 0.5 the codes 0 to 4 give 0.5, 0, 0.25, 0 and 1/3. In each of them 1 is neutral, so
// a fold can start from 1. The Hamacher denominator is 0 when both arguments are 0, hence its
// check.
double tnorm(int code, double a, double b) {
  switch (code) {
    case 1: return (a + b <= 1) ? 0 : std::min(a, b);
    case 2: return a * b;
    case 3: return std::max(a + b - 1, 0.0);
    case 4: { double c = a + b - a * b; return (c > 0) ? a * b / c : 0; }
    default: return std::min(a, b);
  }
}

std::string FtParams::str() const {
  std::ostringstream s;
  s << p.str() << " wsupp " << wsupp << " tnorm " << tnorm << " limit " << limit << " pen {";
  for (auto &[v, x] : pen) s << " " << v << ":" << x;
  s << " }";
  return s.str();
}

std::vector<FtSet> mine_ft(const DataSet &d, const FtParams &fp, bool *ambiguous) {
  *ambiguous = false;
  const Params &p = fp.p;
  int target = resolve_target(p.target);
  FtSpace sp;
  sp.total = d.total();
  int smin = min_support(p.supp, sp.total);
  // A negative wsupp is an absolute weight, otherwise it is a percentage: total 50 and wsupp 10
  // give 5.
  double wmin = (fp.wsupp < 0) ? -fp.wsupp : sp.total * (fp.wsupp / 100);
  for (int v : d.items()) {
    int f = 0;
    for (size_t t = 0; t < d.tracts.size(); t++)
      if (std::find(d.tracts[t].begin(), d.tracts[t].end(), v) != d.tracts[t].end()) f += d.wgts[t];
    // Dropping the other items loses nothing: a set's exact support cannot exceed that of any of
    // its items, and qualifying requires at least smin.
    if (f >= smin) {
      sp.items.push_back(v);
      auto it = fp.pen.find(v);
      sp.pens.push_back(it == fp.pen.end() ? 0.0 : it->second);
    }
  }
  int n = (int)sp.items.size();
  if (n > 20) { ADD_FAILURE() << "mine_ft: more than 20 items"; return {}; }
  for (size_t t = 0; t < d.tracts.size(); t++) {
    uint32_t m = 0;
    for (int i = 0; i < n; i++)
      if (std::find(d.tracts[t].begin(), d.tracts[t].end(), sp.items[i]) != d.tracts[t].end())
        m |= 1u << i;
    sp.masks.push_back(m);
    sp.wgts.push_back(d.wgts[t]);
  }
  // Without frequent items all is 0 and only the empty set is evaluated.
  uint32_t all = (n == 32) ? ~0u : (1u << n) - 1;
  std::vector<int> exact(size_t(all) + 1);
  std::vector<double> wsum(size_t(all) + 1);
  std::vector<char> qual(size_t(all) + 1);
  for (uint32_t s = 0; s <= all; s++) {
    int e = 0; double w = 0;
    for (size_t t = 0; t < sp.masks.size(); t++) {
      // Transactions of weight 0 add nothing to the sums, but could raise the ambiguity flag for
      // no reason.
      if (sp.wgts[t] == 0) continue;
      uint32_t miss = s & ~sp.masks[t];
      if (!miss) { e += sp.wgts[t]; w += sp.wgts[t]; continue; }
      double f = 1;
      for (int i = 0; i < n && f > 0; i++) {
        if (!(miss & (1u << i))) continue;
        if (sp.pens[i] <= 0) { f = 0; break; }
        f = tnorm(fp.tnorm, f, sp.pens[i]);
        // Tested at each step and before the cut, since a miner with another folding order could
        // end up on the other side of the limit. With the product, two penalties of 0.5 and limit
        // 0.3, f runs 1, 0.5, 0.25 and then becomes 0.
        if (fp.limit > 0 && near(f, fp.limit)) *ambiguous = true;
        if (fp.limit > 0 && f < fp.limit) f = 0;
      }
      w += sp.wgts[t] * f;
    }
    exact[s] = e; wsum[s] = w;
    // A close weight matters only if the exact support suffices; otherwise the set is rejected
    // anyway.
    if (e >= smin && near(w, wmin)) *ambiguous = true;
    qual[s] = (e >= smin) && (w >= wmin || (wmin <= 0 && w > 0));
  }
  std::vector<FtSet> out;
  for (uint32_t s = 0; s <= all; s++) {
    if (!qual[s]) continue;
    int k = std::popcount(s);
    bool keep = true;
    if (target == CLOSED || target == MAXIMAL) {
      if (target == MAXIMAL && s == 0) keep = false;
      // One added item is enough to test: with penalties of at most 1 neither support grows with
      // the set, so a larger qualifying superset implies a qualifying one of this size.
      for (int i = 0; keep && i < n; i++) {
        uint32_t x = s | (1u << i);
        if (x == s || !qual[x]) continue;
        if (target == MAXIMAL || exact[x] == exact[s]) keep = false;
      }
    }
    if (!keep) continue;
    if (k < p.zmin || k > p.zmax) continue;
    if (k < (int)p.border.size() && exact[s] < p.border[k]) continue;
    FtSet r;
    for (int i = 0; i < n; i++) if (s & (1u << i)) r.items.push_back(sp.items[i]);
    r.supp = exact[s]; r.wgt = wsum[s];
    out.push_back(std::move(r));
  }
  return out;
}

::testing::AssertionResult same_ft(std::vector<FtSet> got, std::vector<FtSet> want,
                                   const std::string &context) {
  auto plain = [](const std::vector<FtSet> &v) {
    std::vector<ISet> r;
    for (const FtSet &s : v) r.push_back({s.items, s.supp});
    return r;
  };
  // Sets and exact supports are compared first; only when they agree do the two sorted lists line
  // up for comparing weights by index. Sorting touches only the by-value copies.
  auto res = same_sets(plain(got), plain(want), context);
  if (!res) return res;
  auto key = [](std::vector<FtSet> &v) {
    for (FtSet &s : v) std::sort(s.items.begin(), s.items.end());
    std::sort(v.begin(), v.end(), [](const FtSet &a, const FtSet &b) {
      return a.items.size() != b.items.size() ? a.items.size() < b.items.size() : a.items < b.items; });
  };
  key(got); key(want);
  for (size_t i = 0; i < got.size(); i++)
    if (!near(got[i].wgt, want[i].wgt))
      return ::testing::AssertionFailure() << context << "\n  set " << str(got[i].items)
             << ": weight " << got[i].wgt << ", reference " << want[i].wgt;
  return ::testing::AssertionSuccess();
}

TransactionBag *make_ft_bag(const DataSet &d, const std::map<int, double> &pen) {
  TransactionBag *bag = make_bag(d);
  ItemBase *base = tbg_base(bag);
  // Codes need not follow the item values, so each code is translated back before the lookup.
  // Items without an entry are explicitly set to 0.
  for (int i = 0; i < ib_cnt(base); i++) {
    auto it = pen.find(item_value(base, i));
    ib_setpen(base, i, it == pen.end() ? 0.0 : it->second);
  }
  return bag;
}

std::map<int, double> random_penalties(Rng &rng, const DataSet &d) {
  static const double vals[] = {0, 1, 0.3, 0.55, 0.7, 0.85, 0.45, 0.9};
  std::map<int, double> pen;
  double common = vals[rng.below(8)];
  // In about 30% of the cases all items share one penalty.
  bool same = rng.chance(0.3);
  for (int v : d.items()) pen[v] = same ? common : vals[rng.below(8)];
  return pen;
}

}  // namespace ref

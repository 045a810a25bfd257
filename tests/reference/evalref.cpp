/*
 * Computes reference results for level-wise mining with rule measures by enumerating the subsets
 * of the usable items as bit masks. Lattice supplies the supports and code ranks of the masks,
 * Valuer turns a mask into a value, and levels derives from both which masks are candidates and
 * which are marked. mine_eval and mine_eval_rules filter by that outcome; mine_apriacc uses
 * Lattice and Valuer without the levels. Lattice's items ascend by value, as DataSet::items
 * returns them, and bit i has the same meaning in all of these steps.
 */
#include "reference/evalref.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "report/ruleval.h"

namespace ref {

namespace {

/* Every subset of the usable items as a bit mask (bit i: items[i]), with
   its support, and the code rank of every item. */
struct Lattice {
  std::vector<int> items;
  std::vector<int> supp;
  std::vector<int> rank;    /* position of items[i] in the code order */
  int total = 0;
  int n() const { return (int)items.size(); }
  size_t size() const { return size_t(1) << n(); }

  Lattice(const DataSet &d, const std::vector<int> &order) {
    for (int v : d.items())
      if (d.appearance(v) != APP_IGNORE) items.push_back(v);
    // supp has 2^n entries and filling it visits each transaction for each of them, so 16 items
    // (65536 masks) is the ceiling.
    if (n() > 16) { ADD_FAILURE() << "evaluation reference: too many items"; std::abort(); }
    supp.assign(size(), 0);
    std::vector<uint32_t> masks;
    for (size_t t = 0; t < d.tracts.size(); t++) {
      uint32_t m = 0;
      // A repeated item sets the same bit again, so it counts once per transaction.
      for (int v : d.tracts[t])
        for (int i = 0; i < n(); i++) if (items[i] == v) m |= 1u << i;
      masks.push_back(m);
      total += d.wgts[t];
    }
    // Mask 0 is contained in every transaction, so supp[0] equals total; the code below relies on
    // this for the empty set.
    for (uint32_t s = 0; s < size(); s++)
      for (size_t t = 0; t < masks.size(); t++)
        if ((masks[t] & s) == s) supp[s] += d.wgts[t];
    for (int v : items) {
      auto it = std::find(order.begin(), order.end(), v);
      // Items missing from order sort last, with no defined order among themselves. mine_apriacc
      // passes an empty order, which works because it calls only rule(), where the head is
      // explicit.
      rank.push_back(it == order.end() ? INT_MAX : (int)(it - order.begin()));
    }
  }
  std::vector<int> values(uint32_t m) const {
    std::vector<int> v;
    for (int i = 0; i < n(); i++) if (m & (1u << i)) v.push_back(items[i]);
    return v;
  }
  /* the bits of m by ascending code */
  std::vector<int> by_code(uint32_t m) const {
    std::vector<int> b;
    for (int i = 0; i < n(); i++) if (m & (1u << i)) b.push_back(i);
    std::sort(b.begin(), b.end(), [&](int x, int y) { return rank[x] < rank[y]; });
    return b;
  }
};

struct Valuer {
  const Lattice &L;
  const Eval &e;
  double dir() const { return e.measure ? re_dir(e.measure) : 0; }
  double worst() const { return dir() < 0 ? 1.0 : 0.0; }
  // head must be a bit of s, and the callers rule out measure 0 first. With total 10, x = 3, b = 5
  // and h = 6 the flag compares 30 <= 30, so a rule that merely equals its expected support gets
  // the worst value. The products are formed in double because they could overflow an int.
  double rule(uint32_t s, int head) const {
    int x = L.supp[s], b = L.supp[s & ~(1u << head)], h = L.supp[1u << head];
    if (e.invbxs && (double)L.total * x <= (double)b * h) return worst();
    return re_function(e.measure)(x, b, h, L.total);
  }
  double value(uint32_t s) const {
    if (!e.measure) return 0;
    if (std::popcount(s) <= 1) return worst();
    std::vector<int> c = L.by_code(s);
    double v = rule(s, c.back());
    if (e.agg == 0) return v;
    // v already holds the rule of the last item, so the loop starts one before it: for three items
    // it visits k = 1, then k = 0. The order affects the rounding of the sum behind the average.
    for (size_t k = c.size() - 1; k-- > 0; ) {
      double t = rule(s, c[k]);
      if      (e.agg == 1) { if (t < v) v = t; }
      else if (e.agg == 2) { if (t > v) v = t; }
      else v += t;
    }
    return e.agg == 3 ? v / (double)c.size() : v;
  }
  // Multiplying by dir reverses the comparison for measures where small is good: with dir -1,
  // value 0.01 and threshold 0.05, -0.01 >= -0.05 holds. Without a measure both sides are 0 and
  // the set passes.
  bool passes(double v) const { return dir() * v >= e.thresh * dir(); }
};

int level_limit(const Params &p)
{
  int t = resolve_target(p.target);
  // Sets of zmax items can only be recognized as closed or maximal by looking one level further:
  // zmax 3 gives 4. An infinite zmax is left alone, as adding 1 would overflow.
  if ((t == CLOSED || t == MAXIMAL) && p.zmax < INT_MAX) return p.zmax + 1;
  return p.zmax;
}

bool within_limits(const Params &p, int size, int supp, int total)
{
  if (size < p.zmin || size > p.zmax) return false;
  if (supp > max_support(p.smax, total)) return false;
  // Sizes beyond the end of border carry no extra support demand.
  if ((size_t)size < p.border.size() && supp < p.border[size]) return false;
  return true;
}

/* The candidates (frequent or not) and their marks. */
struct Levels {
  std::vector<char> cand, mark;
};

// Works in two passes, candidates and then marks, because marks are only given to candidates. Both
// passes read the results of subsets one item smaller, so both follow bysize rather than the
// numeric order of the masks.
Levels levels(const Lattice &L, const Valuer &V, int smin, int limit, int prune)
{
  Levels lv;
  lv.cand.assign(L.size(), 0);
  lv.mark.assign(L.size(), 0);
  // For prune <= 0, P is out of reach and values never stop a set from becoming a candidate. 1 is
  // raised to 2 because smaller sets have no rule to be valued by.
  int P = prune <= 0 ? INT_MAX : prune == 1 ? 2 : prune;
  std::vector<uint32_t> bysize;
  for (uint32_t s = 0; s < L.size(); s++) bysize.push_back(s);
  std::stable_sort(bysize.begin(), bysize.end(),
                   [](uint32_t a, uint32_t b) { return std::popcount(a) < std::popcount(b); });
  for (uint32_t s : bysize) {
    int k = std::popcount(s);
    if (k <= 1) { lv.cand[s] = 1; continue; }
    if (k > limit) continue;
    bool ok = true;
    for (int i = 0; i < L.n() && ok; i++) {
      if (!(s & (1u << i))) continue;
      uint32_t t = s & ~(1u << i);
      int kt = k - 1;
      // kt < 2 lets pairs grow from frequent single items, whose worst value would otherwise block
      // them.
      ok = lv.cand[t] && L.supp[t] >= smin
        && (kt < 2 || kt < P || V.passes(V.value(t)));
    }
    lv.cand[s] = ok;
  }
  if (prune == INT_MIN) return lv;
  // The smallest size that inherits marks: prune 1 or 2 gives 3, prune -4 gives 5. The type is
  // long long because INT_MAX + 1 does not fit an int.
  long long from = std::max(std::llabs((long long)prune), 2LL) + 1;
  for (uint32_t s : bysize) {
    int k = std::popcount(s);
    if (k < 2 || !lv.cand[s] || L.supp[s] < smin) continue;
    bool m = !V.passes(V.value(s));
    if (!m && prune != 0 && k >= from) {
      int nm = 0;
      for (int i = 0; i < L.n(); i++)
        if (s & (1u << i)) nm += lv.mark[s & ~(1u << i)];
      // A set of four items with one marked subset is marked for positive prune, but not for
      // negative prune, which needs nm == 4.
      m = prune > 0 ? nm > 0 : nm == k;
    }
    lv.mark[s] = m;
  }
  return lv;
}

}  // namespace

std::vector<ISet> mine_eval(const DataSet &d, const Params &p, const Eval &e,
                            const std::vector<int> &order)
{
  Lattice L(d, order);
  Valuer V{L, e};
  int target = resolve_target(p.target);
  int w = L.total, smin = min_support(p.supp, w);
  Levels lv = levels(L, V, smin, level_limit(p), e.prune);
  auto frequent = [&](uint32_t s) { return lv.cand[s] && L.supp[s] >= smin; };
  std::vector<char> keep(L.size(), 0);
  for (uint32_t s = 0; s < L.size(); s++) keep[s] = frequent(s) && !lv.mark[s];
  if (target == GENERATORS) {
    for (uint32_t s = 0; s < L.size(); s++) {
      if (!keep[s] || s == 0) continue;
      if (std::popcount(s) == 1) { keep[s] = L.supp[s] < w; continue; }
      for (int i = 0; i < L.n(); i++)
        if ((s & (1u << i)) && L.supp[s & ~(1u << i)] == L.supp[s]) keep[s] = 0;
    }
  } else if (target == CLOSED || target == MAXIMAL) {
    // fam regains marked sets that lie below an unmarked one: if {a,b} is marked but {a,b,c} is
    // not, {a,b} returns. Going from the largest size down passes membership on through all
    // levels.
    std::vector<char> fam = keep;       /* closed downwards */
    for (int k = L.n(); k >= 1; k--)
      for (uint32_t s = 0; s < L.size(); s++)
        if (std::popcount(s) == k && fam[s])
          for (int i = 0; i < L.n(); i++)
            if (s & (1u << i)) fam[s & ~(1u << i)] = 1;
    for (uint32_t s = 0; s < L.size(); s++) {
      keep[s] = 0;
      if (!fam[s] || !frequent(s)) continue;
      bool shadowed = false;
      // Supersets with one more item suffice: fam is closed downwards and support never grows with
      // size, so a larger superset of equal support implies one of these. Testing fam instead of
      // keep matters, since keep is being overwritten in this loop.
      for (int i = 0; i < L.n() && !shadowed; i++) {
        uint32_t x = s | (1u << i);
        if (x == s || !fam[x] || !frequent(x)) continue;
        shadowed = (target == MAXIMAL) || L.supp[x] == L.supp[s];
      }
      keep[s] = !shadowed && !(s == 0 && target == MAXIMAL);
    }
  }
  std::vector<ISet> out;
  for (uint32_t s = 0; s < L.size(); s++) {
    // The value is tested only now, so a superset that fails the threshold but is in fam still
    // hides its subsets.
    if (!keep[s] || !V.passes(V.value(s))) continue;
    if (!within_limits(p, std::popcount(s), L.supp[s], w)) continue;
    out.push_back({L.values(s), L.supp[s]});
  }
  normalize(out);
  return out;
}

std::vector<Rule> mine_eval_rules(const DataSet &d, const Params &p, const Eval &e,
                                  const std::vector<int> &order)
{
  Lattice L(d, order);
  Valuer V{L, e};
  // q serves only to get the level limit for rules; mine_rules receives p unchanged.
  Params q = p; q.target = RULES;
  int rmin = rule_mining_support(p, L.total);
  Levels lv = levels(L, V, rmin, level_limit(q), e.prune);
  std::vector<Rule> out;
  for (const Rule &r : mine_rules(d, p)) {
    uint32_t s = 0; int head = -1;
    for (int i = 0; i < L.n(); i++) {
      if (L.items[i] == r.head) { s |= 1u << i; head = i; }
      if (std::find(r.body.begin(), r.body.end(), L.items[i]) != r.body.end()) s |= 1u << i;
    }
    // Only the candidates matter for rules; the marks are not consulted.
    if (!lv.cand[s]) continue;
    if (e.measure && !V.passes(V.rule(s, head))) continue;
    out.push_back(r);
  }
  normalize(out);
  return out;
}

std::vector<ISet> mine_apriacc(const DataSet &d, const Params &p, int measure,
                               bool invbxs, double level)
{
  Lattice L(d, {});
  Eval e; e.measure = measure; e.invbxs = invbxs;
  Valuer V{L, e};
  int w = L.total, smin = min_support(p.supp, w);
  Params q = p; q.target = MAXIMAL;
  int limit = level_limit(q);
  auto significant = [&](uint32_t s) {
    int k = std::popcount(s);
    if (k == 0 || k > limit || L.supp[s] < smin) return false;
    if (!measure) return true;
    if (k == 1) return level >= 1;
    for (int i = 0; i < L.n(); i++)
      if ((s & (1u << i)) && !(V.rule(s, i) <= level)) return false;
    return true;
  };
  std::vector<ISet> out;
  for (uint32_t s = 0; s < L.size(); s++) {
    if (!significant(s)) continue;
    bool covered = false;
    // All supersets are searched, not just those one item larger, because significance is not
    // inherited: {a,b,c,d} can be significant while {a,b,c} is not. The size limits come
    // afterwards, so a set of zmax + 1 items can hide smaller ones without being reported.
    for (uint32_t x = 0; x < L.size() && !covered; x++)
      covered = x != s && (x & s) == s && significant(x);
    if (!covered && within_limits(p, std::popcount(s), L.supp[s], w))
      out.push_back({L.values(s), L.supp[s]});
  }
  normalize(out);
  return out;
}

}  // namespace ref

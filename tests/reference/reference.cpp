/*
 * Finds item sets and rules by exhaustion. The data becomes a table with the support of every
 * subset of the usable items, indexed by bit mask; the miners walk all masks and decide each one
 * by looking up its own support and that of masks one item larger or smaller. Support limits are
 * converted to integers first, so the walk compares integers except for confidence and log ratio.
 * Results are normalized into one fixed order, which the comparison functions need because they
 * merge two sorted lists. The random case functions draw from a single generator, so the sequence
 * of draws is part of what a seed means.
 */
#include "reference/reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace ref {

namespace {

constexpr double BELOW_ONE = 1.0 - 0x1p-52;   /* 0.9999999999999998 */
constexpr double ABOVE_ONE = 1.0 + 0x1p-52;   /* 1.0000000000000002 */
constexpr double EXACT = 0x1p52;              /* no rounding from here on */
// The tables have 2^n entries, 1048576 at this limit, and masks are 32 bits wide.
constexpr int MAXITEMS = 20;

int to_int(double v) {
  // The test is negated because every comparison with NaN is false. Casting a double outside the
  // int range would be undefined, hence both clamps.
  if (!(v > (double)INT_MIN)) return INT_MIN;   /* also NaN */
  if (v >= (double)INT_MAX) return INT_MAX;
  return (int)v;
}

double ceil_small(double v) { return std::fabs(v) < EXACT ? std::ceil(v) : v; }
double floor_small(double v) { return std::fabs(v) < EXACT ? std::floor(v) : v; }

/* Every subset of the usable items as a bit mask, with its support. */
struct Space {
  std::vector<int> items;     /* bit i stands for items[i] (ascending values) */
  std::vector<int> supp;      /* support of every mask */
  int total = 0;

  int n() const { return (int)items.size(); }
  // With no usable items this is 0, so a loop up to and including all() still visits the empty
  // set.
  uint32_t all() const { return (1u << n()) - 1; }
  // Scanning the bits upwards yields ascending values, which the lexicographic comparisons rely
  // on.
  std::vector<int> values(uint32_t mask) const {
    std::vector<int> v;
    for (int i = 0; i < n(); i++)
      if (mask & (1u << i)) v.push_back(items[i]);
    return v;
  }
};

Space build(const DataSet &d) {
  Space sp;
  for (int v : d.items())
    if (d.appearance(v) != APP_IGNORE) sp.items.push_back(v);
  if (sp.n() > MAXITEMS) {
    // ADD_FAILURE only records the failure and carries on, so the abort is what prevents the huge
    // allocation below.
    ADD_FAILURE() << "reference miner: more than " << MAXITEMS << " items";
    std::abort();
  }
  std::vector<long long> acc(size_t(1) << sp.n(), 0);
  for (size_t t = 0; t < d.tracts.size(); t++) {
    uint32_t mask = 0;
    for (int v : d.tracts[t]) {
      auto it = std::lower_bound(sp.items.begin(), sp.items.end(), v);
      // Values of ignored items are not found and drop out. A repeated item sets the same bit
      // again, so it counts once.
      if (it != sp.items.end() && *it == v) mask |= 1u << (it - sp.items.begin());
    }
    // A transaction left without items still adds to mask 0 and to the total, so the empty set's
    // support is the full weight.
    acc[mask] += d.wgts[t];
    sp.total += d.wgts[t];
  }
  /* superset sums: acc[S] becomes the weight of all transactions that
     contain S */
  for (int b = 0; b < sp.n(); b++)
    for (uint32_t m = 0; m <= sp.all(); m++)
      if (!(m & (1u << b))) acc[m] += acc[m | (1u << b)];
  // The bit loop must be the outer one: after the pass for bit b, acc[m] covers the transactions
  // that extend m by items 0..b, each counted once. For {1 2}, {1 2}, {1} the table starts as
  // acc[00]=0, acc[01]=1, acc[10]=0, acc[11]=2; bit 0 makes acc[00]=1 and acc[10]=2, bit 1 makes
  // acc[00]=3 and acc[01]=3. Narrowing to int is exact as long as the total weight fits an int.
  sp.supp.assign(acc.begin(), acc.end());
  return sp;
}

// One-item extensions are enough: support cannot rise when items are added, so if a larger
// superset has the same support, so does every set in between.
bool is_closed(const Space &sp, uint32_t m) {
  for (int i = 0; i < sp.n(); i++)
    if (!(m & (1u << i)) && sp.supp[m | (1u << i)] == sp.supp[m]) return false;
  return true;
}

// Expects m itself to be frequent, which mine() checks beforehand. If a larger superset is
// frequent, some one-item extension is too.
bool is_maximal(const Space &sp, uint32_t m, int smin) {
  if (m == 0) return false;
  for (int i = 0; i < sp.n(); i++)
    if (!(m & (1u << i)) && sp.supp[m | (1u << i)] >= smin) return false;
  return true;
}

// Removing one item at a time is enough for the same reason. The empty set has nothing to remove
// and passes.
bool is_generator(const Space &sp, uint32_t m) {
  for (int i = 0; i < sp.n(); i++)
    if ((m & (1u << i)) && sp.supp[m & ~(1u << i)] == sp.supp[m]) return false;
  return true;
}

bool passes_border(const Params &p, int size, int supp) {
  return size >= (int)p.border.size() || supp >= p.border[size];
}

double log2_ratio(int supp, double log2_total) {
  return supp > 0 ? std::log2((double)supp) - log2_total : 0.0;
}

bool set_less(const std::vector<int> &a, const std::vector<int> &b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Supports are left out of the key, so a rule found with other supports is reported as differing,
// not as one missing and one extra.
auto rule_key(const Rule &r) {
  return std::make_tuple(r.body.size(), r.body, r.head);
}

bool rule_less(const Rule &a, const Rule &b) {
  if (rule_key(a) != rule_key(b)) return rule_key(a) < rule_key(b);
  return std::tie(a.supp, a.body_supp, a.head_supp) <
         std::tie(b.supp, b.body_supp, b.head_supp);
}

/* Walk two sorted lists and describe the first difference. */
template <typename T, typename KeyLess, typename Same, typename Show>
::testing::AssertionResult compare(const std::vector<T> &got, const std::vector<T> &want,
                                   const std::string &what, const std::string &context,
                                   KeyLess key_less, Same same_values, Show show) {
  // Both lists must be sorted consistently with key_less. Equal keys pair up one to one, so a
  // duplicate on one side counts as extra or missing: got {5}, {5} against {5} gives one extra.
  size_t i = 0, j = 0, missing = 0, extra = 0, differ = 0;
  std::string first;
  while (i < got.size() || j < want.size()) {
    std::string note;
    // The bounds are tested before the elements are read, here and in the next branch, since
    // either list may run out first.
    if (j >= want.size() || (i < got.size() && key_less(got[i], want[j]))) {
      note = "extra " + show(got[i++]);
      extra++;
    } else if (i >= got.size() || key_less(want[j], got[i])) {
      note = "missing " + show(want[j++]);
      missing++;
    } else {
      if (!same_values(got[i], want[j])) {
        note = "got " + show(got[i]) + ", reference " + show(want[j]);
        differ++;
      }
      i++, j++;
    }
    // A matching pair leaves note empty, so first keeps the earliest real difference.
    if (first.empty()) first = note;
  }
  if (missing + extra + differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << context << "\n  " << got.size() << " " << what << " reported, reference "
         << want.size() << "; " << missing << " missing, " << extra << " extra, "
         << differ << " with other supports; first: " << first;
}

}  // namespace

int resolve_target(int target) {
  if (target & RULES) return RULES;
  if (target & GENERATORS) return GENERATORS;
  if (target & MAXIMAL) return MAXIMAL;
  if (target & CLOSED) return CLOSED;
  return FREQUENT;
}

int min_support(double supp, int total) {
  // 100 * (55 / 100) comes out slightly above 55 in doubles and would be rounded up to 56; the
  // factor pulls it just below, giving 55. Absolute values skip the factor, and a fraction rounds
  // up: -2.5 gives 3.
  double v = supp < 0 ? -supp : (double)total * (supp / 100) * BELOW_ONE;
  int s = to_int(ceil_small(v));
  return s <= 0 ? 1 : s;
}

int max_support(double smax, int total) {
  // The mirror image: 100 * (57 / 100) falls slightly below 57 and would be cut to 56 without the
  // factor. The result may be 0, and then no set passes, as the minimum is at least 1.
  double v = smax < 0 ? -smax : (double)total * (smax / 100) * ABOVE_ONE;
  return to_int(floor_small(v));
}

int rule_mining_support(const Params &p, int total) {
  int smin = min_support(p.supp, total);
  if (p.rule_supp_both) return smin;
  int s = to_int(ceil_small((double)smin * (p.conf / 100) * BELOW_ONE));
  return s <= 0 ? 1 : s;
}

// Counts item supports directly from the transactions, not from the mask table. With total 100 and
// 50 transactions {1 2}, the pair has -1 and each item -1, so the result is -1 + 1 + 1 = 1.
double log_ratio(const DataSet &d, const std::vector<int> &items, int supp) {
  if (items.size() <= 1) return 0;
  int w = d.total();
  double lt = w > 0 ? std::log2((double)w) : 0.0;
  double r = log2_ratio(supp, lt);
  for (int v : items) {
    int f = 0;
    for (size_t t = 0; t < d.tracts.size(); t++)
      if (std::find(d.tracts[t].begin(), d.tracts[t].end(), v) != d.tracts[t].end()) f += d.wgts[t];
    r -= log2_ratio(f, lt);
  }
  return r;
}

std::vector<ISet> mine(const DataSet &d, const Params &p) {
  int target = resolve_target(p.target);
  std::vector<ISet> out;
  if (target == RULES) {
    ADD_FAILURE() << "ref::mine: use ref::mine_rules for rules";
    return out;
  }
  Space sp = build(d);
  int smin = min_support(p.supp, sp.total);
  int smax = max_support(p.smax, sp.total);
  for (uint32_t m = 0; m <= sp.all(); m++) {
    int s = sp.supp[m], k = std::popcount(m);
    if (s < smin) continue;
    // These tests read the whole support table and know nothing of the size limits. For {1 2 3}
    // twice and {1 2} once, with minimum 2 and zmax 2, the maximal target returns nothing: {1 2}
    // has a frequent extension, and {1 2 3} is too large.
    if (target == CLOSED && !is_closed(sp, m)) continue;
    if (target == MAXIMAL && !is_maximal(sp, m, smin)) continue;
    if (target == GENERATORS && !is_generator(sp, m)) continue;
    if (s > smax || k < p.zmin || k > p.zmax || !passes_border(p, k, s)) continue;
    std::vector<int> items = sp.values(m);
    if (p.eval_logrto && log_ratio(d, items, s) < p.thresh) continue;
    out.push_back({items, s});
  }
  normalize(out);
  return out;
}

std::vector<Rule> mine_rules(const DataSet &d, const Params &p) {
  Space sp = build(d);
  int smin = min_support(p.supp, sp.total);
  int smax = max_support(p.smax, sp.total);
  // With smin 2 and confidence 30 this is ceil(0.6) = 1, so a rule of support 1 whose body has
  // support 3 can stay; with rule_supp_both it is 2 and the rule goes.
  int rmin = rule_mining_support(p, sp.total);
  double cmin = (p.conf / 100) * BELOW_ONE;
  std::vector<Rule> out;
  // Mask 0 is skipped because a rule needs a head.
  for (uint32_t m = 1; m <= sp.all(); m++) {
    int s = sp.supp[m], k = std::popcount(m);
    if (s < rmin || s > smax || k < p.zmin || k > p.zmax) continue;
    for (int i = 0; i < sp.n(); i++) {
      uint32_t head = 1u << i, body = m & ~head;
      if (!(m & head) || !(d.appearance(sp.items[i]) & APP_HEAD)) continue;
      bool body_ok = true;
      // An empty body passes without a check, and its support, read from mask 0, is the total
      // weight.
      for (int v : sp.values(body)) body_ok &= (d.appearance(v) & APP_BODY) != 0;
      int b = sp.supp[body];
      // Confidence is compared as a product, without a division. The factor in cmin keeps rules
      // that hit the bound exactly, such as support 2 of body 3 at 200/3 percent.
      if (!body_ok || b < smin || cmin * b > s) continue;
      out.push_back({sp.values(body), sp.items[i], s, b, sp.supp[head]});
    }
  }
  normalize(out);
  return out;
}

Spectrum spectrum(const std::vector<ISet> &sets) {
  Spectrum sp;
  for (auto &s : sets) sp[{(int)s.items.size(), s.supp}]++;
  return sp;
}

Spectrum spectrum(const std::vector<Rule> &rules) {
  Spectrum sp;
  // Counts one per rule, so {1} -> 2 and {2} -> 1 with support 2 together put 2 in cell (2, 2).
  for (auto &r : rules) sp[{(int)r.body.size() + 1, r.supp}]++;
  return sp;
}

void normalize(std::vector<ISet> &sets) {
  // The items must be sorted first, because the list order compares them. Duplicate sets are kept.
  for (auto &s : sets) std::sort(s.items.begin(), s.items.end());
  std::sort(sets.begin(), sets.end(), [](const ISet &a, const ISet &b) {
    if (a.items != b.items) return set_less(a.items, b.items);
    return a.supp < b.supp;
  });
}

void normalize(std::vector<Rule> &rules) {
  for (auto &r : rules) std::sort(r.body.begin(), r.body.end());
  std::sort(rules.begin(), rules.end(), rule_less);
}

std::string str(const std::vector<int> &items) {
  std::ostringstream os;
  os << '{';
  for (size_t i = 0; i < items.size(); i++) os << (i ? " " : "") << items[i];
  os << '}';
  return os.str();
}

std::string str(const ISet &s) { return str(s.items) + " (" + std::to_string(s.supp) + ")"; }

std::string str(const Rule &r) {
  std::ostringstream os;
  os << r.head << " <- " << str(r.body) << " (" << r.supp << ", body " << r.body_supp
     << ", head " << r.head_supp << ")";
  return os.str();
}

std::string Params::str() const {
  std::ostringstream os;
  os << "target " << target << " supp " << supp << " smax " << smax << " zmin " << zmin
     << " zmax " << (zmax == INT_MAX ? std::string("max") : std::to_string(zmax));
  // The qualifier is needed because the member str hides the free functions of that name.
  if (!border.empty()) os << " border " << ref::str(border);
  if (eval_logrto) os << " logratio >= " << thresh;
  if (resolve_target(target) == RULES)
    os << " conf " << conf << (rule_supp_both ? " supp-both" : " supp-body");
  return os.str();
}

::testing::AssertionResult same_sets(std::vector<ISet> got, std::vector<ISet> want,
                                     const std::string &context) {
  // The lists are passed by value, so sorting leaves the caller's lists alone.
  normalize(got);
  normalize(want);
  return compare(
      got, want, "sets", context,
      [](const ISet &a, const ISet &b) { return set_less(a.items, b.items); },
      [](const ISet &a, const ISet &b) { return a.supp == b.supp; },
      [](const ISet &s) { return str(s); });
}

::testing::AssertionResult same_rules(std::vector<Rule> got, std::vector<Rule> want,
                                      const std::string &context) {
  normalize(got);
  normalize(want);
  return compare(
      got, want, "rules", context,
      [](const Rule &a, const Rule &b) { return rule_key(a) < rule_key(b); },
      [](const Rule &a, const Rule &b) { return a == b; },
      [](const Rule &r) { return str(r); });
}

::testing::AssertionResult same_spectrum(const Spectrum &got, const Spectrum &want,
                                         const std::string &context) {
  if (got == want) return ::testing::AssertionSuccess();
  std::ostringstream os;
  for (auto &[cell, n] : want) {
    // An absent cell counts as 0. find is used because the map is const and operator[] would
    // insert.
    auto it = got.find(cell);
    uint64_t g = it == got.end() ? 0 : it->second;
    if (g != n) {
      os << "size " << cell.first << " support " << cell.second << ": got " << g
         << ", reference " << n;
      break;
    }
  }
  // Reached without a message only if every reference cell agrees; what can remain are nonzero
  // cells the reference lacks.
  if (os.str().empty())
    for (auto &[cell, n] : got)
      if (!want.count(cell) && n) {
        os << "size " << cell.first << " support " << cell.second << ": got " << n
           << ", reference 0";
        break;
      }
  if (os.str().empty()) return ::testing::AssertionSuccess();   /* zero cells only */
  return ::testing::AssertionFailure() << context << "\n  spectrum differs, first: " << os.str();
}

std::string context(uint64_t seed, const DataSet &d, const Params &p) {
  return "seed " + std::to_string(seed) + ": " + p.str() + "\n" + d.str();
}

Params random_params(Rng &rng, const DataSet &d, int target) {
  /* mostly low supports, so that the searches go deep */
  static const double percents[] = {0, 5, 10, 20, 25, 100.0 / 3, 50, 55};
  Params p;
  p.target = target;
  int w = d.total();
  if (rng.chance(0.5))
    p.supp = rng.chance(0.5) ? percents[rng.below(8)] : 40 * rng.uniform();
  else
    p.supp = -rng.range(1, std::max(1, rng.chance(0.7) ? w / 4 : w / 2 + 1));
  if (rng.chance(0.2))
    p.smax = rng.chance(0.5) ? 40 + 60 * rng.uniform() : -rng.range(1, std::max(1, w));
  p.zmin = rng.range(0, 3);
  // Built on zmin, so the size range is never empty.
  if (rng.chance(0.4)) p.zmax = p.zmin + rng.range(0, 3);
  if (rng.chance(0.25)) {
    p.border.resize(rng.range(1, 5));
    for (int &b : p.border) b = rng.range(0, std::max(1, w / 2 + 1));
  }
  if (resolve_target(target) == RULES) {
    static const double confs[] = {0, 30, 50, 80, 100};
    p.conf = rng.chance(0.5) ? confs[rng.below(5)] : 100 * rng.uniform();
    p.rule_supp_both = rng.chance(0.5);
  }
  return p;
}

Case random_case(uint64_t seed, int target, int maxitems, int maxtracts) {
  // Target codes, even combined, stay below 16, so each pair of seed and target gets its own
  // generator seed.
  Rng rng(seed * 16 + (uint64_t)target);
  // The shape is drawn before the parameters, from the same generator. It depends on the target,
  // so one seed can give different data for different targets.
  Case c{seed, random_data(seed, random_shape(rng, maxitems, maxtracts)), {}};
  c.params = random_params(rng, c.data, target);
  return c;
}

}  // namespace ref

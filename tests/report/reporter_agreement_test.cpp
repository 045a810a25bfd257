/* Agreement of the reporter with the reference miner.

   A small depth-first enumerator drives the reporter the way the miners do:
   items are added in descending order (of the item code, or of a fixed
   permutation of the codes where the target allows it), every branch of a
   level is finished before the next sibling is added, an item whose
   support in the conditional data equals the support of the current set is
   registered as a perfect extension (when pruning is on) instead of being
   branched on, and the current set is reported after all its extensions.
   The enumerator itself does no filtering beyond the minimum support, so
   closedness, maximality, the generator check, perfect extension
   expansion, size and support limits, the border and the spectrum are all
   the reporter's work, and what reaches the callbacks must be exactly the
   reference's result. */
#include "reference/adapter.h"
#include "seeds.h"

#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

namespace {

using ref::DataSet;
using ref::Params;

/* How the enumerator walks the search space. */
struct Walk {
  bool pex = true;       /* perfect extension pruning */
  bool tail = false;     /* tail pruning (maximal target) */
  int dir = -1;          /* sibling order: -1 larger ranks first, +1 smaller */
  int mode = 0;          /* reporter mode bits */
  std::vector<int> rank; /* items are added in descending rank order */

  std::string str() const {
    return std::string(" walk: pex ") + (pex ? "on" : "off") + ", tail " +
           (tail ? "on" : "off") + ", dir " + std::to_string(dir) + ", mode " +
           std::to_string(mode) + ", ranks " + ref::str(rank);
  }
};

class Enumerator {
 public:
  Enumerator(ItemSetReporter *rep, const TransactionBag *bag, const Walk &walk)
      : rep_(rep), walk_(walk), smin_(isr_smin(rep)) {
    for (int t = 0; t < tbg_cnt(bag); t++) {
      uint32_t m = 0;
      for (const int *p = ta_items(tbg_tract(bag, t)); *p != TA_END; p++) m |= 1u << *p;
      masks_.push_back(m);
      wgts_.push_back(ta_wgt(tbg_tract(bag, t)));
    }
    nitems_ = ib_cnt(tbg_base(bag));
  }

  /* item sets: everything below the empty set, then the empty set */
  int run_sets() {
    std::vector<int> all = everyone();
    std::vector<int> cands = extensions(all, all_items(), support(all, -1), INT_MAX);
    if (sets(all, cands) < 0) return -1;
    return isr_report(rep_);
  }

  /* rules: every frequent set with the heads whose body reaches body_min
     and the confidence, supersets first */
  int run_rules(double conf, int body_min) {
    cmin_ = conf / 100 * (1 - 0x1p-52);
    body_min_ = body_min;
    std::vector<int> all = everyone();
    return rules(all, extensions(all, all_items(), -1, INT_MAX));
  }

 private:
  std::vector<int> everyone() const {
    std::vector<int> all(masks_.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
  }

  std::vector<int> all_items() const {
    std::vector<int> items(nitems_);
    std::iota(items.begin(), items.end(), 0);
    return items;
  }

  int support_of(uint32_t set) const {
    int s = 0;
    for (size_t t = 0; t < masks_.size(); t++)
      if ((masks_[t] & set) == set) s += wgts_[t];
    return s;
  }

  int support(const std::vector<int> &tids, int item) const {
    int s = 0;
    for (int t : tids)
      if (item < 0 || (masks_[t] >> item & 1)) s += wgts_[t];
    return s;
  }

  std::vector<int> select(const std::vector<int> &tids, int item) const {
    std::vector<int> sub;
    for (int t : tids)
      if (masks_[t] >> item & 1) sub.push_back(t);
    return sub;
  }

  /* The frequent items among cands ranked below the limit, in descending
     rank; items with the support s of the current set become perfect
     extensions when pruning is on (s < 0: never). */
  std::vector<int> extensions(const std::vector<int> &tids, const std::vector<int> &cands,
                              int s, int limit) {
    std::vector<int> out;
    for (int j : cands) {
      if (walk_.rank[j] >= limit) continue;
      int sj = support(tids, j);
      if (sj < smin_) continue;
      if (walk_.pex && sj == s) isr_addpex(rep_, j);   /* refused for generators */
      else out.push_back(j);
    }
    std::sort(out.begin(), out.end(),
              [&](int a, int b) { return walk_.rank[a] > walk_.rank[b]; });
    return out;
  }

  std::vector<int> sibling_order(std::vector<int> cands) const {
    if (walk_.dir > 0) std::reverse(cands.begin(), cands.end());
    return cands;
  }

  int sets(const std::vector<int> &tids, const std::vector<int> &cands) {
    for (int i : sibling_order(cands)) {
      int s = support(tids, i);
      int r = isr_add(rep_, i, s);
      if (r < 0) return -1;
      if (r == 0) continue;
      if (isr_cnt(rep_) < isr_xlim(rep_)) {
        std::vector<int> sub = select(tids, i);
        std::vector<int> next = extensions(sub, cands, s, walk_.rank[i]);
        if (!next.empty() && !covered(next) && sets(sub, next) < 0) return -1;
      }
      if (isr_report(rep_) < 0) return -1;
      isr_remove(rep_, 1);
    }
    return 0;
  }

  /* tail pruning: a recorded maximal set already holds the current set and
     every item that could still be added */
  bool covered(const std::vector<int> &next) {
    if (!walk_.tail) return false;
    std::vector<int> tail = next;
    std::sort(tail.rbegin(), tail.rend());
    int r = cm_tail(isr_clomax(rep_), tail.data(), (int)tail.size());
    EXPECT_GE(r, 0) << "cm_tail failed";
    return r > 0;
  }

  int rules(const std::vector<int> &tids, const std::vector<int> &cands) {
    for (int i : sibling_order(cands)) {
      if (isr_add(rep_, i, support(tids, i)) <= 0) return -1;
      std::vector<int> sub = select(tids, i);
      if (isr_cnt(rep_) < isr_xlim(rep_) &&
          rules(sub, extensions(sub, cands, -1, walk_.rank[i])) < 0)
        return -1;
      if (heads(sub) < 0) return -1;
      isr_remove(rep_, 1);
    }
    return 0;
  }

  /* every head whose body is frequent enough and confident */
  int heads(const std::vector<int> &tids) {
    int s = support(tids, -1);
    uint32_t set = 0;
    for (int x = 0; x < isr_cnt(rep_); x++) set |= 1u << isr_itemx(rep_, x);
    for (int x = 0; x < isr_cnt(rep_); x++) {
      int head = isr_itemx(rep_, x);
      int b = support_of(set & ~(1u << head));
      if (b < body_min_ || cmin_ * b > s) continue;
      if (isr_reprule(rep_, head, b, support_of(1u << head), 0.0) < 0) return -1;
    }
    return 0;
  }

  ItemSetReporter *rep_;
  Walk walk_;
  int smin_;
  int nitems_ = 0;
  double cmin_ = 0;
  int body_min_ = 1;
  std::vector<uint32_t> masks_;
  std::vector<int> wgts_;
};

/* A walk for the target: closed and maximal need descending codes with
   larger codes first (the filter's order); the generator check needs the
   subsets of a set before the set, which the ascending sibling order gives;
   frequent sets and rules may come in any fixed order. */
Walk random_walk(ref::Rng &rng, int target, int nitems) {
  Walk w;
  w.rank.resize(nitems);
  std::iota(w.rank.begin(), w.rank.end(), 0);
  bool any_order = target == ref::FREQUENT || target == ref::GENERATORS || target == ref::RULES;
  if (any_order && rng.chance(0.5))
    for (int i = nitems - 1; i > 0; i--) std::swap(w.rank[i], w.rank[rng.below(i + 1)]);
  w.dir = (target == ref::CLOSED || target == ref::MAXIMAL) ? -1
          : target == ref::GENERATORS                      ? +1
                                                           : (rng.chance(0.5) ? 1 : -1);
  w.pex = target == ref::GENERATORS || (target != ref::RULES && rng.chance(0.7));
  w.tail = target == ref::MAXIMAL && rng.chance(0.5);
  if (target == ref::GENERATORS && rng.chance(0.5)) w.mode |= REPORT_SORT;
  if (target == ref::RULES) w.mode |= REPORT_NO_FILTER;
  return w;
}

/* Reporter over the bag's item base, configured as a miner's report
   function and the binding layer would. */
ItemSetReporter *make_reporter(TransactionBag *bag, const Params &p, const Walk &w, int smin,
                               int smax) {
  ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
  if (!rep) return nullptr;
  isr_setsupp(rep, smin, smax);
  isr_setsize(rep, p.zmin, p.zmax);
  if (isr_settarg(rep, p.target, w.mode, -1) != 0) return isr_delete(rep, 0), nullptr;
  for (int k = (int)p.border.size() - 1; k >= 0; k--)
    if (isr_setbdr(rep, k, p.border[k]) < 0) return isr_delete(rep, 0), nullptr;
  return rep;
}

/* the size counts of the reporter against the sizes of the reference */
::testing::AssertionResult same_counts(const ItemSetReporter *rep, const ref::Spectrum &want,
                                       const std::string &ctx) {
  std::vector<uint64_t> per_size(isr_capacity(rep) + 1, 0);
  uint64_t total = 0;
  for (auto &[cell, n] : want) per_size[cell.first] += n, total += n;
  for (int k = 0; k <= isr_capacity(rep); k++)
    if (isr_sizecnt(rep, k) != per_size[k])
      return ::testing::AssertionFailure() << ctx << "\n  size " << k << ": counted "
                                           << isr_sizecnt(rep, k) << ", reference " << per_size[k];
  if (isr_repcnt(rep) != total)
    return ::testing::AssertionFailure() << ctx << "\n  counted " << isr_repcnt(rep)
                                         << " sets, reference " << total;
  return ::testing::AssertionSuccess();
}

void agree(uint64_t seed, int target) {
  ref::Case c = ref::random_case(seed, target, 12, 24);
  const DataSet &d = c.data;
  Params &p = c.params;
  ref::Rng rng(~seed);   /* the walk and the reporter's extras */
  if (target != ref::RULES && rng.chance(0.2)) {
    p.eval_logrto = true;
    p.thresh = 3 * rng.uniform() - 1;
  }
  TransactionBag *bag = ref::make_bag(d);
  Walk w = random_walk(rng, target, tbg_itemcnt(bag));
  std::string ctx = c.context() + w.str();
  int total = tbg_wgt(bag);
  int smin = target == ref::RULES ? ref::rule_mining_support(p, total) : ref::min_support(p.supp, total);
  bool callback = target == ref::RULES || !p.border.empty() || p.eval_logrto || rng.chance(0.7);

  ItemSetReporter *rep = make_reporter(bag, p, w, smin, ref::max_support(p.smax, total));
  ASSERT_NE(rep, nullptr) << ctx;
  if (p.eval_logrto) isr_seteval(rep, isr_logrto, nullptr, +1, p.thresh);
  ref::Collector got;
  if (callback) got.attach(rep);
  ASSERT_EQ(isr_addpsp(rep, nullptr), 0) << ctx;
  ASSERT_EQ(isr_setup(rep), 0) << ctx;

  Enumerator en(rep, bag, w);
  ref::Spectrum want_spectrum;
  if (target == ref::RULES) {
    ASSERT_EQ(en.run_rules(p.conf, ref::min_support(p.supp, total)), 0) << ctx;
    auto want = ref::mine_rules(d, p);
    EXPECT_TRUE(ref::same_rules(got.rules, want, ctx));
    want_spectrum = ref::spectrum(want);
  } else {
    ASSERT_EQ(en.run_sets(), 0) << ctx;
    auto want = ref::mine(d, p);
    if (callback) {
      EXPECT_TRUE(ref::same_sets(got.sets, want, ctx));
    }
    want_spectrum = ref::spectrum(want);
  }
  EXPECT_TRUE(same_counts(rep, want_spectrum, ctx));
  EXPECT_TRUE(ref::same_spectrum(ref::spectrum(isr_psp(rep)), want_spectrum, ctx + " (spectrum)"));
  isr_delete(rep, 0);
  tbg_delete(bag, 1);
}

class ReporterAgreement : public ::testing::TestWithParam<int> {};

TEST_P(ReporterAgreement, MatchesReferenceOnRandomData) {
  for (uint64_t seed = 1; seed <= seeds::count(300); seed++) {
    agree(seed, GetParam());
    if (HasFailure()) break;   /* the first disagreement says it all */
  }
}

std::string target_name(const ::testing::TestParamInfo<int> &info) {
  switch (info.param) {
    case ref::CLOSED: return "closed";
    case ref::MAXIMAL: return "maximal";
    case ref::GENERATORS: return "generators";
    case ref::RULES: return "rules";
    default: return "frequent";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, ReporterAgreement,
                         ::testing::Values(ref::FREQUENT, ref::CLOSED, ref::MAXIMAL,
                                           ref::GENERATORS, ref::RULES),
                         target_name);

}  // namespace

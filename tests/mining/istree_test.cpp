/* Item set tree: levels built Apriori-style (and by navigation in the reverse
   order) over random data, compared with the brute-force reference for every
   counter, every item set target, rules, evaluation and pruning. */
#include "mining/istree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/adapter.h"
#include "reference/reference.h"
#include "report/ruleval.h"
#include "util/alloc.h"
#include "util/failmode.h"

namespace {

using ref::DataSet;
using ref::ISet;
using ref::Params;
using ref::Rule;

/*----------------------------------------------------------------------------
  Fixture: a prepared bag, a tree over it, a collecting reporter
----------------------------------------------------------------------------*/
enum Counting { BAG, TREE, SINGLE };

struct Prepared {
  ItemBase *base = nullptr;
  TransactionBag *bag = nullptr;
  std::vector<int> value;                 /* item code -> item value */
  std::map<int, int> code;                /* item value -> item code */

  /* the bag as Apriori prepares it: recoded with the minimum support (in
     descending order of extended frequency), items and transactions
     sorted ascending, equal transactions merged */
  Prepared(const DataSet &d, int smin) {
    bag = ref::make_bag(d);
    base = tbg_base(bag);
    tbg_recode(bag, smin, -1, -1, -2);
    tbg_itsort(bag, +1, 0);
    tbg_sort(bag, +1, 0);
    tbg_reduce(bag, 0);
    for (int c = 0; c < ib_cnt(base); c++) {
      value.push_back(ref::item_value(base, c));
      code[value.back()] = c;
    }
  }
  ~Prepared() { tbg_delete(bag, 1); }
  int n() const { return (int)value.size(); }

  std::vector<int> codes(const std::vector<int> &values) const {
    std::vector<int> c;
    for (int v : values) c.push_back(code.at(v));
    std::sort(c.begin(), c.end());
    return c;
  }
};

/* grows the tree level by level up to maxh levels, counting each level */
void grow(ItemSetTree *ist, TransactionBag *bag, Counting how, int maxh,
          bool prune = false)
{
  TransactionTree *tt = how == TREE ? tat_create(bag) : nullptr;
  while (ist_height(ist) < maxh) {
    if (prune) ist_prune(ist);
    if (ist_addlvl(ist) != 0) break;
    if (how == BAG) ist_countb(ist, bag);
    else if (how == TREE) ist_countx(ist, tt);
    else for (int i = 0; i < tbg_cnt(bag); i++) ist_countt(ist, tbg_tract(bag, i));
    ist_commit(ist);
  }
  if (tt) tat_delete(tt, 0);
}

struct Collected {
  const Prepared *p;
  std::vector<ISet> sets;
  std::vector<Rule> rules;
  std::map<std::vector<int>, double> setval;   /* sorted values -> eval */
  std::map<std::pair<std::vector<int>, int>, double> ruleval;
};

void collect_set(ItemSetReporter *rep, void *data)
{
  auto *c = (Collected*)data;
  ISet s;
  for (int k = 0; k < isr_cnt(rep); k++) s.items.push_back(c->p->value[isr_itemx(rep, k)]);
  std::sort(s.items.begin(), s.items.end());
  s.supp = isr_supp(rep);
  c->setval[s.items] = isr_eval(rep);
  c->sets.push_back(s);
}

void collect_rule(ItemSetReporter *rep, void *data, int item, int body, int head)
{
  auto *c = (Collected*)data;
  Rule r;
  for (int k = 0; k < isr_cnt(rep); k++)
    if (isr_itemx(rep, k) != item) r.body.push_back(c->p->value[isr_itemx(rep, k)]);
  std::sort(r.body.begin(), r.body.end());
  r.head = c->p->value[item];
  r.supp = isr_supp(rep); r.body_supp = body; r.head_supp = head;
  c->ruleval[{r.body, r.head}] = isr_eval(rep);
  c->rules.push_back(r);
}

/* reports the tree through a reporter configured as Apriori does */
Collected report(ItemSetTree *ist, const Prepared &p, const Params &q, int smin,
                 int order = 0)
{
  Collected c{&p, {}, {}, {}, {}};
  int w = ib_wgt(p.base);
  int target = ref::resolve_target(q.target);
  ItemSetReporter *rep = isr_createx(p.base, 0);
  isr_setsupp(rep, smin, ref::max_support(q.smax, w));
  isr_setsize(rep, q.zmin, q.zmax);
  for (int k = (int)q.border.size(); --k >= 0; ) isr_setbdr(rep, k, q.border[k]);
  EXPECT_EQ(isr_settarg(rep, target, REPORT_NO_FILTER, -1), 0);
  isr_setrepo(rep, collect_set, &c);
  isr_setrule(rep, collect_rule, &c);
  EXPECT_EQ(isr_setup(rep), 0);
  ist_setsize(ist, q.zmin, q.zmax);
  ist_init(ist, order);
  EXPECT_EQ(ist_report(ist, rep, target), 0);
  isr_delete(rep, 0);
  return c;
}

/* levels needed to judge the target within the size limit */
int tree_limit(const Params &q)
{
  int t = ref::resolve_target(q.target);
  if ((t == ref::CLOSED || t == ref::MAXIMAL) && q.zmax != INT_MAX) return q.zmax + 1;
  return q.zmax;
}

int clomax_flags(int target)
{
  switch (ref::resolve_target(target)) {
    case ref::CLOSED:     return IST_CLOSED;
    case ref::MAXIMAL:    return IST_MAXIMAL;
    case ref::GENERATORS: return IST_GENERAS;
    default:              return 0;
  }
}

DataSet small_data(uint64_t seed, double pappear = 0.0)
{
  ref::Rng rng(seed * 7919 + 17);
  ref::GenParams gp = ref::random_shape(rng, 9, 16);
  gp.pappear = pappear;
  return ref::random_data(seed, gp);
}

/*----------------------------------------------------------------------------
  Counters
----------------------------------------------------------------------------*/
/* Every frequent set has its exact support in the tree, whatever the
   counting (bag, transaction tree, one transaction at a time) and with
   the newest level pruned before each new one; ist_check flags exactly the
   items of the frequent sets of the newest level. */
TEST(IstTree, CountersAgreeWithReference) {
  for (uint64_t seed = 1; seed <= 150; seed++) {
    DataSet d = small_data(seed);
    int w = d.total();
    Params q;
    q.supp = -(double)std::max(1, w / 5 + (int)(seed % 3));
    q.zmin = 0;
    int smin = ref::min_support(q.supp, w);
    std::vector<ISet> want = ref::mine(d, q);
    for (Counting how : {BAG, TREE, SINGLE}) {
      Prepared p(d, smin);
      ItemSetTree *ist = ist_create(p.base, 0, smin, smin, 1.0);
      ASSERT_NE(ist, nullptr);
      grow(ist, p.bag, how, INT_MAX, seed % 2 == 0);
      std::string ctx = ref::context(seed, d, q) + " counting " + std::to_string(how);
      for (const ISet &s : want) {
        std::vector<int> c = p.codes(s.items);
        EXPECT_EQ(ist_supp(ist, c.data(), (int)c.size()), s.supp) << ctx << ref::str(s);
      }
      std::vector<int> marks(p.n() + 1, 0), used(p.n(), 0);
      for (const ISet &s : want)
        if (s.items.size() == (size_t)ist_height(ist))
          for (int v : s.items) used[p.code.at(v)] = 1;
      int cnt = ist_check(ist, marks.data());
      EXPECT_EQ(std::vector<int>(marks.begin(), marks.begin() + p.n()), used) << ctx;
      EXPECT_EQ(cnt, std::count(used.begin(), used.end(), 1)) << ctx;
      ist_delete(ist);
    }
  }
}

/* Level shape: five items that all occur together give one dense child of
   the root per item 0 .. 3 covering the items above it; a missing set has
   support 0; a level without frequent counters adds nothing. */
TEST(IstTree, LevelShapeAndLookups) {
  DataSet d;
  d.tracts = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2}};
  d.wgts = {1, 1, 1};
  Prepared p(d, 2);
  ItemSetTree *ist = ist_create(p.base, 0, 2, 2, 1.0);
  ASSERT_EQ(ist_addlvl(ist), 0);
  IstNode *root = ist->lvls[0];
  ASSERT_EQ(root->chcnt & ~IST_MARK, 4);
  int n = 0;
  for (IstNode *c = ist->lvls[1]; c; c = c->succ, n++) {
    int e = c->item & ~IST_MARK;
    EXPECT_EQ(c->offset, e + 1);
    EXPECT_EQ(c->size, 4 - e);
  }
  EXPECT_EQ(n, 4);
  ist_countb(ist, p.bag);
  int a = p.code.at(1), b = p.code.at(2), x = p.code.at(5);
  int ab[] = {b, a}, ax[] = {a, x};
  EXPECT_EQ(ist_supp(ist, ab, 2), 3);
  EXPECT_EQ(ist_supp(ist, ax, 2), 2);
  EXPECT_EQ(ist_supp(ist, nullptr, 0), 3);
  ASSERT_EQ(ist_addlvl(ist), 0);
  ist_countb(ist, p.bag);
  int abx[] = {a, b, x, a};
  EXPECT_EQ(ist_supp(ist, abx, 3), 2);
  EXPECT_EQ(ist_supp(ist, abx, 4), 0);          /* not a set of the tree */
  while (ist_addlvl(ist) == 0) ist_countb(ist, p.bag);
  int h = ist_height(ist);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(ist_addlvl(ist), 1);
  EXPECT_EQ(ist_height(ist), h);
  ist_delete(ist);
}

/* A triple whose pair without the first item is infrequent is no
   candidate; with perfect extension pruning an item with the support of its
   parent set is not extended. */
TEST(IstTree, CandidatePruning) {
  DataSet d;      /* {2 3} occurs once, {1 2} and {1 3} twice */
  d.tracts = {{1, 2}, {1, 2}, {1, 3}, {1, 3}, {2, 3}, {1}};
  d.wgts = {1, 1, 1, 1, 1, 1};
  Prepared p(d, 2);
  ItemSetTree *ist = ist_create(p.base, 0, 2, 2, 1.0);
  grow(ist, p.bag, BAG, INT_MAX);
  EXPECT_EQ(ist_height(ist), 2);
  ist_delete(ist);
  /* children only below the root, but without checks: {2 3} is counted */
  DataSet t = d;
  t.tracts.push_back({1, 2, 3});
  t.wgts.push_back(1);
  Prepared pt(t, 2);
  for (int mode : {0, IST_ROOTONLY}) {
    ist = ist_create(pt.base, mode, 2, 2, 1.0);
    grow(ist, pt.bag, BAG, INT_MAX);
    EXPECT_EQ(ist_height(ist), mode ? 2 : 3) << mode;
    int c[] = {pt.code.at(2), pt.code.at(3)};
    EXPECT_EQ(ist_supp(ist, c, 2), 2) << mode;
    ist_delete(ist);
  }

  DataSet e;      /* 1 is in every transaction: a perfect extension of {} */
  e.tracts = {{1, 2, 3}, {1, 2}, {1, 3}, {1}};
  e.wgts = {1, 1, 1, 1};
  Prepared q(e, 1);
  ist = ist_create(q.base, IST_PERFECT, 1, 1, 1.0);
  ASSERT_EQ(ist_addlvl(ist), 0);
  ASSERT_NE(ist->lvls[1], nullptr);
  for (IstNode *c = ist->lvls[1]; c; c = c->succ)
    EXPECT_NE(c->item & ~IST_MARK, q.code.at(1));
  ist_delete(ist);
}

/*----------------------------------------------------------------------------
  Item set targets
----------------------------------------------------------------------------*/
/* whether no element of the list is preceded by a proper superset that
   extends it by larger item codes (one of its supersets in the tree) */
template <class T, class F>
bool prefixes_first(const Prepared &p, const std::vector<T> &list, F items)
{
  std::vector<std::vector<int>> c;
  for (const T &x : list) c.push_back(p.codes(items(x)));
  for (size_t j = 1; j < c.size(); j++)
    for (size_t i = 0; i < j; i++)
      if (c[i].size() > c[j].size() && std::equal(c[j].begin(), c[j].end(), c[i].begin()))
        return false;
  return true;
}

std::vector<int> rule_set(const Rule &r)
{
  std::vector<int> s = r.body;
  s.push_back(r.head);
  return s;
}

/* Frequent, closed, maximal sets and generators, reported recursively and
   by iteration in both directions, with and without perfect extension
   pruning, against the reference. */
TEST(IstTree, ItemSetTargetsAgree) {
  const int targets[] = {ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS};
  for (uint64_t seed = 1; seed <= 200; seed++) {
    DataSet d = small_data(seed);
    ref::Rng rng(seed);
    for (int target : targets) {
      Params q = ref::random_params(rng, d, target);
      int w = d.total(), smin = ref::min_support(q.supp, w);
      std::vector<ISet> want = ref::mine(d, q);
      int mode = (target == ref::FREQUENT || target == ref::GENERATORS) && seed % 2
               ? IST_PERFECT : 0;
      int order = q.border.empty() && mode == 0 ? (int)(seed % 3) - 1 : 0;
      Prepared p(d, smin);
      ItemSetTree *ist = ist_create(p.base, mode, smin, smin, 1.0);
      grow(ist, p.bag, (Counting)(seed % 3), tree_limit(q));
      ist_clomax(ist, clomax_flags(target));
      Collected c = report(ist, p, q, smin, order);
      if (target == ref::MAXIMAL && want.empty() && c.sets.size() == 1
          && c.sets[0].items.empty())
        c.sets.clear();   /* no frequent item: the tree keeps {} unmarked */
      std::string ctx = ref::context(seed, d, q) + " mode " + std::to_string(mode)
                      + " order " + std::to_string(order);
      EXPECT_TRUE(ref::same_sets(c.sets, want, ctx));
      if (order == 0 && mode == 0) {    /* every set before its supersets */
        EXPECT_TRUE(prefixes_first(p, c.sets, [](const ISet &s) { return s.items; })) << ctx;
      }
      ist_delete(ist);
    }
  }
}

/* The marks of the small closed/maximal/generator example, read directly. */
TEST(IstTree, ClosedMaximalGeneratorMarks) {
  DataSet d;
  d.tracts = {{1, 2}, {1, 2}, {1}};
  d.wgts = {1, 1, 1};
  struct Case { int flags; bool empty, a, b, ab; } cases[] = {
    {IST_CLOSED,  true,  false, true,  false},
    {IST_MAXIMAL, true,  true,  true,  false},
    {IST_GENERAS, false, true,  false, true},
  };
  for (const Case &k : cases) {
    Prepared p(d, 2);
    ItemSetTree *ist = ist_create(p.base, 0, 2, 2, 1.0);
    grow(ist, p.bag, BAG, INT_MAX);
    ist_clomax(ist, k.flags);
    int a = p.code.at(1), b = p.code.at(2);
    IstNode *root = ist->lvls[0];
    IstNode *child = ist->lvls[1];
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ist->wgt < 0, k.empty) << k.flags;
    EXPECT_EQ(root->cnts[a] < 0, k.a) << k.flags;
    EXPECT_EQ(root->cnts[b] < 0, k.b) << k.flags;
    EXPECT_EQ(child->cnts[0] < 0, k.ab) << k.flags;
    ist_clear(ist);
    EXPECT_EQ(ist->wgt, 3);
    EXPECT_EQ(root->cnts[a], 3);
    ist_delete(ist);
  }
}

/*----------------------------------------------------------------------------
  Rules
----------------------------------------------------------------------------*/
double worst_value(int m) { return re_dir(m) < 0 ? 1.0 : 0.0; }

double rule_value(int m, bool invbxs, int s, int b, int h, int n)
{
  if (m == 0) return 0.0;
  if (invbxs && (double)n * s <= (double)b * h) return worst_value(m);
  return re_function(m)(s, b, h, n);
}

bool passes(int m, double v, double thresh)
{
  return re_dir(m) * v >= re_dir(m) * thresh;
}

/* the rules of the iteration, within the reporter's limits */
Collected iterate_rules(ItemSetTree *ist, const Prepared &p, const Params &q, int order)
{
  Collected c{&p, {}, {}, {}, {}};
  int smax = ref::max_support(q.smax, ib_wgt(p.base));
  std::vector<int> items(p.n() + 1);
  int n, s, b, h;
  double v;
  ist_setsize(ist, q.zmin, q.zmax);
  ist_init(ist, order);
  int last = order > 0 ? 0 : INT_MAX;
  while ((n = ist_rule(ist, items.data(), &s, &b, &h, &v)) >= 0) {
    EXPECT_TRUE(order > 0 ? n >= last : n <= last) << "sizes out of order";
    last = n;
    EXPECT_EQ(ist_evalx(ist), v);
    if (s > smax) continue;
    Rule r;
    for (int k = 1; k < n; k++) r.body.push_back(p.value[items[k]]);
    std::sort(r.body.begin(), r.body.end());
    r.head = p.value[items[0]];
    r.supp = s; r.body_supp = b; r.head_supp = h;
    c.ruleval[{r.body, r.head}] = v;
    c.rules.push_back(r);
  }
  return c;
}

/* Rules with confidence, both rule support conventions, item appearances
   and optionally a measure with a threshold, reported recursively and by
   iteration, against the reference. */
TEST(IstTree, RulesAgree) {
  for (uint64_t seed = 1; seed <= 250; seed++) {
    DataSet d = small_data(seed, seed % 2 ? 0.4 : 0.0);
    ref::Rng rng(seed);
    Params q = ref::random_params(rng, d, ref::RULES);
    q.border.clear();
    int w = d.total();
    int smin = ref::rule_mining_support(q, w), body = ref::min_support(q.supp, w);
    int m = seed % 3 ? 0 : rng.range(1, 25);
    bool invbxs = rng.chance(0.3);
    double thresh = m ? rng.uniform() : 0.0;
    std::vector<Rule> want;
    for (const Rule &r : ref::mine_rules(d, q))
      if (passes(m, rule_value(m, invbxs, r.supp, r.body_supp, r.head_supp, w), thresh))
        want.push_back(r);
    int order = (int)(seed % 3) - 1;
    Prepared p(d, smin);
    ItemSetTree *ist = ist_create(p.base, 0, smin, body, q.conf / 100);
    grow(ist, p.bag, (Counting)(seed % 3), q.zmax);
    ist_seteval(ist, m | (invbxs ? IST_INVBXS : 0), 0, 0, thresh);
    Collected c = order == 0 ? report(ist, p, q, smin) : iterate_rules(ist, p, q, order);
    std::string ctx = ref::context(seed, d, q) + " measure " + std::to_string(m)
                    + " order " + std::to_string(order);
    EXPECT_TRUE(ref::same_rules(c.rules, want, ctx));
    if (order == 0) {                   /* the rules of supersets first */
      std::vector<Rule> rev(c.rules.rbegin(), c.rules.rend());
      EXPECT_TRUE(prefixes_first(p, rev, rule_set)) << ctx;
    }
    for (const Rule &r : want) {
      auto it = c.ruleval.find({r.body, r.head});
      if (it != c.ruleval.end()) {
        EXPECT_DOUBLE_EQ(it->second,
            rule_value(m, invbxs, r.supp, r.body_supp, r.head_supp, w)) << ctx;
      }
    }
    ist_delete(ist);
  }
}

/* A rule whose confidence equals the minimum confidence is reported; with
   the expected-support flag a rule with lift 1 gets the worst value. */
TEST(IstTree, RuleBorders) {
  DataSet d;      /* conf(1 -> 2) = 3/4, lift(1 -> 3) = 1 */
  d.tracts = {{1, 2, 3}, {1, 2}, {1, 2, 3}, {1}, {2, 3}, {3}, {2}, {4}};
  d.wgts = {1, 1, 1, 1, 1, 1, 1, 1};
  Params q;
  q.target = ref::RULES; q.supp = -1; q.zmin = 2; q.zmax = 2;
  for (double conf : {0.75, 0.76}) {
    Prepared p(d, 1);
    ItemSetTree *ist = ist_create(p.base, 0, 1, 1, conf);
    grow(ist, p.bag, BAG, 2);
    Collected c = report(ist, p, q, 1);
    bool found = false;
    for (const Rule &r : c.rules)
      found |= r.body == std::vector<int>{1} && r.head == 2;
    EXPECT_EQ(found, conf == 0.75);
    ist_delete(ist);
  }
  Prepared p(d, 1);
  ItemSetTree *ist = ist_create(p.base, 0, 1, 1, 0.0);
  grow(ist, p.bag, BAG, 2);
  ist_seteval(ist, RE_CHI2PVAL | IST_INVBXS, 0, 0, 1.0);
  Collected c = report(ist, p, q, 1);
  auto it = c.ruleval.find({{1}, 3});
  ASSERT_NE(it, c.ruleval.end());
  EXPECT_EQ(it->second, 1.0);
  ist_delete(ist);
}

/*----------------------------------------------------------------------------
  Evaluation and pruning of item sets
----------------------------------------------------------------------------*/
/* Support lookup over the reference's frequent sets (in item codes). */
struct Supports {
  std::map<std::vector<int>, int> supp;
  Supports(const DataSet &d, const Prepared &p, int smin) {
    Params q; q.supp = -smin; q.zmin = 0;
    for (const ISet &s : ref::mine(d, q)) supp[p.codes(s.items)] = s.supp;
  }
  int operator()(const std::vector<int> &c) const { return supp.at(c); }
};

/* the value of a set (codes ascending): the rule with the last item as
   head, or the minimum, maximum or average over all one-item heads,
   aggregated from the last item downwards */
double set_value(const Supports &S, const std::vector<int> &c, int m, bool inv,
                 int agg, int n)
{
  if (c.size() <= 1) return worst_value(m);
  int s = S(c);
  double v = 0; int k = 0;
  for (int j = (int)c.size() - 1; j >= 0; j--, k++) {
    std::vector<int> b = c;
    b.erase(b.begin() + j);
    double t = rule_value(m, inv, s, S(b), S({c[j]}), n);
    if (k == 0) v = t;
    else if (agg == IST_MIN) v = std::min(v, t);
    else if (agg == IST_MAX) v = std::max(v, t);
    else v += t;
    if (agg == IST_NONE) break;
  }
  return agg == IST_AVG ? v / (double)c.size() : v;
}

/* Item sets valued by a measure with each aggregation mode, filtered with
   subset-based pruning in both directions (and the same pruning done during
   the search by ist_commit), against a brute-force application of the
   marking rules. */
TEST(IstTree, EvaluationAndPruningAgree) {
  for (uint64_t seed = 1; seed <= 200; seed++) {
    DataSet d = small_data(seed);
    ref::Rng rng(seed);
    int w = d.total();
    int smin = std::max(1, w / 6);
    int m = rng.range(1, 25), agg = rng.range(0, 3);
    bool inv = rng.chance(0.3);
    int prune = std::vector<int>{0, 1, 2, 3, -1, -2, -3}[rng.below(7)];
    double thresh = rng.uniform() * (re_dir(m) < 0 ? 0.5 : 1.5);
    Prepared p(d, smin);
    Supports S(d, p, smin);
    /* brute force: marks by support and value, then spread by size */
    std::map<std::vector<int>, bool> marked;
    std::map<std::vector<int>, double> value;
    std::vector<std::vector<int>> sets;
    for (auto &[c, s] : S.supp) if (!c.empty()) sets.push_back(c);
    std::stable_sort(sets.begin(), sets.end(),
                     [](auto &a, auto &b) { return a.size() < b.size(); });
    int from = prune == 0 ? INT_MAX : std::max(std::abs(prune), 2) + 1;
    for (auto &c : sets) {
      value[c] = set_value(S, c, m, inv, agg, w);
      bool mk = c.size() >= 2 && !passes(m, value[c], thresh);
      if (!mk && (int)c.size() >= from) {
        int nm = 0;
        for (size_t j = 0; j < c.size(); j++) {
          std::vector<int> b = c; b.erase(b.begin() + j);
          nm += marked[b];
        }
        mk = prune > 0 ? nm > 0 : nm == (int)c.size();
      }
      marked[c] = mk;
    }
    std::vector<ISet> want;
    for (auto &c : sets)
      if (!marked[c] && passes(m, value[c], thresh)) {
        ISet s; s.supp = S(c);
        for (int x : c) s.items.push_back(p.value[x]);
        want.push_back(s);
      }
    Params q; q.supp = -smin;
    std::string ctx = ref::context(seed, d, q) + " measure " + std::to_string(m)
        + " agg " + std::to_string(agg) + " inv " + std::to_string(inv)
        + " prune " + std::to_string(prune) + " thresh " + std::to_string(thresh);
    for (bool commit : {false, true}) {
      if (commit && prune <= 0) break;
      ItemSetTree *ist = ist_create(p.base, 0, smin, smin, 1.0);
      int eval = m | (inv ? IST_INVBXS : 0);
      if (commit) ist_seteval(ist, eval, agg, prune, thresh);
      grow(ist, p.bag, (Counting)(seed % 3), INT_MAX);
      ist_seteval(ist, eval, agg, prune, thresh);
      ist_filter(ist, prune);
      Collected c = report(ist, p, q, smin);
      EXPECT_TRUE(ref::same_sets(c.sets, want, ctx + " commit " + std::to_string(commit)));
      for (const ISet &s : c.sets) {
        std::vector<int> codes = p.codes(s.items);
        if (value.count(codes)) {
          EXPECT_DOUBLE_EQ(c.setval[s.items], value[codes]) << ctx;
        }
      }
      ist_delete(ist);
    }
  }
}

/* Closed and maximal sets under an evaluation: the sets that pass it and
   all their subsets form the family in which closedness and maximality are
   judged; a set is reported if it is in the family, passes, and no superset
   with one more item in the family has its support (closed) or is frequent
   (maximal). */
TEST(IstTree, ClosedMaximalUnderEvaluationAgree) {
  for (uint64_t seed = 1; seed <= 150; seed++) {
    DataSet d = small_data(seed);
    ref::Rng rng(seed);
    int w = d.total(), smin = std::max(1, w / 6);
    int m = rng.range(1, 25), agg = rng.range(0, 3);
    double thresh = rng.uniform() * (re_dir(m) < 0 ? 0.5 : 1.5);
    bool maximal = seed % 2;
    Prepared p(d, smin);
    Supports S(d, p, smin);
    std::map<std::vector<int>, bool> family;
    std::map<std::vector<int>, double> value;
    for (auto &[c, s] : S.supp) {
      if (c.empty()) continue;
      value[c] = set_value(S, c, m, false, agg, w);
      if (c.size() == 1 || passes(m, value[c], thresh)) family[c] = true;
    }
    for (size_t k = p.n(); k >= 2; k--)         /* close downwards */
      for (auto &[c, in] : std::map<std::vector<int>, bool>(family))
        if (c.size() == k)
          for (size_t j = 0; j < k; j++) {
            std::vector<int> b = c; b.erase(b.begin() + j);
            family[b] = true;
          }
    std::vector<ISet> want;
    for (auto &[c, in] : family) {
      if (!passes(m, value[c], thresh)) continue;
      bool shadowed = false;
      for (int x = 0; x < p.n() && !shadowed; x++) {
        std::vector<int> e = c;
        if (std::find(e.begin(), e.end(), x) != e.end()) continue;
        e.insert(std::upper_bound(e.begin(), e.end(), x), x);
        shadowed = family.count(e) && (maximal || S(e) == S(c));
      }
      if (shadowed) continue;
      ISet s; s.supp = S(c);
      for (int x : c) s.items.push_back(p.value[x]);
      want.push_back(s);
    }
    Params q; q.supp = -smin; q.target = maximal ? ref::MAXIMAL : ref::CLOSED;
    ItemSetTree *ist = ist_create(p.base, 0, smin, smin, 1.0);
    grow(ist, p.bag, BAG, INT_MAX);
    ist_seteval(ist, m, agg, 0, thresh);
    ist_filter(ist, 0);
    ist_clomax(ist, (maximal ? IST_MAXIMAL : IST_CLOSED) | IST_EVAL);
    Collected c = report(ist, p, q, smin);
    EXPECT_TRUE(ref::same_sets(c.sets, want, ref::context(seed, d, q) + " measure "
                + std::to_string(m) + " agg " + std::to_string(agg)));
    ist_delete(ist);
  }
}

/*----------------------------------------------------------------------------
  Navigation in the reverse order
----------------------------------------------------------------------------*/
/* builds the tree along a depth-first search, as Eclat and FP-growth do:
   the children of the current node are created, and each child set's
   counters get the supports of its extensions by smaller items */
bool navigate(ItemSetTree *ist, const Supports &S, std::vector<int> &set, int zmax)
{
  if (ist_depth(ist) >= zmax) return true;
  if (ist_addchn(ist) < 0) return false;
  int n = ib_cnt(ist_base(ist));
  for (int e = 0; e < n; e++) {
    if (ist_down(ist, e) < 0) continue;
    set.push_back(e);
    for (int o = 0; o < e; o++) {
      std::vector<int> c = set;
      c.push_back(o);
      std::sort(c.begin(), c.end());
      auto it = S.supp.find(c);
      if (it != S.supp.end()) ist_setsupp(ist, o, it->second);
    }
    bool ok = navigate(ist, S, set, zmax);
    set.pop_back();
    EXPECT_EQ(ist_up(ist), 0);
    if (!ok) return false;
  }
  return true;
}

/* A tree built by navigation in the reverse candidate order reports the
   same item sets (every target) and rules as the reference. */
TEST(IstTree, ReverseOrderNavigationAgrees) {
  const int targets[] = {ref::FREQUENT, ref::CLOSED, ref::MAXIMAL,
                         ref::GENERATORS, ref::RULES};
  for (uint64_t seed = 1; seed <= 120; seed++) {
    ref::Rng rng(seed);
    for (int target : targets) {
      /* appearances restrict the tree to the sets rules can come from */
      bool rules = target == ref::RULES;
      DataSet d = small_data(seed, rules && seed % 2 ? 0.4 : 0.0);
      Params q = ref::random_params(rng, d, target);
      q.border.clear();
      int w = d.total();
      int smin = rules ? ref::rule_mining_support(q, w) : ref::min_support(q.supp, w);
      int body = ref::min_support(q.supp, w);
      Prepared p(d, smin);
      Supports S(d, p, smin);
      ItemSetTree *ist = ist_create(p.base, IST_REVERSE, smin, rules ? body : smin,
                                    rules ? q.conf / 100 : 1.0);
      std::vector<int> set;
      ist_root(ist);
      ASSERT_TRUE(navigate(ist, S, set, tree_limit(q)));
      ist_clomax(ist, clomax_flags(target));
      Collected c = report(ist, p, q, smin);
      std::string ctx = ref::context(seed, d, q);
      if (rules) EXPECT_TRUE(ref::same_rules(c.rules, ref::mine_rules(d, q), ctx));
      else       EXPECT_TRUE(ref::same_sets(c.sets, ref::mine(d, q), ctx));
      ist_delete(ist);
    }
  }
}

/*----------------------------------------------------------------------------
  Allocation failures
----------------------------------------------------------------------------*/
/* Failing each allocation in turn: creation returns null, a failed level
   leaves the tree as it was, so that retrying completes it correctly, a
   failed ist_addchn is reported, and nothing leaks. */
TEST(IstTree, AllocationFailures) {
  DataSet d = small_data(5);
  int w = d.total(), smin = std::max(1, w / 5);
  Params q; q.supp = -smin; q.zmin = 0;
  std::vector<ISet> want = ref::mine(d, q);
  Prepared p(d, smin);
  long live = tv_alloc_live();
  for (failmode::Mode m : failmode::MODES)
  for (long n = 1; ; n++) {
    failmode::arm(m, n);
    ItemSetTree *ist = ist_create(p.base, 0, smin, smin, 1.0);
    if (!ist) { EXPECT_EQ(tv_alloc_live(), live); continue; }
    bool failed = tv_alloc_failed();
    int r;
    while ((r = ist_addlvl(ist)) != 1) {
      if (r < 0) { failed = true; tv_alloc_failat(0); continue; }
      ist_countb(ist, p.bag);
    }
    tv_alloc_failat(0);
    for (const ISet &s : want) {
      std::vector<int> c = p.codes(s.items);
      EXPECT_EQ(ist_supp(ist, c.data(), (int)c.size()), s.supp) << failmode::at(m, n) << ref::str(s);
    }
    ist_delete(ist);
    EXPECT_EQ(tv_alloc_live(), live) << failmode::at(m, n);
    if (!failed) break;
  }
  /* navigation: a failed ist_addchn leaves a tree that can be deleted */
  Supports S(d, p, smin);
  for (long n = 1; ; n++) {
    ItemSetTree *ist = ist_create(p.base, IST_REVERSE, smin, smin, 1.0);
    ASSERT_NE(ist, nullptr);
    std::vector<int> set;
    tv_alloc_failat(n);
    bool ok = navigate(ist, S, set, INT_MAX);
    bool failed = tv_alloc_failed();
    tv_alloc_failat(0);
    EXPECT_EQ(ok, !failed) << n;
    ist_delete(ist);
    EXPECT_EQ(tv_alloc_live(), live) << n;
    if (!failed) break;
  }
}

/* A reporter failure (its pattern spectrum running out of memory) stops the
   walk with -1, for item sets and for rules, recursively and by iteration. */
TEST(IstTree, ReporterFailureStopsTheWalk) {
  DataSet d = small_data(11);
  int w = d.total(), smin = std::max(1, w / 6);
  Prepared p(d, smin);
  ItemSetTree *ist = ist_create(p.base, 0, smin, smin, 0.5);
  grow(ist, p.bag, BAG, INT_MAX);
  for (int target : {0, 8})
    for (int order : {0, 1}) {
      bool failed = true;
      int fails = 0;
      for (long n = 1; failed; n++) {
        ItemSetReporter *rep = isr_createx(p.base, 0);
        isr_setsupp(rep, smin, INT_MAX);
        ASSERT_EQ(isr_settarg(rep, target, REPORT_NO_FILTER, -1), 0);
        ASSERT_EQ(isr_addpsp(rep, nullptr), 0);
        ASSERT_EQ(isr_setup(rep), 0);
        ist_init(ist, order);
        tv_alloc_failat(n);
        int r = ist_report(ist, rep, target);
        failed = tv_alloc_failed();
        tv_alloc_failat(0);
        EXPECT_EQ(r, failed ? -1 : 0) << target << " " << order << " " << n;
        if (failed) fails++;
        isr_delete(rep, 0);
      }
      if (target == 0 || order == 0) {  /* isr_rule feeds no spectrum */
        EXPECT_GT(fails, 0) << target << " " << order;
      }
    }
  ist_delete(ist);
}

}  // namespace

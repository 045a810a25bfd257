/* reference.h: brute-force reference miner for the agreement tests.

   Computes, by looking at every subset of the items, exactly what a miner of
   this library must report for a data set and a set of parameters: frequent,
   closed and maximal item sets, generators, association rules, and pattern
   spectra (counts by size and support).  It is deliberately simple: the
   transactions become bit masks over at most 20 distinct items, the support
   of every subset is a superset sum over those masks, and each target is the
   textbook test on these supports.  Every miner, variant and target is
   compared with it.

   Definitions (w = total weight, supp(S) = sum of the weights of the
   transactions that contain S; weights are integers >= 0):

   Support limits.  A minimum support m >= 0 is a percentage of w, a negative
   one an absolute support -m.  The absolute minimum is
   ceil(w * (m/100) * (1 - 2^-52)), the absolute maximum
   floor(w * (M/100) * (1 + 2^-52)); ceiling and floor are taken only for
   magnitudes below 2^52.  A minimum that comes out as 0 or less is 1: a set
   that occurs in no transaction of positive weight is never reported (so
   with w == 0 nothing is).  Call the result smin and smax.

   Item appearance.  Items with appearance 0 (ignore) are removed from the
   data before anything else; no result contains them, and they take no part
   in closedness or maximality.  Appearance matters otherwise only for rules.

   Item set targets.  S is frequent if supp(S) >= smin.  Among the frequent
   sets the targets are decided on supports alone (so a transaction of
   weight 0 never makes a difference, it is invisible):
     frequent    every frequent set;
     closed      no item x outside S with supp(S + x) == supp(S);
     maximal     S is not empty and no item x outside S has S + x frequent;
     generators  no item x of S with supp(S - x) == supp(S).
   Closedness, maximality and the generator property are judged on the whole
   data, independently of the size limits: a closed set of size zmax is not
   reported if a superset of size zmax + 1 has the same support, and a
   generator's subsets count also when they are shorter than zmin.  Then a
   set is reported if in addition
     supp(S) <= smax, zmin <= |S| <= zmax, and, when |S| < border.size(),
     supp(S) >= border[|S|].
   With an evaluation threshold t (eval_logrto) a set is reported only if
   also its log ratio is at least t: 0 for sets of at most one item, else
   log2(supp(S)/w) minus log2(supp({i})/w) for every item i of S (a term is
   0 where its numerator is not positive, log2 w is 0 for w <= 0).  Like the
   border, it applies after the target's own test.  Choose thresholds that
   no value can hit exactly: the reporter sums the logarithms in another
   order.

   The empty set has support w.  It is reported for the targets frequent,
   closed and generators when zmin == 0 and it passes the tests above
   (closed: no item has support w; a generator always); the maximal target
   never reports it.

   Rules.  A rule X -> y (head y not in X, S = X + y) is reported with rule
   support s = supp(S), body support b = supp(X) (w for an empty body) and
   head support h = supp({y}) when
     - no item of S is ignored, y may be a head (appearance 2 or 3) and every
       item of X may be in a body (appearance 1 or 3);
     - zmin <= |S| <= zmax (the size counts head and body), s <= smax;
     - s >= rmin, b >= bmin, and c * b <= s with c = (conf/100) * (1 - 2^-52),
   where bmin = smin, and rmin = smin when the rule support bit (mode 0x80,
   rule_supp_both) is set, else rmin = ceil(smin * (conf/100) * (1 - 2^-52))
   (taken as 1 when 0 or less): without the bit the minimum support refers
   to the body.  No border applies to rules.  Rules with an empty body are
   rules (their size is 1).

   Spectra.  The spectrum of a result list counts its sets (rules: their item
   sets) by size and support.

   Results are in item values, each set sorted ascending, lists sorted by
   size and then lexicographically, so the first difference between two
   lists is the smallest differing set.  Test code only. */
#ifndef TARVO_TESTS_REFERENCE_H
#define TARVO_TESTS_REFERENCE_H

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "reference/randdata.h"

namespace ref {

enum Target { FREQUENT = 0, CLOSED = 1, MAXIMAL = 2, GENERATORS = 4, RULES = 8 };

/* Reduce a target argument with several bits to one code: rules before
   generators before maximal before closed; no bit: frequent. */
int resolve_target(int target);

struct Params {
  int target = FREQUENT;
  double supp = 10;          /* >= 0: percent of w; < 0: absolute, negated */
  double smax = 100;         /* same convention */
  double conf = 80;          /* percent; rules only */
  int zmin = 1;
  int zmax = INT_MAX;
  std::vector<int> border;   /* border[k]: minimum support of sets of k items */
  bool rule_supp_both = false;  /* mode bit 0x80 */
  bool eval_logrto = false;     /* evaluate item sets by their log ratio */
  double thresh = 0;            /* ... and report those at or above this */

  std::string str() const;
};

/* log2 of a set's support ratio over the product of its items' ratios */
double log_ratio(const DataSet &d, const std::vector<int> &items, int supp);

/* The support conversions of the miners. */
int min_support(double supp, int total);   /* >= 1 */
int max_support(double smax, int total);
int rule_mining_support(const Params &p, int total);   /* rmin above */

struct ISet {
  std::vector<int> items;    /* item values, ascending */
  int supp;
  bool operator==(const ISet &o) const { return items == o.items && supp == o.supp; }
};

struct Rule {
  std::vector<int> body;     /* item values, ascending */
  int head;
  int supp, body_supp, head_supp;
  bool operator==(const Rule &o) const {
    return body == o.body && head == o.head && supp == o.supp &&
           body_supp == o.body_supp && head_supp == o.head_supp;
  }
};

/* The item sets of an item set target (FREQUENT, CLOSED, MAXIMAL,
   GENERATORS; other target codes are resolved first, RULES is refused). */
std::vector<ISet> mine(const DataSet &d, const Params &p);

/* The rules of the data set (p.target is not looked at). */
std::vector<Rule> mine_rules(const DataSet &d, const Params &p);

/* (size, support) -> number of sets */
using Spectrum = std::map<std::pair<int, int>, uint64_t>;
Spectrum spectrum(const std::vector<ISet> &sets);
Spectrum spectrum(const std::vector<Rule> &rules);

/* Put lists produced elsewhere into the reference's order (sorts every set,
   then the list). */
void normalize(std::vector<ISet> &sets);
void normalize(std::vector<Rule> &rules);

std::string str(const std::vector<int> &items);
std::string str(const ISet &s);
std::string str(const Rule &r);

/* Compare a result list with the reference's (both normalized by the call).
   On disagreement the message names the context (seed, parameters, ...),
   the number of sets on each side and the smallest set that is missing,
   extra, or reported with another support. */
::testing::AssertionResult same_sets(std::vector<ISet> got, std::vector<ISet> want,
                                     const std::string &context);
::testing::AssertionResult same_rules(std::vector<Rule> got, std::vector<Rule> want,
                                      const std::string &context);
::testing::AssertionResult same_spectrum(const Spectrum &got, const Spectrum &want,
                                         const std::string &context);

/* "seed N: parameters" and the data set, for failure messages. */
std::string context(uint64_t seed, const DataSet &d, const Params &p);

/* Random parameters for a data set and a target: percentage or absolute
   minimum support, sometimes a maximum support, zmin 0..3, zmax sometimes
   limited, sometimes a border, confidence and the rule support bit for
   rules. */
Params random_params(Rng &rng, const DataSet &d, int target);

/* One seeded case for a property test: a random data set (random_shape
   with the given bounds) and random parameters for the target. */
struct Case {
  uint64_t seed;
  DataSet data;
  Params params;
  std::string context() const { return ref::context(seed, data, params); }
};
Case random_case(uint64_t seed, int target, int maxitems = 9, int maxtracts = 14);

}  // namespace ref

#endif

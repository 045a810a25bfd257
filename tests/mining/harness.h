/* harness.h: what the miner tests need beside the reference adapter: the
   data sets (tool/datafile.h), a border applied the way the binding layer
   applies it, and small fixed data sets (with the cases that have broken
   miners).  Test code only. */
#ifndef TARVO_TESTS_HARNESS_H
#define TARVO_TESTS_HARNESS_H

#include <climits>
#include <string>
#include <vector>

#include "tool/datafile.h"
#include "reference/reference.h"
#include "report/report.h"

namespace harness {

/* applies a border (minimum support per size) from the last size down;
   0, or -1 when memory runs out */
inline int set_border(ItemSetReporter *rep, const std::vector<int> &border)
{
  for (size_t k = border.size(); k-- > 0; )
    if (isr_setbdr(rep, (int)k, border[k]) < 0) return -1;
  return 0;
}

/* a data set of the given transactions; weight 1 each unless given */
inline ref::DataSet fixture(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {})
{
  ref::DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

/* parameters of a fixture run */
inline ref::Params params(int target, double supp, int zmin = 1, int zmax = INT_MAX)
{
  ref::Params p;
  p.target = target; p.supp = supp; p.zmin = zmin; p.zmax = zmax;
  return p;
}

/* Small data sets that have broken miners, with the parameters that show
   it; each miner runs them in all its variants and modes. */
struct FixtureCase { const char *name; ref::DataSet d; ref::Params p; };
inline std::vector<FixtureCase> broken_miner_fixtures()
{
  ref::Params zero_conf = params(ref::RULES, 0, 0);
  zero_conf.conf = 0;
  return {
    /* a generator above zmin whose subsets lie below it */
    { "generator above zmin", fixture({{1}, {2}, {1, 2}}), params(ref::GENERATORS, -1, 2) },
    { "generator above zmin 3", fixture({{1, 2}, {1, 3}, {2, 3}, {1, 2, 3}}),
      params(ref::GENERATORS, -1, 3) },
    /* 0 % must not admit sets that occur nowhere */
    { "zero support", fixture({{1}, {2}, {3}}), params(ref::FREQUENT, 0, 0) },
    { "zero confidence", fixture({{1}, {2}, {1, 3}}), zero_conf },
    /* items in every transaction become perfect extensions of the empty set */
    { "items everywhere", fixture({{1, 2}, {2, 1}, {1, 2, 3}}), params(ref::FREQUENT, -1, 0) },
    { "only items everywhere", fixture({{1, 2}, {2, 1}}), params(ref::CLOSED, -1, 0) },
    /* a weight below the minimum support reports nothing, not even {} */
    { "total below support", fixture({{1, 2}}, {2}), params(ref::FREQUENT, -3, 0) },
    /* closed and maximal sets of size zmax are judged by their supersets */
    { "closed at zmax", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}, {3}}),
      params(ref::CLOSED, -1, 1, 2) },
    { "maximal beyond zmax", fixture({{1, 2, 3}, {1, 2, 3}, {1, 2}}),
      params(ref::MAXIMAL, -2, 1, 2) },
    { "weight 0", fixture({{1, 2, 3}, {1, 2}, {2, 3}}, {0, 2, 1}), params(ref::CLOSED, -1, 0) },
  };
}

}  // namespace harness

#endif

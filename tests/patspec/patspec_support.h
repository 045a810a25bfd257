/* patspec_support.h: what the spectrum tests share: running fpg_genpsp on a
   data set and turning bags and spectra into comparable values.  Test code
   only. */
#ifndef TARVO_TESTS_PATSPEC_SUPPORT_H
#define TARVO_TESTS_PATSPEC_SUPPORT_H

#include <climits>
#include <vector>

#include "patspec/fpgpsp.h"
#include "patspec/surrogates.h"
#include "reference/adapter.h"
#include "seeds.h"

namespace pspt {

/* seed counts are cut down in the sanitizer builds (seeds.h) */
constexpr int SCALE = (int)seeds::DIVISOR;

struct Gen {
  int target = 0, zmin = 1, zmax = INT_MAX;
  double supp = 10;
  long long cnt = 1;
  int surr = SUR_IDENT, seed = 1, threads = 1;
};

/* fpg_genpsp over a fresh bag of the data set; err receives its code */
inline ref::Spectrum genpsp(const ref::DataSet &d, const Gen &g, int *err = nullptr,
                            bool *null = nullptr)
{
  TransactionBag *bag = ref::make_bag(d);
  int e = 0;
  PatternSpectrum *psp = bag ? fpg_genpsp(bag, g.target, g.zmin, g.zmax, 0, 383, g.supp,
                                          g.cnt, g.surr, g.seed, g.threads, nullptr,
                                          nullptr, &e)
                             : nullptr;
  if (!bag) e = -1;
  if (err) *err = e;
  if (null) *null = !psp;
  ref::Spectrum s = psp ? ref::spectrum(psp) : ref::Spectrum();
  if (psp) psp_delete(psp);
  if (bag) tbg_delete(bag, 1);
  return s;
}

/* the transactions of a bag as sorted item code lists, in bag order */
inline std::vector<std::vector<int>> tracts(const TransactionBag *bag)
{
  std::vector<std::vector<int>> r;
  for (int k = 0; k < tbg_cnt(bag); k++) {
    std::vector<int> t;
    for (const int *p = ta_items(tbg_tract(bag, k)); *p != TA_END; p++) t.push_back(*p);
    r.push_back(t);
  }
  return r;
}

}  // namespace pspt

#endif

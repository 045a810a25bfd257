/* listminer_support.h: what the JIM and Accretion tests share: small
   fixtures and the allocation-failure sweep over one mining run.  Test
   code only. */
#ifndef TARVO_TESTS_LISTMINER_SUPPORT_H
#define TARVO_TESTS_LISTMINER_SUPPORT_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference/adapter.h"
#include "util/alloc.h"

namespace listminer {

#ifdef __SANITIZE_ADDRESS__
constexpr int SCALE = 4;                /* fewer seeds under the sanitizers */
#else
constexpr int SCALE = 1;
#endif

/* a data set from transactions, with weight 1 each unless given */
inline ref::DataSet fixture(std::vector<std::vector<int>> tracts, std::vector<int> wgts = {}) {
  ref::DataSet d;
  d.tracts = std::move(tracts);
  d.wgts = wgts.empty() ? std::vector<int>(d.tracts.size(), 1) : std::move(wgts);
  return d;
}

/* Makes allocation 1, 2, ... of mine(bag) fail until a run meets no
   failure.  mine returns whether it produced a result (it gets a fresh
   bag of d each time and consumes it); every run must leave no block
   allocated, a run without a result must have met the failure, and a
   run with one must satisfy agrees(n). */
template <class Mine, class Agrees>
::testing::AssertionResult sweep(const ref::DataSet &d, const std::string &what, Mine mine,
                                 Agrees agrees) {
  for (long n = 1; ; n++) {
    long live = tv_alloc_live();
    TransactionBag *bag = ref::make_bag(d);
    tv_alloc_failat(n);
    bool result = mine(bag);
    bool failed = tv_alloc_failed();
    tv_alloc_failat(0);
    if (tv_alloc_live() != live)
      return ::testing::AssertionFailure() << what << ": leak at allocation " << n;
    if (result) {
      ::testing::AssertionResult a = agrees(n);
      if (!a) return a;
    }
    else if (!failed)
      return ::testing::AssertionFailure() << what << ": no result without a failure";
    if (!failed) return ::testing::AssertionSuccess();
  }
}

}  // namespace listminer

#endif

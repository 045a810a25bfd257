// Shared helpers of the transaction data tests: bags built from plain item
// lists over an item base whose codes equal the item values, readers that
// turn transactions back into vectors, and an allocation-failure sweep.
#ifndef TARVO_TESTS_DATA_SUPPORT_H
#define TARVO_TESTS_DATA_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "data/tatree.h"
#include "data/tract.h"
#include "util/alloc.h"
#include "util/failmode.h"

namespace data_test {

using Items = std::vector<int>;

// Item base with 4-byte integer names; items 0 .. n-1 get codes 0 .. n-1.
inline ItemBase *intbase(int n, int mode = IB_OBJNAMES)
{
  ItemBase *base = ib_create(mode, 0, st_inthash, st_intcmp, nullptr, nullptr);
  for (int i = 0; i < n; i++) ib_add(base, &i);
  return base;
}

struct BagDeleter { void operator()(TransactionBag *b) const { tbg_delete(b, 1); } };
using BagPtr = std::unique_ptr<TransactionBag, BagDeleter>;

// A bag over nitems items holding the given transactions (repeated items
// are removed by the buffer), entered through the item base's buffer.
inline BagPtr makebag(const std::vector<Items> &tas, const std::vector<int> &wgts,
                      int nitems, int mode = IB_OBJNAMES)
{
  ItemBase *base = intbase(nitems, mode);
  TransactionBag *bag = tbg_create(base);
  for (size_t k = 0; k < tas.size(); k++) {
    ib_clear(base);
    for (int v : tas[k]) ib_add2ta(base, &v);
    ib_finta(base, wgts.empty() ? 1 : wgts[k]);
    tbg_addib(bag);
  }
  return BagPtr(bag);
}

// The values of a transaction up to its end marker (packed elements raw).
inline Items items(const Transaction *t)
{
  Items v;
  for (const int *p = t->items; *p != TA_END; p++) v.push_back(*p);
  return v;
}

inline std::vector<Items> contents(const TransactionBag *bag)
{
  std::vector<Items> v;
  for (int k = 0; k < bag->cnt; k++) v.push_back(items(bag->tracts[k]));
  return v;
}

inline std::vector<int> weights(const TransactionBag *bag)
{
  std::vector<int> v;
  for (int k = 0; k < bag->cnt; k++) v.push_back(bag->tracts[k]->wgt);
  return v;
}

// Random transactions: each of length 0 .. maxlen over items 0 .. nitems-1,
// items distinct and ascending.
inline std::vector<Items> randtas(std::mt19937 &rng, int n, int nitems, int maxlen)
{
  std::vector<Items> tas(n);
  for (auto &t : tas) {
    int len = std::uniform_int_distribution<int>(0, maxlen)(rng);
    std::vector<char> in(nitems, 0);
    for (int j = 0; j < len; j++) in[std::uniform_int_distribution<int>(0, nitems - 1)(rng)] = 1;
    for (int i = 0; i < nitems; i++) if (in[i]) t.push_back(i);
  }
  return tas;
}

// Makes the 1st, 2nd, ... allocation of call() fail (once, then from there
// on) until a run sees no injected failure.  call() returns whether it succeeded and releases what
// it created on success; after every run the live count must be back where
// it was, and a run with an injected failure that reports success is only
// accepted when the failure was one the operation may absorb (absorbed).
template <class Call>
void allocsweep(Call call, bool absorbed_ok = false)
{
  for (failmode::Mode m : failmode::MODES) {
    long n = 1;
    for (; n < 100000; n++) {
      long live = tv_alloc_live();
      failmode::arm(m, n);
      bool ok = call();
      bool injected = tv_alloc_failed();
      tv_alloc_failat(0);
      EXPECT_EQ(tv_alloc_live(), live) << failmode::at(m, n);
      if (!injected) { EXPECT_TRUE(ok); break; }
      if (!absorbed_ok) { EXPECT_FALSE(ok) << failmode::at(m, n) << " failed unnoticed"; }
    }
    if (n == 100000) FAIL() << "sweep did not end";
  }
}

}  // namespace data_test

#endif

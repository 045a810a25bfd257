/*
 * Builds a transaction bag from a DataSet: items with an explicit appearance are registered first,
 * then each transaction is assembled in the item base and appended to the bag. item_value maps an
 * item code back to its value.
 */
#include <cstdlib>

#include "reference/adapter.h"

namespace ref {

namespace {

void fail(const char *what) {
  ADD_FAILURE() << "make_bag: " << what << " failed";
  std::abort();
}

}  // namespace

TransactionBag *make_bag(const DataSet &d) {
  ItemBase *base = ib_create(IB_OBJNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr);
  if (!base) fail("ib_create");
  ib_setapp(base, -1, d.default_appear);
  // Listed items get their codes here, before the transactions are read, even if none contains
  // them.
  for (auto &[v, a] : d.appear) {
    int id = ib_add(base, &v);
    if (id < 0) fail("ib_add");
    ib_setapp(base, id, a);
  }
  TransactionBag *bag = tbg_create(base);
  if (!bag) fail("tbg_create");
  for (size_t t = 0; t < d.tracts.size(); t++) {
    ib_clear(base);
    for (const int &v : d.tracts[t])
      if (ib_add2ta(base, &v) < 0) fail("ib_add2ta");
    ib_finta(base, d.wgts[t]);
    if (tbg_addib(bag) < 0) fail("tbg_addib");
  }
  return bag;
}

int item_value(const ItemBase *base, int code) {
  return *static_cast<const int *>(ib_name(base, code));
}

}  // namespace ref

/* ordered.h: transactions as bit masks over items in a miner's code
   order, for the references that follow a miner's search order (JIM,
   Accretion).  Test code only. */
#ifndef TARVO_TESTS_ORDERED_H
#define TARVO_TESTS_ORDERED_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "reference/randdata.h"

namespace ref {

/* bit i of a transaction's mask stands for order[i]; other items are left
   out */
inline std::vector<uint32_t> order_masks(const DataSet &d, const std::vector<int> &order) {
  std::vector<uint32_t> tm(d.tracts.size(), 0);
  for (size_t t = 0; t < d.tracts.size(); t++)
    for (int v : d.tracts[t]) {
      auto it = std::find(order.begin(), order.end(), v);
      if (it != order.end()) tm[t] |= 1u << (it - order.begin());
    }
  return tm;
}

}  // namespace ref

#endif

/* harness.h: what the miner tests need beside the reference adapter: the
   data sets (tool/datafile.h), a border applied the way the binding layer
   applies it, and small fixed data sets.  Test code only. */
#ifndef TARVO_TESTS_HARNESS_H
#define TARVO_TESTS_HARNESS_H

#include <string>
#include <vector>

#include "tool/datafile.h"
#include "reference/randdata.h"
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

}  // namespace harness

#endif

/* harness.h: what the miner tests need beside the reference adapter: the
   data sets (tool/datafile.h), and a border applied the way the binding layer
   applies it.  Test code only. */
#ifndef TARVO_TESTS_HARNESS_H
#define TARVO_TESTS_HARNESS_H

#include <string>
#include <vector>

#include "tool/datafile.h"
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

}  // namespace harness

#endif

/* failmode.h: the two ways an allocation-failure sweep makes allocation n
   of a call fail: that one allocation only, or it and every later one (code
   that answers a failure by trying again fails for good then).  Test code
   only. */
#ifndef TARVO_TESTS_FAILMODE_H
#define TARVO_TESTS_FAILMODE_H

#include <string>

#include "util/alloc.h"

namespace failmode {

enum Mode { ONCE, FROM };
constexpr Mode MODES[] = { ONCE, FROM };

inline void arm(Mode m, long n)
{
  if (m == ONCE) tv_alloc_failat(n);
  else           tv_alloc_failfrom(n);
}

/* "allocation 7" or "allocations from 7", for failure messages */
inline std::string at(Mode m, long n)
{
  return (m == ONCE ? "allocation " : "allocations from ") + std::to_string(n);
}

}  // namespace failmode

#endif

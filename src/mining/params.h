/* params.h: parameter conversions shared by the miners: the minimum and
   maximum supports they are given (>= 0: a percentage of the total
   transaction weight, < 0: an absolute support, negated) as absolute
   supports, and a target argument with several bits as one target code.
   Internal: nothing here is exported. */
#ifndef TARVO_MINING_PARAMS_H
#define TARVO_MINING_PARAMS_H

#include <climits>
#include <cmath>

#include "report/report.h"

namespace tarvo::supp {

constexpr double LOWER = 1.0 - 0x1p-52;  /* pulls products just below */
constexpr double UPPER = 1.0 + 0x1p-52;  /* lifts products just above */
constexpr double EXACT = 0x1p52;         /* from here doubles are integers */

/* a double as an int, saturated at the int range */
inline int saturate(double x)
{
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

/* rounds up (down) and converts; values of 2^52 and more are integral */
inline int ceil_int (double x) { return saturate((std::fabs(x) < EXACT) ? std::ceil(x)  : x); }
inline int floor_int(double x) { return saturate((std::fabs(x) < EXACT) ? std::floor(x) : x); }

/* absolute minimum support; a support of 0 or less would admit sets
   contained in no transaction, so 1 is the smallest result */
inline int abs_min(double s, int wgt)
{
  int r = ceil_int((s < 0) ? -s : (wgt * (s / 100)) * LOWER);
  return (r > 0) ? r : 1;
}

/* absolute maximum support, same convention */
inline int abs_max(double s, int wgt)
{ return floor_int((s < 0) ? -s : (wgt * (s / 100)) * UPPER); }

/* the minimum support of rules (body and head) from the body support and
   the confidence (a fraction), at least 1 */
inline int rule_min(int body, double conf)
{
  int s = ceil_int(body * conf * LOWER);
  return (s > 0) ? s : 1;
}

/* the highest target among the bits: rules, generators, maximal, closed,
   else frequent */
inline int one_target(int target)
{
  if (target & TARGET_RULES)      return TARGET_RULES;
  if (target & TARGET_GENERATORS) return TARGET_GENERATORS;
  if (target & TARGET_MAXIMAL)    return TARGET_MAXIMAL;
  if (target & TARGET_CLOSED)     return TARGET_CLOSED;
  return TARGET_FREQUENT;
}

}  // namespace tarvo::supp

#endif

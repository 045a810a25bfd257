/* supports.h: the conversion of a given minimum or maximum support into
   an absolute one, shared by the miners that convert by themselves
   (internal, C++ only).

   A value >= 0 is a percentage of the total weight, a negative one an
   absolute support, negated.  Products are pulled just below (minimum) or
   lifted just above (maximum) by 2^-52 before rounding, so that a
   percentage meant to hit a support exactly does; from 2^52 on doubles are
   integral and are not rounded.  Results saturate at the int range; a
   minimum of 0 or less becomes 1: a set contained in no transaction is
   never reported.

   prepare_bag is the preparation of the list-based miners (JIM,
   Accretion): recode with the minimum support (codes by the sort code,
   negated), items of each transaction and the transactions in descending
   order, equal transactions merged (weight 0 dropped); 0, -1 out of
   memory, -15 no frequent item. */
#ifndef TARVO_MINING_SUPPORTS_H
#define TARVO_MINING_SUPPORTS_H

#include <climits>
#include <cmath>

#include "data/tract.h"

namespace tarvo::mining {

inline int saturate(double x)
{
  if (!(x < (double)INT_MAX)) return (x != x) ? 1 : INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

inline int min_support(double s, int total)
{
  double x = (s < 0) ? -s : (total * (s / 100)) * (1.0 - 0x1p-52);
  int r = saturate((std::fabs(x) < 0x1p52) ? std::ceil(x) : x);
  return (r > 0) ? r : 1;
}

inline int max_support(double s, int total)
{
  double x = (s < 0) ? -s : (total * (s / 100)) * (1.0 + 0x1p-52);
  return saturate((std::fabs(x) < 0x1p52) ? std::floor(x) : x);
}

inline int prepare_bag(TransactionBag *bag, int supp, int sort)
{
  int n = tbg_recode(bag, supp, -1, -1, -sort);
  if (n < 0)  return -1;
  if (n == 0) return -15;
  tbg_itsort(bag, -1, 0);
  tbg_sort(bag, -1, 0);
  tbg_reduce(bag, 0);
  return 0;
}

}  // namespace tarvo::mining

#endif

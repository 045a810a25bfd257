/* sparse_ref.h: an exact reference for sparse data with many items.

   The brute-force reference enumerates every subset of the items, so it
   stops at about 20 items.  On data whose transactions are short, every
   set of positive support is a subset of some transaction, so enumerating
   the subsets of each transaction (at most 2^12 per transaction) gives
   every support exactly, whatever the number of items.  Closed and maximal
   sets follow from the sets one item larger: by monotony of the support a
   set has a superset with the same support (a frequent superset) exactly
   when it has such a superset with one item more.  Same definitions as
   ref::mine for the frequent, closed and maximal targets, minimum support
   and the size limits (no maximum support, no border).

   Test code only: std containers throughout. */
#ifndef TARVO_TESTS_SPARSE_REF_H
#define TARVO_TESTS_SPARSE_REF_H

#include <vector>

#include "reference/randdata.h"
#include "reference/reference.h"

namespace ref {

/* The sets of target FREQUENT, CLOSED or MAXIMAL; transactions must have
   at most 12 distinct items. */
std::vector<ISet> mine_sparse(const DataSet &d, const Params &p);

/* Short transactions over many items with skewed frequencies: nitems
   items, ntracts transactions of 0 to maxlen items, weights 0 to 3. */
DataSet sparse_data(uint64_t seed, int nitems, int ntracts, int maxlen);

}  // namespace ref

#endif

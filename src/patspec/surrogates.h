/* surrogates.h: surrogate data sets, transactions that keep chosen
   properties of a prepared bag (sizes, item frequencies, columns) and lose
   the associations between its items.

   Every method has the shape of SURRFN: it takes the source bag (only
   read, so several threads may share it), a generator and the destination
   bag of the previous call (null the first time), and returns the
   destination with the next surrogate, or null when memory runs out (a
   destination created by the call is freed then).  The destination shares
   the source's item base and keeps the transactions in the source's order
   (transaction k of the destination has the size and the weight of
   transaction k of the source); it must not be sorted, filtered or packed
   between calls.  All scratch memory lives in the destination's work
   buffer, allocated by the first call, so later calls allocate nothing.

   The source must be plain (no item weights), unpacked, with item codes
   below the number of items of its item base.

   Methods (index into sur_tab):
   0 tbg_ident    the source itself (a clone, made once);
   1 tbg_random   random transactions with the sizes and the weights of the
                  source's and, as far as a correction pass reaches, the
                  number of transactions each item occurs in; no item occurs
                  twice in a transaction;
   2 tbg_swap     swap randomisation: repeatedly exchanges two items between
                  two transactions where neither holds the other's item;
                  transaction sizes and the number of transactions each item
                  occurs in are kept exactly; each call continues from the
                  previous surrogate (2 x extent attempts after a start,
                  extent / 2 after that);
   3 tbg_shuffle  for a table (every transaction of the same size), every
                  column shuffled independently over the transactions.

   sur_restart makes the next call on a destination start afresh, as the
   first call did (random: fresh item records; swap: a fresh copy of the
   source and the full number of swaps), without allocating.  Runs of
   surrogates that begin with a restart and the same generator state are
   identical, whatever happened to the destination before. */
#ifndef TARVO_SURROGATES_H
#define TARVO_SURROGATES_H

#include "util/export.h"
#include "data/tract.h"
#include "patspec/random.h"

#define SUR_IDENT    0
#define SUR_RANDOM   1
#define SUR_SWAP     2
#define SUR_SHUFFLE  3

typedef TransactionBag* SURRFN(TransactionBag *src, RandomGenerator *rng,
                               TransactionBag *dst);

TARVO_BEGIN_DECLS

TARVO_API TransactionBag* tbg_ident  (TransactionBag *src, RandomGenerator *rng,
                                      TransactionBag *dst);
TARVO_API TransactionBag* tbg_random (TransactionBag *src, RandomGenerator *rng,
                                      TransactionBag *dst);
TARVO_API TransactionBag* tbg_swap   (TransactionBag *src, RandomGenerator *rng,
                                      TransactionBag *dst);
TARVO_API TransactionBag* tbg_shuffle(TransactionBag *src, RandomGenerator *rng,
                                      TransactionBag *dst);
TARVO_API extern SURRFN *const sur_tab[4];

TARVO_API void sur_restart(TransactionBag *dst);

TARVO_END_DECLS

#endif

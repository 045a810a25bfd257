/* tfbag.h: the transactions of a transaction file (tfile.h) as a bag
   (tract.h), built in bulk.

   tf_bag gives the bag that adding the file's transactions one by one
   through the item base (ib_clear, ib_add2ta for every item, ib_finta with
   the transaction's weight, tbg_addib) gives: item codes in the order of
   the items' first appearance, each transaction's items in file order
   without repeats, the weights, frequencies, extended frequencies and the
   transactions in file order.  It maps item values through an array
   indexed by the value (a hash lookup only when the values spread too
   widely for one), counts the frequencies in the same pass and lays the
   transactions out in one block, the bag's arena (tract.h).

   Item names (the keys of the item base) by mode:
   - IB_OBJNAMES: the 32-bit item value, hashed and compared by
     st_inthash/st_intcmp (the keys of the Java binding's bags);
   - IB_INTNAMES: the same, for a base that the reporter writes as
     integers;
   - 0: the item's text, its name or its decimal value.
   Other mode bits (IB_WEIGHTS) are refused.

   copies > 1 adds every transaction that many times in a row (for scaling
   runs); threads > 1 builds the bag on that many threads where the data is
   large enough to gain from it (the result is the same).  Returns null
   when memory runs out, for a mode that is refused, or when the abort flag
   (util/sigint.h) is raised while it runs. */
#ifndef TARVO_TFBAG_H
#define TARVO_TFBAG_H

#include "data/tfile.h"
#include "data/tract.h"
#include "util/export.h"

TARVO_BEGIN_DECLS

TARVO_API TransactionBag* tf_bag (const TaFile *f, int mode, int copies, int threads);

/* internal (not exported), for tests: a thread of tf_bag gets at least
   this many items (0: the default, 65536) */
void tf_setbagwork(long items);

TARVO_END_DECLS

#endif

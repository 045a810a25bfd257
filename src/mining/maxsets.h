/* maxsets.h: the maximal item sets of a tree of closed sets, decided by
   the transactions that contain them (internal, C++ only).

   Carpenter's repository and IsTa's trees hold every frequent closed set
   of the data (with a support that a set through a node really has).  The
   candidates for maximality are the frequent sets of the tree without a
   frequent child, the leaves of its frequent part; every frequent set
   lies on a path to one of them.  A leaf S is maximal if and only if
   - no leaf is contained in fewer transactions than S in the sense of a
     proper subset of S's transactions (that leaf's closure would be a
     frequent proper superset of S), and
   - S is the strictly longest of the leaves contained in exactly S's
     transactions (the closure of those transactions holds all of them).
   So maximality is a question about sets of transactions, which on wide
   data (few transactions, many items) are short: the test costs a bit
   set over the transactions per level of the walk and a subset search in
   a trie of the minimal transaction sets, no matter how many items the
   sets hold.  Neither the reporter's closed/maximal filter (memory grows
   with set length times item count) nor a superset search through the
   whole tree per candidate (time grows with the tree) is needed.

   The tree is walked twice through its own reporting in maximal mode 1,
   which offers exactly the leaves, in the same order both times: the
   first walk records the transactions of every leaf (through the
   reporter's journal), the second reports the leaves found maximal.  The
   reporter must have no closed/maximal filter and no journal of its own;
   its limits (sizes, supports, evaluation) apply in the second walk only,
   so they never change what counts as maximal.

   Transactions are the bag's transactions with items and a positive
   weight (weight 0 contains no set with any support).  Memory: one bit
   per item and transaction, one bit per transaction and level of the
   deepest leaf, and per leaf a bit per transaction (up to DENSE
   transactions) or an int per transaction that contains it. */
#ifndef TARVO_MAXSETS_H
#define TARVO_MAXSETS_H

#include "data/tract.h"
#include "report/report.h"

namespace tarvo::maxsets {

/* a walk of the tree that offers every candidate to the reporter (the
   tree's report function in mode 1): 0 or a negative error */
using Walk = int (*)(void *tree, int bound, ItemSetReporter *rep);

/* up to this many transactions a leaf's transaction set is kept as a bit
   set (at most 512 bytes), beyond as a list of indices */
constexpr int DENSE = 4096;

/* Reports the maximal sets among the candidates with support >= bound
   (dense: the largest number of transactions for bit sets): 0, or -1 when
   memory runs out or on an abort, or the reporter's negative error. */
int report(TransactionBag *bag, int bound, ItemSetReporter *rep, Walk walk, void *tree,
           int dense = DENSE);

}  // namespace tarvo::maxsets

#endif

/* tatree.h: transaction array tree and transaction array operations.

   Records
   - TransactionTree: a prefix tree over the transactions of a sorted and
     reduced TransactionBag.  Every node carries the total weight of the
     transactions passing through it and the largest number of items on a
     path below it.  A node with size k > 0 has k children, one per distinct
     next item (items in ascending order, as the transactions are sorted);
     size 0 means no transaction continues; size -c < 0 marks a chain that
     holds the c remaining items of a single transaction.  A tree over an
     empty bag has the embedded empty node as its root.
   - TransactionArray: an array of Transaction pointers sorted by ta_cmp.
     taa_collate folds transactions into a preceding one and marks them by
     negating their weight until taa_uncoll restores them.

   Ownership: the tree owns its nodes and, when tat_delete is told so, the
   bag (and its item base).  The taa_* operations work in caller memory. */
#ifndef TARVO_TATREE_H
#define TARVO_TATREE_H

#include <stddef.h>
#include <stdint.h>

#include "util/export.h"
#include "data/tract.h"

typedef struct {                /* --- transaction tree node --- */
  int    wgt;                   /* weight of the transactions through it */
  int    max;                   /* depth: most items on a path below */
  int    size;                  /* >0 children, 0 leaf, -c chain of c items */
  int    items[];               /* child items (or chain items); for size > 0
                                   followed, pointer-aligned, by the children */
} TaTreeNode;

typedef struct {                /* --- transaction tree --- */
  TransactionBag *bag;          /* the underlying (sorted, reduced) bag */
  TaTreeNode     *root;         /* root node (or &empty) */
  TaTreeNode      empty;        /* root of a tree over an empty bag */
} TransactionTree;

typedef Transaction **TransactionArray;

TARVO_BEGIN_DECLS

TARVO_API TransactionTree* tat_create (TransactionBag *bag);
/* del: 1 also deletes the bag, >= 2 the bag with its item base */
TARVO_API void        tat_delete (TransactionTree *tree, int del);
TARVO_API size_t      tat_size   (const TransactionTree *tree);
/* filters the bag (min size, item marks), re-sorts, reduces and rebuilds;
   0, or -1 out of memory (the tree then has no root) */
TARVO_API int         tat_filter (TransactionTree *tree, int min,
                                  const int *marks, int mode);
TARVO_API TaTreeNode* tan_child  (const TaTreeNode *node, int index);

/* first prime of the table not below 1.5 n (the last one if none is) */
TARVO_API size_t      taa_tabsize (int n);
TARVO_API void        taa_collate (Transaction **taa, int n, int end);
TARVO_API void        taa_uncoll  (Transaction **taa, int n);
/* projects every transaction to its items below end, mapped through map
   (negative: dropped; map[0] is the mask applied to a packed element),
   merges equal projections through the zeroed hash table of
   taa_tabsize(n) slots, and stores the distinct ones at the front of taa;
   buf must hold n transactions of the input sizes: their number */
TARVO_API int         taa_reduce  (Transaction **taa, int n, int end,
                                   const int *map, Transaction **htab,
                                   void *buf);

static inline TransactionBag* tat_bag  (const TransactionTree *t) { return t->bag; }
static inline TaTreeNode*     tat_root (const TransactionTree *t) { return t->root; }
static inline int         tan_wgt   (const TaTreeNode *n) { return n->wgt; }
static inline int         tan_max   (const TaTreeNode *n) { return n->max; }
static inline int         tan_size  (const TaTreeNode *n) { return n->size; }
static inline const int*  tan_items (const TaTreeNode *n) { return n->items; }
/* children array of a node with size > 0 */
static inline TaTreeNode** tan_children (const TaTreeNode *n)
{ return (TaTreeNode**)(((uintptr_t)(n->items + n->size)
                        + (sizeof(void*) - 1)) & ~(uintptr_t)(sizeof(void*) - 1)); }

TARVO_END_DECLS

#endif

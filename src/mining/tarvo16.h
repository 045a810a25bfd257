/* tarvo16.h: the 16-items machine.

   A SixteenItemsMachine mines all item sets over at most 16 items that it
   holds as the bits of a 16-bit mask.  Miners feed it the packed masks of a
   conditional database with their weights (m16_add), then, with the prefix
   of that database on the reporter, let it report every extension of the
   prefix by packed items (m16_mine).  Supports are counted in a table indexed
   by the mask itself: one addition per distinct mask, no item lists.

   The machine is an array of level records (the pointer a miner holds is
   record 0).  With direction +1 (frequent sets, items taken upward) there is
   one record and the whole recursion works in place; with direction -1
   (closed and maximal sets, items taken downward) record k serves masks of
   the lowest 16 - k bits and each recursion depth projects into the next
   record.  Invariants between minings: total and present are 0, every
   counter is 0 and every list is empty.  A list j holds the distinct masks
   whose highest set bit is j (at most 2^j of them, never one twice: a mask
   enters its list only when its counter leaves zero).

   Bit i stands for the item map entry i: the identity after creation
   (m16_clrmap); a miner may write other item codes there before filling the
   machine.  The map is shared by all records and owned by record 0.  The
   machine does not own the reporter.

   hibit is a constant table of the index of the highest set bit of every
   16-bit value (0 for 0), computed at compile time; prjms[i] is the mask of
   the bits below bit i. */
#ifndef TARVO_TARVO16_H
#define TARVO_TARVO16_H

#include "util/export.h"
#include "data/tract.h"
#include "report/report.h"

typedef struct {
  ItemSetReporter *report;      /* where item sets and perfect ext. go */
  int             dir;          /* processing direction: +1 or -1 */
  int             smin;         /* absolute minimum support */
  int             ttw;          /* sum of the weights added since mining */
  unsigned short  tor;          /* union of the masks added since mining */
  int            *cnts;         /* 2^(16-k) counters indexed by mask */
  int            *map;          /* item code of each bit (record 0 owns it) */
  int             supps[16];    /* support of each bit item */
  unsigned short *btas[16];     /* list of the masks with highest bit j */
  unsigned short *ends[16];     /* end of the filled part of each list */
} SixteenItemsMachine;

TARVO_BEGIN_DECLS

/* hibit[m]: index of the highest set bit of m (m >= 1), 0 for m = 0 */
TARVO_API extern const unsigned char hibit[65536];

/* direction +1 or -1, absolute minimum support; null when memory runs out */
TARVO_API SixteenItemsMachine *m16_create(int dir, int supp,
                                          ItemSetReporter *report);
TARVO_API void  m16_delete (SixteenItemsMachine *fim);
/* resets the item map to the identity 0 to 15 and returns it */
TARVO_API int  *m16_clrmap (SixteenItemsMachine *fim);
/* adds a transaction: a mask (low 16 bits used) with a weight */
TARVO_API void  m16_add    (SixteenItemsMachine *fim, unsigned int mask,
                            int wgt);
/* adds the mask of an item array ended by INT_MIN: negative entries are
   OR-ed in as masks, items 0 to 15 set their bit, larger items are ignored */
TARVO_API void  m16_adds   (SixteenItemsMachine *fim, const int *items,
                            int wgt);
/* the same for an item array with a count */
TARVO_API void  m16_addx   (SixteenItemsMachine *fim, const int *items,
                            int n, int wgt);
/* adds every transaction of a bag with its weight */
TARVO_API void  m16_addtbg (SixteenItemsMachine *fim,
                            const TransactionBag *bag);
/* discards everything added since the last mining */
TARVO_API void  m16_clear  (SixteenItemsMachine *fim);
/* reports every extension of the reporter's current set by the added items;
   returns the mask of the items that are frequent and no perfect extension
   (0 when nothing was added or all items were perfect extensions), or -1
   when a reporter call fails; the machine is empty afterwards */
TARVO_API int   m16_mine   (SixteenItemsMachine *fim);

TARVO_END_DECLS

/* read accessors */
static inline int  m16_dir  (const SixteenItemsMachine *fim) { return fim->dir; }
static inline int  m16_supp (const SixteenItemsMachine *fim) { return fim->smin; }
static inline int *m16_map  (const SixteenItemsMachine *fim) { return fim->map; }

#endif

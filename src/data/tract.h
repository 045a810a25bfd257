/* tract.h: item base, transactions and the transaction bag.

   Records
   - ItemBase: the dictionary of items of one mining run.  Its identifier map
     holds one ItemData per item; the map's identifiers are the item codes
     0 .. n-1 (dense, no gaps).  It also keeps the total transaction weight and
     owns the transaction buffer in which one transaction at a time is
     assembled (ib_clear, ib_add2ta, ib_finta) before it is copied into a bag.
     Item names are null-terminated strings (mode without 0x40/0x80; key size
     = length + 1) or, in modes 0x40 and 0x80, 4-byte objects (in this library
     the 32-bit item values of the Java caller) handled only through the
     caller's hash and compare functions; the name passed to ib_add/ib_add2ta
     then points to those 4 bytes.
   - Transaction: weight, size, mark and size + 1 item slots in one block.
     Items are codes >= 0; the list ends at the first TA_END (INT_MIN), and
     every slot after it up to `size` is TA_END too.  A negative value other
     than INT_MIN is a packed element: INT_MIN | mask, bit i standing for item
     i (0 <= i <= 30); a transaction holds at most one of them.
   - WeightedItem / WeightedTransaction: the same with a float weight per
     item; the list ends at an element with a negative item (WTA_END).
   - TransactionBag: an array of transactions over one item base, owned by
     the bag, with total weight, extent (sum of sizes) and maximum size kept
     up to date.  In mode 0x20 the array holds WeightedTransactions.  The low
     five bits of the mode hold the number of packed items (tbg_pack).  The
     cached item counts/frequencies are freed by every operation that changes
     items or transactions and recomputed on demand.

   A bag built in bulk holds its transactions in one block (the arena)
   instead of one block each; the bag's operations that free single
   transactions leave those in the arena alone, and the arena goes when the
   bag is deleted or all its transactions are dropped (tbg_droptas).

   Ownership: the bag owns its transactions and, when tbg_delete is told so,
   its item base; clones share the item base of their source.  Nothing here
   is thread-safe; a bag that is only read may be shared between threads.

   Failures are reported as null or -1; no function prints anything. */
#ifndef TARVO_TRACT_H
#define TARVO_TRACT_H

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#include "util/export.h"
#include "util/symtab.h"

/*----------------------------------------------------------------------------
  Constants
----------------------------------------------------------------------------*/
#define TA_END      INT_MIN     /* end marker of a plain transaction */
#define IB_WEIGHTS  0x20        /* buffer/bag holds weighted transactions */
#define IB_OBJNAMES 0x40        /* item names are caller-handled objects */
#define IB_INTNAMES 0x80        /* ... objects holding a 32-bit integer */
#define TBG_PACKED  0x1f        /* bag mode: number of packed items */

#define TA_SIZE(n)  (offsetof(Transaction, items) + (size_t)((n) + 1) * sizeof(int))
#define WTA_SIZE(n) (offsetof(WeightedTransaction, items) \
                     + (size_t)((n) + 1) * sizeof(WeightedItem))

/*----------------------------------------------------------------------------
  Records
----------------------------------------------------------------------------*/
typedef struct {                /* --- item record (data of a map entry) --- */
  int    id;                    /* item code (kept by the identifier map) */
  int    app;                   /* appearance: 0 ignore, 1 body, 2 head, 3 both */
  double pen;                   /* insertion penalty */
  int    frq;                   /* frequency (sum of transaction weights) */
  int    xfq;                   /* extended frequency (weight * size) */
  int    idx;                   /* transaction counter at the last ib_add2ta */
} ItemData;

typedef struct {                /* --- a transaction --- */
  int    wgt;                   /* weight (multiplicity) */
  int    size;                  /* item slots in use (tail markers included) */
  int    mark;                  /* scratch word (bit mask, caller's marker) */
  int    items[];               /* size items followed by TA_END */
} Transaction;

typedef struct {                /* --- an item with a weight --- */
  int    item;                  /* item code; negative: end of the list */
  float  wgt;                   /* item weight */
} WeightedItem;

typedef struct {                /* --- a transaction with weighted items --- */
  int    wgt;                   /* weight (multiplicity) */
  int    size;                  /* number of items */
  int    mark;                  /* scratch word */
  WeightedItem items[];         /* size items followed by WTA_END */
} WeightedTransaction;

typedef struct {                /* --- item base --- */
  IdentifierMap *idmap;         /* item name -> ItemData, id = item code */
  int    wgt;                   /* total weight of finished transactions */
  int    max;                   /* largest item frequency so far */
  int    mode;                  /* IB_WEIGHTS, IB_OBJNAMES, IB_INTNAMES */
  int    app;                   /* default appearance of new items (3) */
  double pen;                   /* default penalty of new items (0.0) */
  int    idx;                   /* transaction counter, starts at 1 */
  int    size;                  /* item slots of the transaction buffer */
  void  *tract;                 /* Transaction* (WeightedTransaction* in 0x20) */
} ItemBase;

typedef struct {                /* --- transaction bag --- */
  ItemBase *base;               /* the items (shared with clones) */
  int    mode;                  /* item base mode | number of packed items */
  int    max;                   /* largest number of items of a transaction */
  int    wgt;                   /* total weight of the transactions */
  int64_t extent;               /* total number of item slots */
  int    size;                  /* capacity of the transaction array */
  int    cnt;                   /* number of transactions */
  Transaction **tracts;         /* (WeightedTransaction** in mode 0x20) */
  int   *icnts;                 /* cached item counts, or null */
  int   *ifrqs;                 /* cached item frequencies (same block) */
  void  *buf;                   /* work buffer of the surrogate generators */
  char  *arena;                 /* transactions built in bulk (tf_bag), or null */
  size_t asize;                 /* bytes of the arena */
} TransactionBag;

TARVO_BEGIN_DECLS

/*----------------------------------------------------------------------------
  Item base
----------------------------------------------------------------------------*/
/* mode: IB_WEIGHTS and/or IB_OBJNAMES or IB_INTNAMES; size <= 0: 1024.
   In modes 0x40/0x80 the item map uses hash, cmp, data and delfn; otherwise
   the string functions of the symbol table (the four arguments are ignored). */
TARVO_API ItemBase*   ib_create  (int mode, int size, HASHFN *hash,
                                  CMPFN *cmp, void *data, OBJFN *delfn);
TARVO_API void        ib_delete  (ItemBase *base);
/* new item: its code; -1 out of memory; -2 name already present */
TARVO_API int         ib_add     (ItemBase *base, const void *name);
/* printable name; for objects written into one static buffer (not reentrant) */
TARVO_API const char* ib_xname   (ItemBase *base, int item);
TARVO_API void        ib_clear   (ItemBase *base);
/* adds an item to the buffer (a new name becomes a new item; an item
   already in the buffer is not added again; in weighted mode it gets weight
   1): the buffer's item count, -1 out of memory.  The buffer always ends
   with its end marker. */
TARVO_API int         ib_add2ta  (ItemBase *base, const void *name);
TARVO_API void        ib_finta   (ItemBase *base, int wgt);
TARVO_API int         ib_getapp  (ItemBase *base, int item);
TARVO_API int         ib_setapp  (ItemBase *base, int item, int app);
TARVO_API int         ib_frqcnt  (ItemBase *base, int smin);
/* keeps the items with smin <= frequency <= smax (smax < 0: no limit) and
   appearance != 0, at most cnt of them (cnt < 0: no limit), renumbered by
   dir (>= 2 asc. ext. frequency, 1 asc. frequency, 0 unchanged,
   -1 desc. frequency, <= -2 desc. ext. frequency); map[old] = new or -1 */
TARVO_API int         ib_recode  (ItemBase *base, int smin, int smax,
                                  int cnt, int dir, int *map);
TARVO_API void        ib_trunc   (ItemBase *base, int n);

/* read accessors (item codes are not range checked) */
static inline int       ib_cnt   (const ItemBase *b) { return (int)idm_cnt(b->idmap); }
static inline ItemData* ib_item  (const ItemBase *b, int i)
{ return (ItemData*)idm_byid(b->idmap, (size_t)i); }
static inline const void* ib_name(const ItemBase *b, int i)
{ return st_key(idm_byid(b->idmap, (size_t)i)); }
static inline int       ib_getfrq(const ItemBase *b, int i) { return ib_item(b, i)->frq; }
static inline int       ib_getxfq(const ItemBase *b, int i) { return ib_item(b, i)->xfq; }
static inline double    ib_getpen(const ItemBase *b, int i) { return ib_item(b, i)->pen; }
static inline void      ib_setpen(ItemBase *b, int i, double pen) { ib_item(b, i)->pen = pen; }
static inline int       ib_wgt   (const ItemBase *b) { return b->wgt; }
static inline int       ib_maxfrq(const ItemBase *b) { return b->max; }
static inline int       ib_mode  (const ItemBase *b) { return b->mode; }
static inline Transaction*         ib_tract (const ItemBase *b)
{ return (Transaction*)b->tract; }
static inline WeightedTransaction* ib_wtract(const ItemBase *b)
{ return (WeightedTransaction*)b->tract; }

/*----------------------------------------------------------------------------
  Transactions
----------------------------------------------------------------------------*/
TARVO_API Transaction* ta_create  (const int *items, int n, int wgt);
TARVO_API Transaction* ta_clone   (const Transaction *t);
TARVO_API Transaction* ta_copy    (Transaction *dst, const Transaction *src);
TARVO_API int          ta_bitmark (Transaction *t);
TARVO_API void         ta_sort    (Transaction *t, int dir);
TARVO_API void         ta_reverse (Transaction *t);
TARVO_API int          ta_unique  (Transaction *t);
/* packs the items below k (<= 31) into one element: the mask, 0 if none */
TARVO_API int          ta_pack    (Transaction *t, int k);
TARVO_API int          ta_unpack  (Transaction *t, int dir);
TARVO_API int          ta_equal   (const Transaction *a, const Transaction *b);
/* position in b of a's first item if a is a subsequence of b from off on,
   else -1 (ta_subwog: a contiguous run); 0 for an empty a */
TARVO_API int          ta_subset  (const Transaction *a, const Transaction *b, int off);
TARVO_API int          ta_subwog  (const Transaction *a, const Transaction *b, int off);

/* Comparison functions for sorting arrays of Transaction pointers.
   ta_cmp: lexicographic by slot value up to the end marker, which is below
   every value, so a prefix comes first (a packed element, being negative,
   is below every item).  ta_cmpep: the same, but a packed element compares
   as item 0.  ta_cmpsz: size first.  ta_cmplim: ta_cmp stopping after the
   slot where a holds *item.  ta_cmpoff: only the values at *pos.
   ta_cmpsfx / ta_cmpsep: ta_cmp / ta_cmpep from position *pos on. */
TARVO_API int ta_cmp    (const void *a, const void *b, void *data);
TARVO_API int ta_cmpep  (const void *a, const void *b, void *data);
TARVO_API int ta_cmpsz  (const void *a, const void *b, void *data);
TARVO_API int ta_cmplim (const void *a, const void *b, void *item); /* int* */
TARVO_API int ta_cmpoff (const void *a, const void *b, void *pos);  /* int* */
TARVO_API int ta_cmpsfx (const void *a, const void *b, void *pos);  /* int* */
TARVO_API int ta_cmpsep (const void *a, const void *b, void *pos);  /* int* */
/* a transaction against a plain item array of length n */
TARVO_API int ta_cmpx   (const Transaction *t, const int *items, int n);

static inline int ta_wgt  (const Transaction *t) { return t->wgt; }
static inline int ta_size (const Transaction *t) { return t->size; }
static inline const int* ta_items (const Transaction *t) { return t->items; }

/*----------------------------------------------------------------------------
  Weighted transactions
----------------------------------------------------------------------------*/
TARVO_API extern const WeightedItem WTA_END;   /* item -1, weight 0 */

TARVO_API WeightedTransaction* wta_create (int size, int wgt);
TARVO_API void   wta_add     (WeightedTransaction *t, int item, float wgt);
TARVO_API WeightedTransaction* wta_clone  (const WeightedTransaction *t);
TARVO_API WeightedTransaction* wta_copy   (WeightedTransaction *dst,
                                           const WeightedTransaction *src);
TARVO_API void   wta_sort    (WeightedTransaction *t, int dir);
TARVO_API void   wta_reverse (WeightedTransaction *t);
TARVO_API int    wta_unique  (WeightedTransaction *t);
TARVO_API int    wta_cmp     (const void *a, const void *b, void *data);
TARVO_API int    wta_cmpsz   (const void *a, const void *b, void *data);
TARVO_API int    wta_subset  (const WeightedTransaction *a,
                              const WeightedTransaction *b, int off);
TARVO_API int    wta_subwog  (const WeightedTransaction *a,
                              const WeightedTransaction *b, int off);

TARVO_API void   wi_sort     (WeightedItem *wia, int n, int dir);
TARVO_API void   wi_reverse  (WeightedItem *wia, int n);
/* merges equal items (largest weight kept), writes WTA_END: the new count */
TARVO_API int    wi_unique   (WeightedItem *wia, int n);
TARVO_API int    wi_cmp      (const WeightedItem *a, const WeightedItem *b);

/*----------------------------------------------------------------------------
  Transaction bag
----------------------------------------------------------------------------*/
/* base null: a new string item base (mode 0, default buffer) is created */
TARVO_API TransactionBag* tbg_create (ItemBase *base);
TARVO_API void    tbg_delete  (TransactionBag *bag, int delib);
TARVO_API TransactionBag* tbg_clone  (const TransactionBag *bag);
TARVO_API TransactionBag* tbg_copy   (TransactionBag *dst, const TransactionBag *src);
/* t null: a copy of the item base's buffer; 0, or -1 out of memory */
TARVO_API int     tbg_add     (TransactionBag *bag, Transaction *t);
TARVO_API int     tbg_addw    (TransactionBag *bag, WeightedTransaction *t);
TARVO_API int     tbg_addib   (TransactionBag *bag);
TARVO_API const int* tbg_icnts (TransactionBag *bag, int recount);
TARVO_API const int* tbg_ifrqs (TransactionBag *bag, int recount);
/* items left, 0 if none, -1 out of memory; dir as for ib_recode */
TARVO_API int     tbg_recode  (TransactionBag *bag, int smin, int smax,
                               int cnt, int dir);
/* the same with the transactions recoded on up to threads threads
   (internal, not exported) */
int               tbg_recodex (TransactionBag *bag, int smin, int smax,
                               int cnt, int dir, int threads);
TARVO_API void    tbg_filter  (TransactionBag *bag, int min,
                               const int *marks, double wgt);
TARVO_API void    tbg_trim    (TransactionBag *bag, int min,
                               const int *marks, double wgt);
TARVO_API void    tbg_itsort  (TransactionBag *bag, int dir, int heap);
TARVO_API void    tbg_mirror  (TransactionBag *bag);
/* mode: 0x20 packed elements compare as item 0 (their masks only break
   ties), 0x40 heap sort where a comparison sort is used */
TARVO_API void    tbg_sort    (TransactionBag *bag, int dir, int mode);
TARVO_API void    tbg_sortsz  (TransactionBag *bag, int dir, int mode);
/* sorted bag: merges equal transactions (weights added); without keep also
   drops those of weight 0; the new count */
TARVO_API int     tbg_reduce  (TransactionBag *bag, int keep);
TARVO_API void    tbg_setmark (TransactionBag *bag, int mark);
TARVO_API void    tbg_bitmark (TransactionBag *bag);
/* k > 0 (at most 31): ta_pack on every transaction, k noted in the mode;
   plain bags only (a weighted bag is left as it is) */
TARVO_API void    tbg_pack    (TransactionBag *bag, int k);
TARVO_API void    tbg_unpack  (TransactionBag *bag, int dir);
/* sorted bag: summed weight of the transactions equal to items[0..n-1] */
TARVO_API int     tbg_occur   (TransactionBag *bag, const int *items, int n);
TARVO_API int     tbg_istab   (TransactionBag *bag);
/* Inverts summing weights over supersets: sorts the bag by size (ascending,
   tbg_sortsz) and, from the last transaction to the first, lowers each
   weight by the (already final) weight of every longer transaction that
   contains it (ta_subset; with mode 0x40 as a contiguous run, ta_subwog;
   with mode 0x80 once per occurrence instead of once); a transaction
   without items gets twice its weight minus the bag's current total.  If
   the weight of every transaction was its support in the bag, it becomes
   the transaction's own multiplicity.  The total weight is recomputed.
   0, or -1 out of memory (weights unchanged).  Needs an unpacked bag. */
TARVO_API int     tbg_ipwgt   (TransactionBag *bag, int mode);

/* internal (not exported): a bag of the same shape as the source, every
   transaction of the same size with weight 1 and unfilled item slots;
   maximum size, total weight and extent copied; null out of memory */
TransactionBag* tbg_shape (const TransactionBag *bag);
/* internal (not exported): free the transactions from index `from` on,
   which are no longer read (a miner holds them in its own structure), so
   that the bag has `from` transactions; it keeps its items, item counters,
   total weight and maximum size */
void            tbg_droptas(TransactionBag *bag, int from);
/* internal (not exported): frees one transaction taken out of the bag
   (nothing for one in the bag's arena) */
void            tbg_freeta (TransactionBag *bag, Transaction *t);

static inline ItemBase* tbg_base   (const TransactionBag *b) { return b->base; }
static inline int       tbg_mode   (const TransactionBag *b) { return b->mode; }
static inline int       tbg_packed (const TransactionBag *b) { return b->mode & TBG_PACKED; }
static inline int       tbg_itemcnt(const TransactionBag *b) { return ib_cnt(b->base); }
static inline int       tbg_max    (const TransactionBag *b) { return b->max; }
static inline int       tbg_wgt    (const TransactionBag *b) { return b->wgt; }
static inline int64_t   tbg_extent (const TransactionBag *b) { return b->extent; }
static inline int       tbg_cnt    (const TransactionBag *b) { return b->cnt; }
static inline Transaction*  tbg_tract (const TransactionBag *b, int i) { return b->tracts[i]; }
static inline Transaction** tbg_tracts(const TransactionBag *b) { return b->tracts; }
static inline WeightedTransaction* tbg_wtract (const TransactionBag *b, int i)
{ return (WeightedTransaction*)b->tracts[i]; }

TARVO_END_DECLS

#endif

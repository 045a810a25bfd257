/* symtab.h: chained hash tables with caller-defined keys, and identifier
   maps that number their entries.

   A SymbolTable stores, under a key of arbitrary bytes plus an integer key
   type, a data area of caller-chosen size.  The caller supplies the hash and
   compare functions (stock ones for strings, integers, sizes and pointers are
   below), the key size at every insertion and an optional delete function
   that disposes of an entry's data area when the entry goes.  Callers hold
   pointers to data areas; st_key() steps back from a data area to the key.

   An IdentifierMap is a SymbolTable that also numbers its entries 0, 1, 2,
   ... in insertion order and keeps an array from identifier to data area
   (`ids`).  The first field of every data area of an identifier map is the
   entry's identifier (int), so its data areas are at least 4 bytes long.
   idm_sort renumbers the entries by a sort, idm_trunc drops the entries with
   the highest identifiers.

   Records:
   - SymbolTable (also IdentifierMap): `cnt` entries (in a map also the next
     identifier), visibility level `level`, `size` buckets (never more than
     `max`), functions, bucket array `bins`; `idsize` is the capacity of
     `ids`, all bits set in a plain table, which has no identifier array.
   - StEntry: the header of an entry, followed by its data area (the
     requested size rounded up to a multiple of 4) and a copy of the key.

   Invariants: within a bucket entries stand in order of non-increasing
   level (new entries go to the front), so a lookup finds the innermost
   visible entry; no two entries with equal key and type share a level; in a
   map the identifiers are exactly 0 .. cnt-1 and ids[i] is the data area
   whose identifier is i.  Only the entry with the highest identifier may be
   removed from a map with st_remove (the array is not compacted).

   Ownership: the table owns its entries, their key copies, the bucket and
   identifier arrays; a table is used by one thread at a time. */
#ifndef TARVO_SYMTAB_H
#define TARVO_SYMTAB_H

#include <stddef.h>

#include "util/arrays.h"
#include "util/export.h"

/* key hash: (key, key type) -> hash value */
typedef size_t HASHFN(const void *key, int type);
/* disposes of the data area of an entry that is removed or deleted */
typedef void   OBJFN(void *obj);

typedef struct ste {           /* --- symbol table entry header --- */
  struct ste *succ;            /* next entry of the same bucket */
  const void *key;             /* the copy of the key behind the data */
  int         type;            /* key type */
  size_t      level;           /* visibility level at insertion */
} StEntry;                     /* the data area follows directly */

typedef struct {
  size_t    cnt;               /* number of entries (next identifier) */
  size_t    level;             /* current visibility level */
  size_t    size;              /* number of buckets */
  size_t    max;               /* maximum number of buckets */
  HASHFN   *hash;              /* hash function */
  CMPFN    *cmp;               /* key compare function (0: equal) */
  void     *data;              /* compare data */
  OBJFN    *delfn;             /* data area delete function, may be null */
  StEntry **bins;              /* bucket array */
  size_t    idsize;            /* capacity of ids; all bits set: no ids */
  void    **ids;               /* identifier -> data area (maps only) */
} SymbolTable;

typedef SymbolTable IdentifierMap;

/* Returned by st_insert for a key already present at the current level. */
#define ST_EXISTS ((void *)-1)

TARVO_BEGIN_DECLS

/* New table.  init: initial bucket count (0: 32767); max: maximum bucket
   count (0: 4194303); hash null: st_strhash; cmp null: st_strcmp.  Null if
   the table or its bucket array cannot be allocated. */
TARVO_API SymbolTable *st_create(size_t init, size_t max, HASHFN *hash,
                                 CMPFN *cmp, void *data, OBJFN *delfn);
/* Calls the delete function on every data area and frees everything. */
TARVO_API void   st_delete(SymbolTable *tab);
/* New entry under (key, type) with a data area of `size` bytes; the key
   (keysize bytes) is copied.  Result: the data area (contents undefined
   except the identifier in a map), ST_EXISTS if the key is present at the
   current level (nothing changes), null if memory runs out (nothing
   changes). */
TARVO_API void  *st_insert(SymbolTable *tab, const void *key, int type,
                           size_t keysize, size_t size);
/* Removes the innermost entry with (key, type): 0, or -1 if none matched.
   A null key removes every entry and resets the level: 0. */
TARVO_API int    st_remove(SymbolTable *tab, const void *key, int type);
/* Data area of the innermost entry with (key, type), or null. */
TARVO_API void  *st_lookup(SymbolTable *tab, const void *key, int type);
/* Removes the entries of the current level and lowers it (no-op at 0). */
TARVO_API void   st_endblk(SymbolTable *tab);

/* Stock key functions: sizes to pass to st_insert, hashes, compares
   (0 if equal, else -1; the compare data is ignored). */
TARVO_API size_t st_strsize(const void *key);   /* strlen + 1 */
TARVO_API size_t st_strhash(const void *key, int type);
TARVO_API int    st_strcmp (const void *a, const void *b, void *data);
TARVO_API size_t st_intsize(const void *key);   /* 4 */
TARVO_API size_t st_inthash(const void *key, int type);
TARVO_API int    st_intcmp (const void *a, const void *b, void *data);
TARVO_API size_t st_lngsize(const void *key);   /* 8 */
TARVO_API size_t st_lnghash(const void *key, int type);
TARVO_API int    st_lngcmp (const void *a, const void *b, void *data);
TARVO_API size_t st_sizsize(const void *key);   /* 8 */
TARVO_API size_t st_sizhash(const void *key, int type);
TARVO_API int    st_sizcmp (const void *a, const void *b, void *data);
TARVO_API size_t st_difsize(const void *key);   /* 8 */
TARVO_API size_t st_difhash(const void *key, int type);
TARVO_API int    st_difcmp (const void *a, const void *b, void *data);
TARVO_API size_t st_ptrsize(const void *key);   /* 8: the key is a pointer value */
TARVO_API size_t st_ptrhash(const void *key, int type);
TARVO_API int    st_ptrcmp (const void *a, const void *b, void *data);

/* New identifier map; arguments as for st_create.  Null on failure. */
TARVO_API IdentifierMap *idm_create(size_t init, size_t max, HASHFN *hash,
                                    CMPFN *cmp, void *data, OBJFN *delfn);
/* Identifier of the entry with this key (key type 0), or -1. */
TARVO_API int  idm_getid(IdentifierMap *idm, const void *key);
/* Renumbers the entries in the order of cmp over their data areas
   (ascending).  map (or null), per entry: dir >= 0: map[old id] = new id;
   dir < 0: map[new id] = old id. */
TARVO_API void idm_sort(IdentifierMap *idm, CMPFN *cmp, void *data,
                        int *map, int dir);
/* Removes the entries with identifiers >= n, highest identifier first. */
TARVO_API void idm_trunc(IdentifierMap *idm, size_t n);

TARVO_END_DECLS

/* Accessors.  The key of an entry, given its data area. */
static inline const void *st_key(const void *data)
{ return ((const StEntry *)data - 1)->key; }
static inline size_t st_cnt(const SymbolTable *tab) { return tab->cnt; }
/* Opens a new visibility level; st_endblk closes it. */
static inline void   st_begblk(SymbolTable *tab) { tab->level++; }

static inline void   idm_delete(IdentifierMap *idm) { st_delete(idm); }
static inline size_t idm_cnt(const IdentifierMap *idm) { return idm->cnt; }
/* Data area of the entry with identifier id (0 <= id < idm_cnt). */
static inline void  *idm_byid(const IdentifierMap *idm, size_t id)
{ return idm->ids[id]; }
static inline const void *idm_key(const void *data) { return st_key(data); }

#endif

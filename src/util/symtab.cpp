/* symtab.cpp: chained hash tables with visibility levels, and identifier
   maps on top of them. */
#include "util/symtab.h"

#include <cstdint>
#include <cstring>

#include "util/alloc.h"

namespace {

// Both defaults have the form 2^k - 1, and grow takes a size s to 2s + 1, so a default table runs
// 32767, 65535, 131071 and so on and lands exactly on 4194303 after seven steps.
constexpr size_t kDefaultSize = 32767;
constexpr size_t kDefaultMax = 4194303;
constexpr size_t kNoIds = SIZE_MAX;           // idsize of a plain table

// The data area starts right behind the header, so one step of StEntry size converts either way.
// entry_of is valid only for pointers obtained from data_of.
inline void *data_of(StEntry *e) { return e + 1; }
inline StEntry *entry_of(void *data) { return static_cast<StEntry *>(data) - 1; }
inline size_t data_size(size_t size) { return (size + 3) & ~size_t(3); }

inline bool is_map(const SymbolTable *tab) { return tab->idsize != kNoIds; }

inline StEntry **bucket(const SymbolTable *tab, const void *key, int type) {
  return tab->bins + tab->hash(key, type) % tab->size;
}

// The link in bucket p that points to its first entry matching the key (or
// the null link at the end of the chain).
StEntry **find(const SymbolTable *tab, StEntry **p, const void *key, int type) {
  // Walking links instead of entries lets drop unlink the result without searching for a
  // predecessor. The first match is the innermost one because chains are ordered by non-increasing
  // level.
  for (; *p; p = &(*p)->succ)
    if ((*p)->type == type && tab->cmp(key, (*p)->key, tab->data) == 0) break;
  return p;
}

// Unlinks the entry *link points to, disposes of its data and frees it.
void drop(SymbolTable *tab, StEntry **link) {
  StEntry *e = *link;
  *link = e->succ;
  // The delete function runs while the entry is already out of its chain but still allocated,
  // since the data area and the key lie inside the same memory block.
  if (tab->delfn) tab->delfn(data_of(e));
  tv_free(e);
  tab->cnt--;
}

// Sorts a chain stably by non-increasing level (chains are short).
StEntry *by_level(StEntry *list) {
  StEntry *out = nullptr;
  while (list) {
    StEntry *e = list;
    list = e->succ;
    // Passing over entries of equal level keeps their order: levels 0, 2, 1, 2 become 2, 2, 1, 0.
    StEntry **p = &out;
    while (*p && (*p)->level >= e->level) p = &(*p)->succ;
    e->succ = *p;
    *p = e;
  }
  return out;
}

// Roughly doubles the bucket array once entries outnumber buckets.  If the
// new array cannot be had, the table keeps its buckets.
void grow(SymbolTable *tab) {
  // A table created with at least max buckets stops here every time; its chains simply get longer.
  if (tab->cnt <= tab->size || tab->size >= tab->max) return;
  size_t size = 2 * tab->size + 1;
  if (size > tab->max) size = tab->max;
  auto bins = static_cast<StEntry **>(tv_calloc(size, sizeof(StEntry *)));
  if (!bins) return;
  for (size_t i = 0; i < tab->size; i++) {
    for (StEntry *e = tab->bins[i], *succ; e; e = succ) {
      // The successor is saved first because relinking overwrites it. Entries are relinked, not
      // copied, so data area pointers held by callers stay valid.
      succ = e->succ;
      StEntry **b = bins + tab->hash(e->key, e->type) % size;
      e->succ = *b;
      *b = e;
    }
  }
  // Pushing to the front reverses the order of a chain, which could put an outer entry before the
  // one that shadows it. At level 0 all entries have level 0, so no order has to be restored.
  if (tab->level > 0)
    for (size_t i = 0; i < size; i++) bins[i] = by_level(bins[i]);
  tv_free(tab->bins);
  tab->bins = bins;
  tab->size = size;
}

// Makes room for one more identifier; false if memory runs out.
bool reserve_id(SymbolTable *tab) {
  // A new map has capacity 0, so its first insertion allocates 4096 slots; later capacities are
  // 8192, 12288, 18432.
  if (tab->cnt < tab->idsize) return true;
  size_t n = tab->idsize + (tab->idsize > 4096 ? tab->idsize / 2 : 4096);
  auto ids = static_cast<void **>(tv_realloc(tab->ids, n * sizeof(void *)));
  if (!ids) return false;
  tab->ids = ids;
  tab->idsize = n;
  return true;
}

// Stock hashes read keys with memcpy: a key copy need not be aligned.
template <class T> T load(const void *key) {
  T v;
  std::memcpy(&v, key, sizeof v);
  return v;
}
template <class T> size_t hash64(const void *key, int type) {
  return static_cast<size_t>(load<T>(key)) ^ static_cast<size_t>(static_cast<int64_t>(type));
}
template <class T> int equal(const void *a, const void *b) {
  return load<T>(a) == load<T>(b) ? 0 : -1;
}

}  // namespace

extern "C" {

SymbolTable *st_create(size_t init, size_t max, HASHFN *hash, CMPFN *cmp, void *data,
                       OBJFN *delfn) {
  if (init == 0) init = kDefaultSize;
  if (max == 0) max = kDefaultMax;
  auto tab = static_cast<SymbolTable *>(tv_malloc(sizeof(SymbolTable)));
  if (!tab) return nullptr;
  tab->bins = static_cast<StEntry **>(tv_calloc(init, sizeof(StEntry *)));
  if (!tab->bins) { tv_free(tab); return nullptr; }
  tab->cnt = tab->level = 0;
  tab->size = init;
  tab->max = max;
  tab->hash = hash ? hash : st_strhash;
  tab->cmp = cmp ? cmp : st_strcmp;
  tab->data = data;
  tab->delfn = delfn;
  tab->idsize = kNoIds;
  tab->ids = nullptr;
  return tab;
}

void st_delete(SymbolTable *tab) {
  st_remove(tab, nullptr, 0);
  tv_free(tab->bins);
  tv_free(tab->ids);
  tv_free(tab);
}

void *st_insert(SymbolTable *tab, const void *key, int type, size_t keysize, size_t size) {
  // Growing comes before the bucket is computed, because the bucket index depends on the table
  // size.
  grow(tab);
  StEntry **b = bucket(tab, key, type);
  StEntry **hit = find(tab, b, key, type);
  // Only a match at the current level is a duplicate. A match from an outer level is left in place
  // and shadowed by the new entry in front of it.
  if (*hit && (*hit)->level == tab->level) return ST_EXISTS;
  // The slot is reserved before the entry is allocated, so a failure of either step leaves entries
  // and identifiers as they were; at most the array has spare room.
  if (is_map(tab) && !reserve_id(tab)) return nullptr;
  size_t dsz = data_size(size);
  // One allocation holds header, data and key copy. A data size of 5 is rounded up to 8, and the
  // key copy starts 8 bytes behind the header.
  auto e = static_cast<StEntry *>(tv_malloc(sizeof(StEntry) + dsz + keysize));
  if (!e) return nullptr;
  void *data = data_of(e);
  void *copy = static_cast<char *>(data) + dsz;
  std::memcpy(copy, key, keysize);
  e->key = copy;
  e->type = type;
  e->level = tab->level;
  e->succ = *b;
  *b = e;
  // The count before the increment is the new identifier, stored both as array index and in the
  // first int of the data area.
  if (is_map(tab)) {
    tab->ids[tab->cnt] = data;
    *static_cast<int *>(data) = static_cast<int>(tab->cnt);
  }
  tab->cnt++;
  return data;
}

int st_remove(SymbolTable *tab, const void *key, int type) {
  if (!key) {
    for (size_t i = 0; i < tab->size && tab->cnt > 0; i++)
      while (tab->bins[i]) drop(tab, tab->bins + i);
    tab->cnt = tab->level = 0;
    return 0;
  }
  StEntry **hit = find(tab, bucket(tab, key, type), key, type);
  if (!*hit) return -1;
  drop(tab, hit);
  return 0;
}

void *st_lookup(SymbolTable *tab, const void *key, int type) {
  StEntry *e = *find(tab, bucket(tab, key, type), key, type);
  return e ? data_of(e) : nullptr;
}

void st_endblk(SymbolTable *tab) {
  if (tab->level == 0) return;
  // The entries of the current level stand at the front of each chain, so the first older one ends
  // the scan. In a map they also hold the highest identifiers, so the remaining ones stay gapless.
  for (size_t i = 0; i < tab->size; i++)
    while (tab->bins[i] && tab->bins[i]->level >= tab->level) drop(tab, tab->bins + i);
  tab->level--;
}

size_t st_strsize(const void *key) { return std::strlen(static_cast<const char *>(key)) + 1; }
size_t st_strhash(const void *key, int type) {
  size_t h = static_cast<size_t>(static_cast<int64_t>(type));
  // Bytes are read as unsigned so that values above 127 hash alike whatever the sign of char. With
  // type 0, "ab" gives 97 * 251 + 98 = 24445.
  for (auto s = static_cast<const unsigned char *>(key); *s; s++) h = h * 251 + *s;
  return h;
}
// Any difference yields -1, so this tells equality only and cannot serve as a sort order.
int st_strcmp(const void *a, const void *b, void *data) {
  return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) ? -1 : 0;
}

size_t st_intsize(const void *key) { return sizeof(int); }
size_t st_inthash(const void *key, int type) {
  return static_cast<size_t>(static_cast<int64_t>(load<int>(key) ^ type));
}
int st_intcmp(const void *a, const void *b, void *data) { return equal<int>(a, b); }

size_t st_lngsize(const void *key) { return sizeof(long); }
size_t st_lnghash(const void *key, int type) { return hash64<long>(key, type); }
int st_lngcmp(const void *a, const void *b, void *data) { return equal<long>(a, b); }

size_t st_sizsize(const void *key) { return sizeof(size_t); }
size_t st_sizhash(const void *key, int type) { return hash64<size_t>(key, type); }
int st_sizcmp(const void *a, const void *b, void *data) { return equal<size_t>(a, b); }

size_t st_difsize(const void *key) { return sizeof(ptrdiff_t); }
size_t st_difhash(const void *key, int type) { return hash64<ptrdiff_t>(key, type); }
int st_difcmp(const void *a, const void *b, void *data) { return equal<ptrdiff_t>(a, b); }

size_t st_ptrsize(const void *key) { return sizeof(void *); }
size_t st_ptrhash(const void *key, int type) { return hash64<uintptr_t>(key, type); }
int st_ptrcmp(const void *a, const void *b, void *data) { return equal<uintptr_t>(a, b); }

IdentifierMap *idm_create(size_t init, size_t max, HASHFN *hash, CMPFN *cmp, void *data,
                          OBJFN *delfn) {
  IdentifierMap *idm = st_create(init, max, hash, cmp, data, delfn);
  // Replacing the plain table mark by capacity 0 is what makes this a map: from now on st_insert
  // assigns identifiers.
  if (idm) idm->idsize = 0;
  return idm;
}

int idm_getid(IdentifierMap *idm, const void *key) {
  void *data = st_lookup(idm, key, 0);
  return data ? *static_cast<int *>(data) : -1;
}

void idm_sort(IdentifierMap *idm, CMPFN *cmp, void *data, int *map, int dir) {
  // Only the pointers in the identifier array move; entries and hash chains stay put. Each data
  // area still carries its old identifier until the loop below renumbers it.
  ptr_qsort(idm->ids, idm->cnt, 1, cmp, data);
  for (size_t i = idm->cnt; i-- > 0; ) {
    int *id = static_cast<int *>(idm->ids[i]);
    // The map needs room for cnt ints. If old entries 0, 1, 2 sort as 2, 0, 1, then dir >= 0 gives
    // map = 1, 2, 0 and dir < 0 gives map = 2, 0, 1.
    if (map) {
      if (dir >= 0) map[*id] = static_cast<int>(i);
      else          map[i] = *id;
    }
    *id = static_cast<int>(i);
  }
}

// Removes the entry the identifier array holds last, as long as there are
// more than n: unlinked by its address, so a shadowing entry or a key type
// other than 0 cannot make it miss.
void idm_trunc(IdentifierMap *idm, size_t n) {
  while (idm->cnt > n) {
    StEntry *e = entry_of(idm->ids[idm->cnt - 1]);
    StEntry **p = bucket(idm, e->key, e->type);
    while (*p != e) p = &(*p)->succ;
    // This lowers the count, so the next round finds the then highest identifier at the end of the
    // array. The array keeps its capacity.
    drop(idm, p);
  }
}

}  // extern "C"

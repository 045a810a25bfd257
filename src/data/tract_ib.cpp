/* tract_ib.cpp: the item base (item dictionary and transaction buffer). */
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "data/tract.h"
#include "data/tract_layout.h"
#include "util/alloc.h"

namespace {

constexpr int BUFSIZE = 1024;   /* default capacity of the buffer */
constexpr int INITBINS = 8191;  /* initial bucket count of the item map */

bool objnames(const ItemBase *base)
{ return (base->mode & (IB_OBJNAMES | IB_INTNAMES)) != 0; }

size_t keysize(const ItemBase *base, const void *name)
{ return objnames(base) ? sizeof(int) : strlen((const char*)name) + 1; }

/* a new buffer of `size` usable item slots (plus room for the end marker) */
template <class L>
void *newbuf(int size)
{
  auto *t = (typename L::Tract*)tv_malloc(L::bytes(size + 1));
  if (!t) return nullptr;
  t->wgt = t->size = t->mark = 0;
  t->items[0] = t->items[size + 1] = L::endmark();
  return t;
}

/* grows the buffer by 1024 slots while it is small, else by half;
   a failure leaves buffer and capacity as they were */
template <class L>
bool growbuf(ItemBase *base)
{
  int size = base->size + ((base->size > BUFSIZE) ? base->size >> 1 : BUFSIZE);
  auto *t = (typename L::Tract*)tv_realloc(base->tract, L::bytes(size));
  if (!t) return false;
  t->items[size] = L::endmark();
  base->tract = t; base->size = size;
  return true;
}

ItemData *newitem(ItemBase *base, const void *name)
{
  auto *itd = (ItemData*)st_insert(base->idmap, name, 0,
                                   keysize(base, name), sizeof(ItemData));
  if (!itd || itd == ST_EXISTS) return itd;
  itd->app = base->app; itd->pen = base->pen;
  itd->frq = itd->xfq = itd->idx = 0;
  return itd;
}

/* --- item orders for recoding: items to drop (appearance 0) go last --- */
int dropcmp(const ItemData *a, const ItemData *b)
{
  if (a->app == 0) return (b->app != 0) ? 1 : 0;
  return (b->app == 0) ? -1 : 2;   /* 2: both kept, compare the keys */
}
int cmpkeys(int x, int y) { return (x < y) ? -1 : (x > y) ? 1 : 0; }

template <int ItemData::*Key, bool Desc>
int frqcmp(const void *p1, const void *p2, void *)
{
  auto *a = (const ItemData*)p1, *b = (const ItemData*)p2;
  int r = dropcmp(a, b);
  if (r != 2) return r;
  return Desc ? cmpkeys(b->*Key, a->*Key) : cmpkeys(a->*Key, b->*Key);
}

CMPFN *recodecmp(int dir)
{
  if (dir >=  2) return frqcmp<&ItemData::xfq, false>;  /* asccmpx */
  if (dir ==  1) return frqcmp<&ItemData::frq, false>;  /* asccmp  */
  if (dir ==  0) return frqcmp<&ItemData::id,  false>;  /* nocmp   */
  if (dir == -1) return frqcmp<&ItemData::frq, true>;   /* descmp  */
  return frqcmp<&ItemData::xfq, true>;                  /* descmpx */
}

/* keeps the buffer's items for which keep(item) is true, replaced by
   newcode(item), in their order */
template <class L, class Keep, class Code>
void rewritebuf(ItemBase *base, Keep keep, Code newcode)
{
  auto *t = (typename L::Tract*)base->tract;
  int d = 0;
  for (int s = 0; s < t->size; s++) {
    int i = L::item(t->items[s]);
    if (!keep(i)) continue;
    t->items[d] = t->items[s]; L::setitem(t->items[d++], newcode(i));
  }
  t->size = d; t->items[d] = L::endmark();
}

}  // namespace

using namespace tract_layout;

extern "C" {

ItemBase *ib_create(int mode, int size, HASHFN *hash, CMPFN *cmp,
                    void *data, OBJFN *delfn)
{
  if (size <= 0) size = BUFSIZE;
  auto *base = (ItemBase*)tv_malloc(sizeof(ItemBase));
  if (!base) return nullptr;
  if (!(mode & (IB_OBJNAMES | IB_INTNAMES))) {
    hash = st_strhash; cmp = st_strcmp; data = nullptr; delfn = nullptr; }
  base->idmap = idm_create(INITBINS, 0, hash, cmp, data, delfn);
  if (!base->idmap) { tv_free(base); return nullptr; }
  base->wgt  = base->max = 0;
  base->mode = mode;
  base->app  = 3;
  base->pen  = 0.0;
  base->idx  = 1;
  base->size = size;
  base->tract = on_layout(mode, [&](auto l) { return newbuf<decltype(l)>(size); });
  if (!base->tract) { idm_delete(base->idmap); tv_free(base); return nullptr; }
  return base;
}

void ib_delete(ItemBase *base)
{
  tv_free(base->tract);
  idm_delete(base->idmap);
  tv_free(base);
}

int ib_add(ItemBase *base, const void *name)
{
  ItemData *itd = newitem(base, name);
  if (!itd) return -1;
  if (itd == ST_EXISTS) return -2;
  return itd->id;
}

const char *ib_xname(ItemBase *base, int item)
{
  static thread_local char buf[32];
  const void *name = ib_name(base, item);
  if (base->mode & IB_INTNAMES) {
    int v; memcpy(&v, name, sizeof(v));
    snprintf(buf, sizeof(buf), "%d", v);
    return buf;
  }
  if (base->mode & IB_OBJNAMES) {
    snprintf(buf, sizeof(buf), "%p", name);
    return buf;
  }
  return (const char*)name;
}

void ib_clear(ItemBase *base)
{
  on_layout(base->mode, [&](auto l) {
    using L = decltype(l);
    auto *t = (typename L::Tract*)base->tract;
    t->size = 0; t->items[0] = L::endmark();
  });
  base->idx++;
}

/* In weighted mode the item is appended with weight 1; the caller may
   adjust the weight in the buffer before finishing the transaction. */
int ib_add2ta(ItemBase *base, const void *name)
{
  auto *itd = (ItemData*)st_lookup(base->idmap, name, 0);
  if (!itd) { itd = newitem(base, name); if (!itd) return -1; }
  return on_layout(base->mode, [&](auto l) {
    using L = decltype(l);
    auto *t = (typename L::Tract*)base->tract;
    if (itd->idx >= base->idx) return t->size;   /* already in the buffer */
    if (t->size >= base->size) {
      if (!growbuf<L>(base)) return -1;
      t = (typename L::Tract*)base->tract;
    }
    itd->idx = base->idx;
    t->items[t->size + 1] = L::endmark();     /* keep the buffer terminated */
    t->items[t->size] = L::endmark();
    L::setitem(t->items[t->size], itd->id);
    if constexpr (std::is_same_v<L, Weighted>) t->items[t->size].wgt = 1.0f;
    return ++t->size;
  });
}

void ib_finta(ItemBase *base, int wgt)
{
  on_layout(base->mode, [&](auto l) {
    using L = decltype(l);
    auto *t = (typename L::Tract*)base->tract;
    int n = t->size;
    t->items[n] = L::endmark(); t->wgt = wgt;
    base->wgt += wgt;
    for (int k = 0; k < n; k++) {
      ItemData *itd = ib_item(base, L::item(t->items[k]));
      itd->frq += wgt;
      /* saturated: large weights of long transactions exceed an int, and
         the extended frequency only orders the items */
      long long x = itd->xfq + (long long)wgt * n;
      itd->xfq = (x > INT_MAX) ? INT_MAX : (x < INT_MIN) ? INT_MIN : (int)x;
      if (itd->frq > base->max) base->max = itd->frq;
    }
  });
}

int ib_getapp(ItemBase *base, int item)
{ return (item < 0) ? base->app : ib_item(base, item)->app; }

int ib_setapp(ItemBase *base, int item, int app)
{
  if (item < 0) base->app = app;
  else ib_item(base, item)->app = app;
  return app;
}

int ib_frqcnt(ItemBase *base, int smin)
{
  int n = 0;
  for (int i = ib_cnt(base); --i >= 0; )
    if (ib_item(base, i)->frq >= smin) n++;
  return n;
}

int ib_recode(ItemBase *base, int smin, int smax, int cnt, int dir, int *map)
{
  if (smax < 0) smax = INT_MAX;
  if (cnt  < 0) cnt  = INT_MAX;
  int m = ib_cnt(base);
  for (int i = 0; i < m; i++) {
    ItemData *itd = ib_item(base, i);
    if (itd->frq < smin || itd->frq > smax) itd->app = 0;
  }
  idm_sort(base->idmap, recodecmp(dir), nullptr, map, 1);
  int n = 0;
  while (n < m && ib_item(base, n)->app != 0) n++;
  if (n > cnt) n = cnt;
  idm_trunc(base->idmap, (size_t)n);
  if (!map) return n;
  for (int i = 0; i < m; i++)
    if (map[i] >= n) map[i] = -1;
  on_layout(base->mode, [&](auto l) {
    rewritebuf<decltype(l)>(base, [&](int i) { return map[i] >= 0; },
                                  [&](int i) { return map[i]; });
  });
  return n;
}

void ib_trunc(ItemBase *base, int n)
{
  idm_trunc(base->idmap, (size_t)n);
  on_layout(base->mode, [&](auto l) {
    rewritebuf<decltype(l)>(base, [&](int i) { return i < n; },
                                  [](int i) { return i; });
  });
}

}  // extern "C"

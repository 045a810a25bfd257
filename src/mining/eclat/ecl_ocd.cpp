/* ecl_ocd.cpp: the occurrence-deliver variant.  Every item has a list of
   the transactions that contain it together with the current set; one pass
   over the current transactions fills all lists of the next level.
   Transactions equal in the items that still matter are folded into one
   (collation), or, with reordering, the conditional database is rebuilt
   over the frequent items and merged; small conditional databases go to
   the 16-items machine.  For closed and maximal sets the variant judges
   the sets itself through the transactions (rec_odcm). */
#include <cstring>

#include "mining/eclat/ecl_int.h"
#include "data/tatree.h"

using namespace tarvo::ecl;

namespace {

inline void empty(DeliveryList *x) { x->supp = 0; x->cnt = 0; }

/* sorts the lists from first to r-1 into frequent ones, perfect extensions
   and dropped ones (emptied); whether any is frequent */
bool classify(EclatMiner *ecl, DeliveryList *const *ls, int first, int r, int supp)
{
  int pex = (ecl->mode & ECL_PERFECT) ? supp : INT_MAX;
  bool any = false;
  for (int i = first; i < r; i++) {
    DeliveryList *x = ls[i];
    if (x->cnt == 0) continue;
    if (x->supp < ecl->supp) empty(x);
    else if (x->supp >= pex) { isr_addpex(ecl->report, x->item); empty(x); }
    else any = true;
  }
  return any;
}

/* Adds the non-empty lists from first to end-1 in ascending order to the
   current set, recursing (rec) on those with an index above 0 while the
   set may grow, reports and removes them; every list is emptied.  res is
   the result so far (negative: nothing is done); the last result. */
template <class Rec>
int process(EclatMiner *ecl, DeliveryList *const *ls, int first, int end, int res, Rec rec)
{
  ItemSetReporter *rep = ecl->report;
  for (int i = first; (res >= 0) && (i < end); i++) {
    DeliveryList *x = ls[i];
    if (x->cnt == 0) continue;
    if (!mine_here(ecl)) { empty(x); continue; }
    int n = isr_cnt(rep);
    res = isr_add(rep, x->item, x->supp);
    if (res > 0) {
      if ((i > 0) && (n + 1 < isr_xlim(rep))) res = rec(x, i);
      if (res >= 0) res = isr_report(rep);
      isr_remove(rep, 1);
    }
    empty(x);
  }
  return res;
}

/* fixed item order */
int rec_odfx(EclatMiner *ecl, DeliveryList *const *ls, DeliveryList *l, int r)
{
  if (sig_aborted()) return -1;
  taa_collate(l->tracts, l->cnt, r);
  deliver(ls, l, r, ecl->machine);
  bool any = classify(ecl, ls, ecl->dlvp, r, l->supp);
  int res = 0;
  if (ecl->machine) res = m16_mine(ecl->machine);
  if (any)
    res = process(ecl, ls, ecl->dlvp, r, res,
                  [&](DeliveryList *x, int i) { return rec_odfx(ecl, ls, x, i); });
  for (int i = ecl->dlvp; i < r; i++) empty(ls[i]);   /* after a failure */
  taa_uncoll(l->tracts, l->cnt);
  return res;
}

} // namespace

namespace tarvo::ecl {

/* Reordered items: the frequent items of the conditional database of l
   (its transactions' items below r) get new indices by descending
   support.  odro_level prepares a level: perfect extensions registered,
   the conditional database rebuilt over the new indices where it pays,
   its transactions delivered to the lists (those of the items the machine
   takes, below 16, fed to the machine if feed).  Returns -1 on failure, 0
   when the level is done (nothing frequent, or all of it mined by the
   machine), 1 when the lists lv->nls[lv->first .. lv->c - 1] are to be
   processed; odro_free then frees the level. */
int odro_level(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *l, int r,
               bool feed, OdroLevel *lv, Transaction **room, int *occ)
{
  ItemSetReporter *rep = ecl->report;
  SixteenItemsMachine *machine = ecl->machine;
  int *cnts = ecl->cnts;
  lv->idx = nullptr; lv->nls = ls; lv->tbuf = nullptr;
  lv->L = nullptr; lv->c = lv->first = 0;
  for (int i = 0; i < r; i++) cnts[i] = 0;
  for (int k = 0; k < l->cnt; k++) {
    const Transaction *t = l->tracts[k];
    for (const int *s = ta_items(t); (unsigned)*s < (unsigned)r; s++) cnts[*s] += ta_wgt(t);
    if (room) for (const int *s = ta_items(t); (unsigned)*s < (unsigned)r; s++) occ[*s]++;
  }
  if (room) {                           /* the lists laid out in room */
    for (int i = 0; i < r; i++) {
      if (cnts[i] >= ecl->supp) { ls[i]->tracts = room; room += occ[i]; }
      occ[i] = 0;
    }
  }
  /* per level: the frequent indices (h) and the map old -> new index (r) */
  int *idx = (int*)tv_malloc(2 * (size_t)r * sizeof(int));
  if (!idx) return -1;
  lv->idx = idx;
  int *map = idx + r, pex = (ecl->mode & ECL_PERFECT) ? l->supp : INT_MAX;
  int h = 0, c = 0;
  for (int i = 0; i < r; i++) {
    map[i] = -1;
    if (cnts[i] < ecl->supp) continue;
    if (cnts[i] >= pex) { isr_addpex(rep, ls[i]->item); continue; }
    idx[h++] = i; c = i + 1;
  }
  if (h == 0) return 0;
  i2i_qsort(idx, (size_t)h, -1, cnts);
  for (int k = 0; k < h; k++) map[idx[k]] = k;
  if ((h <= 16) && machine) {           /* the machine takes it all */
    if (!feed) return 1;                /* (not prepared: lv->c is 0) */
    int *mm = m16_map(machine);
    for (int k = 0; k < h; k++) mm[k] = ls[idx[k]]->item;
    for (int k = 0; k < l->cnt; k++) {
      const Transaction *t = l->tracts[k];
      unsigned m = 0;
      for (const int *s = ta_items(t); (unsigned)*s < (unsigned)c; s++)
        if (map[*s] >= 0) m |= 1u << map[*s];
      if (m) m16_add(machine, m, ta_wgt(t));
    }
    return (m16_mine(machine) < 0) ? -1 : 0;
  }
  for (int k = 0; k < h; k++) ls[idx[k]]->supp = 0;
  /* rebuild the conditional database over the new indices */
  DeliveryList **nls = ls, *L = const_cast<DeliveryList*>(l);
  if ((l->cnt > 5) && ((!machine && (h > 5)) || (machine && (h > 19)))) {
    size_t bytes = 0;
    for (int k = 0; k < l->cnt; k++) bytes += TA_SIZE(ta_size(l->tracts[k]));
    nls  = (DeliveryList**)tv_malloc((size_t)h * sizeof(DeliveryList*)
                                     + (size_t)l->cnt * sizeof(Transaction*));
    lv->tbuf = nls ? tv_malloc(bytes) : nullptr;
    if (!lv->tbuf) { tv_free(nls); return -1; }
    lv->nls = nls;
    Transaction **nt = (Transaction**)(nls + h);
    for (int k = 0; k < h; k++) nls[k] = ls[idx[k]];
    for (int k = 0; k < l->cnt; k++) nt[k] = l->tracts[k];
    lv->tmp.item = l->item; lv->tmp.supp = l->supp; lv->tmp.tracts = nt;
    lv->tmp.cnt = taa_reduce(nt, l->cnt, c, map, (Transaction**)ecl->work1, lv->tbuf);
    L = &lv->tmp; c = h;
    for (int k = 0; k < h; k++) map[k] = k;   /* indices are new now */
  }
  lv->L = L; lv->c = c;
  lv->first = machine ? 16 : 0;         /* items below 16 to the machine */
  if (machine) {
    int *mm = m16_map(machine);
    for (int b = 0; (b < 16) && (b < c); b++) mm[b] = nls[b]->item;
  }
  for (int k = 0; k < L->cnt; k++) {
    Transaction *t = L->tracts[k];
    int w = ta_wgt(t);
    unsigned m = 0;
    for (const int *s = ta_items(t); (unsigned)*s < (unsigned)c; s++) {
      if (map[*s] < 0) continue;
      if (*s < lv->first) { m |= 1u << *s; continue; }
      DeliveryList *x = nls[*s]; x->supp += w; x->tracts[x->cnt++] = t;
    }
    if (m && feed) m16_add(machine, m, w);
  }
  return 1;
}

void odro_free(OdroLevel *lv)
{
  if (lv->nls && (lv->tbuf)) { tv_free(lv->tbuf); tv_free(lv->nls); }
  tv_free(lv->idx);
  lv->idx = nullptr; lv->tbuf = nullptr;
}

int odro_branch(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *x, int i,
                Transaction **room, int *occ)
{
  ItemSetReporter *rep = ecl->report;
  int n = isr_cnt(rep);
  int res = isr_add(rep, x->item, x->supp);
  if (res > 0) {
    if ((i > 0) && (n + 1 < isr_xlim(rep))) res = rec_odro(ecl, ls, x, i, room, occ);
    if (res >= 0) res = isr_report(rep);
    isr_remove(rep, 1);
  }
  return res;
}

int rec_odro(EclatMiner *ecl, DeliveryList **ls, const DeliveryList *l, int r,
             Transaction **room, int *occ)
{
  if (sig_aborted()) return -1;
  OdroLevel lv;
  int res = odro_level(ecl, ls, l, r, true, &lv, room, occ);
  if (res > 0) {
    res = ecl->machine ? m16_mine(ecl->machine) : 0;
    DeliveryList **nls = lv.nls;
    res = process(ecl, nls, lv.first, lv.c, res,
                  [&](DeliveryList *x, int i) { return rec_odro(ecl, nls, x, i); });
    for (int i = 0; i < lv.c; i++) empty(nls[i]);
  }
  odro_free(&lv);
  return res;
}

} // namespace tarvo::ecl

namespace {

struct Tracts {
  Transaction *const *t;
  const Transaction *operator()(int i) const { return t[i]; }
};

/* Delivers l's transactions to the lists below r and collects the indices
   of the lists that were filled in ascending order (*n of them) into the
   array returned, or, when r is small or the transactions are long
   compared with it, returns nullptr and *n = r: then all lists below r
   are to be visited.  On data with many items a level
   touches few of them, and visiting all r lists per level would cost more
   than the search.  The array lies on the stack st (*own false: given
   back by resetting st->top) or, where st has no room, in a block of its
   own (*own true).  A null result with *n < 0: out of memory. */
int *deliver_touched(DeliveryList *const *ls, const DeliveryList *l, int r, int *n,
                     IdxStack *st, bool *own)
{
  size_t max = 0;
  *own = false;
  if (r > 64)
    for (int k = 0; k < l->cnt; k++) max += (size_t)ta_size(l->tracts[k]);
  if ((r <= 64) || (max > (size_t)r / 8)) {
    deliver(ls, l, r, nullptr); *n = r; return nullptr; }
  size_t need = max + 1;                /* (max <= r / 8 here) */
  int *idx;
  if (st && (st->cap - st->top >= need)) { idx = st->base + st->top; st->top += need; }
  else {
    idx = (int*)tv_malloc(need * sizeof(int));
    if (!idx) { *n = -1; return nullptr; }
    *own = true;
  }
  int c = 0;
  for (int k = 0; k < l->cnt; k++) {
    if (k + 16 < l->cnt) __builtin_prefetch(l->tracts[k + 16]);
    Transaction *t = l->tracts[k];
    int w = ta_wgt(t);
    if (w <= 0) continue;
    for (const int *s = ta_items(t); (unsigned)*s < (unsigned)r; s++) {
      DeliveryList *x = ls[*s];
      if (x->cnt == 0) idx[c++] = *s;
      x->supp += w; x->tracts[x->cnt++] = t;
    }
  }
  if (c > 1) int_qsort(idx, (size_t)c, +1);
  *n = c;
  return idx;
}

/* closed and maximal sets; the largest support of a frequent extension of
   the current set (0 if none), -1 on failure */
int rec_odcm(EclatMiner *ecl, DeliveryList *const *ls, const DeliveryList *l, int r)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = ecl->report;
  IdxStack *st = static_cast<IdxStack*>(ecl->work2);
  size_t top = st ? st->top : 0;
  int cnt;
  bool own;
  int *idx = deliver_touched(ls, l, r, &cnt, st, &own);
  if (cnt < 0) return -1;
  auto at = [&](int k) { return idx ? idx[k] : k; };
  int pex = (ecl->mode & ECL_PERFECT) ? l->supp : INT_MAX;
  for (int k = 0; k < cnt; k++) {       /* as classify, on the filled lists */
    DeliveryList *x = ls[at(k)];
    if (x->cnt == 0) continue;
    if (x->supp < ecl->supp) empty(x);
    else if (x->supp >= pex) { isr_addpex(rep, x->item); empty(x); }
  }
  int max = 0, res = 0;
  for (int k = 0; (res >= 0) && (k < cnt); k++) {
    int i = at(k);
    DeliveryList *x = ls[i];
    if (x->cnt == 0) continue;
    if (x->supp > max) max = x->supp;
    if (mine_here(ecl)) res = odcm_branch(ecl, ls, x, i);
    empty(x);
  }
  for (int k = 0; k < cnt; k++) empty(ls[at(k)]);
  if (own) tv_free(idx);
  else if (st) st->top = top;
  return (res < 0) ? -1 : max;
}

} // namespace

namespace tarvo::ecl {

int odcm_branch(EclatMiner *ecl, DeliveryList *const *ls, const DeliveryList *x, int i)
{
  ItemSetReporter *rep = ecl->report;
  int n = tbg_itemcnt(ecl->bag);
  int q = x->item, v = x->supp;
  Tracts get{ x->tracts };
  if (hidden(ecl, q, x->cnt, get, ecl->cnts + n + 1, ecl->buf)) return 0;
  int c = isr_cnt(rep);
  if (isr_addnc(rep, q, v) < 0) return -1;
  int g = 0, res = 0;
  if ((i > 0) && (c + 1 < isr_xlim(rep))) g = rec_odcm(ecl, ls, x, i);
  if (g >= 0) {
    bool report = (ecl->target == TARGET_CLOSED) ? (g < v)
                : (g < ecl->supp)
                  && !extensible(ecl, q, v, x->cnt, get, ecl->cnts, ecl->cnts + 2 * (n + 1));
    if (report) res = isr_report(rep);
  }
  isr_remove(rep, 1);
  return (g < 0) ? -1 : res;
}

int dlv_make(EclatMiner *ecl, int n, const int *occ, size_t tab, Delivery *d)
{
  size_t total = 0;
  for (int i = 0; i <= n; i++) total += (size_t)occ[i];
  size_t bytes = ((size_t)n + 1) * (sizeof(DeliveryList) + sizeof(DeliveryList*))
               + (total + tab) * sizeof(Transaction*)
               + (4 * ((size_t)n + 1) + (size_t)tbg_max(ecl->bag) + 1) * sizeof(int);
  /* Only the lists, the hash table and the counters are zeroed: the room
     of the lists is written before it is read.  (A calloc'ed block would
     map the zero page for the counters, which are read first, and then
     copy it on the first write, flushing the TLB of every CPU.) */
  char *mem = (char*)tv_malloc(bytes);
  d->mem = mem;
  if (!mem) return -1;
  d->lists = (DeliveryList*)mem;
  d->ls    = (DeliveryList**)(d->lists + n + 1);
  d->htab  = (Transaction**)(d->ls + n + 1);
  memset(d->htab, 0, tab * sizeof(Transaction*));
  Transaction **p = d->htab + tab;
  for (int i = 0; i <= n; i++) {
    DeliveryList *l = d->lists + i;
    l->item = i; l->supp = l->cnt = 0; l->tracts = p; p += occ[i];
    d->ls[i] = l;
  }
  d->cnts = (int*)p;
  memset(d->cnts, 0, (4 * ((size_t)n + 1) + (size_t)tbg_max(ecl->bag) + 1) * sizeof(int));
  return 0;
}

int dlv_alloc(EclatMiner *ecl, int n, Delivery *d)
{
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  d->mem = nullptr;
  int *occ = (int*)tv_malloc(((size_t)n + 1) * sizeof(int));
  if (!occ) return -1;
  occurrences(ecl, n, occ, true);
  occ[n] = cnt;
  int r = dlv_make(ecl, n, occ, taa_tabsize(cnt > 0 ? cnt : 1), d);
  tv_free(occ);
  if (r < 0) return -1;
  DeliveryList *all = d->lists + n;
  for (int t = 0; t < cnt; t++) {
    Transaction *x = tbg_tract(bag, t);
    if (!counted(x)) continue;
    all->tracts[all->cnt++] = x; all->supp += ta_wgt(x);
  }
  return 0;
}

void dlv_free(Delivery *d) { tv_free(d->mem); d->mem = nullptr; }

IdxStack *idx_stack(int n)
{
  size_t cap = 8 * ((size_t)n + 1) + 1024;   /* 64 levels of n / 8 lists */
  IdxStack *st = (IdxStack*)tv_malloc(sizeof(IdxStack) + cap * sizeof(int));
  if (!st) return nullptr;
  st->base = reinterpret_cast<int*>(st + 1);
  st->cap = cap; st->top = 0;
  return st;
}

} // namespace tarvo::ecl

extern "C" int eclat_ocd(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  Delivery d;
  if (dlv_alloc(ecl, n, &d) < 0) return -1;
  ecl->cnts = d.cnts;
  ecl->buf  = d.cnts + 3 * ((size_t)n + 1);
  ecl->work1 = d.htab;
  ecl->dlvp = 0;
  r = 0;
  if (ecl->mode & ECL_FIM16) {
    ecl->machine = m16_create(ecl->dir, ecl->supp, ecl->report);
    if (!ecl->machine) r = -1;
    ecl->dlvp = tbg_packed(ecl->bag);
  }
  DeliveryList *all = d.ls[n];
  bool report = true;
  if (r >= 0) {
    if (ecl->mode & (ECL_HORZ | ECL_VERT)) {
      IdxStack *st = idx_stack(n);
      ecl->work2 = st;
      r = st ? rec_odcm(ecl, d.ls, all, n) : -1;
      report = (r >= 0) && report_empty(ecl, r);
      tv_free(st);
      ecl->work2 = nullptr;
    }
    else if (ecl->mode & ECL_REORDER) r = rec_odro(ecl, d.ls, all, n);
    else r = rec_odfx(ecl, d.ls, all, n);
  }
  if ((r >= 0) && report) r = isr_report(ecl->report);
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  dlv_free(&d);
  ecl->cnts = ecl->buf = nullptr;
  ecl->work1 = nullptr;
  ecl->dlvp = 0;
  return (r < 0) ? -1 : 0;
}

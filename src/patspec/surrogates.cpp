/* surrogates.cpp: the four surrogate methods. */
#include "patspec/surrogates.h"

#include <cstring>
#include <utility>

#include "util/alloc.h"

namespace {

/* The work buffers of tbg_random and tbg_swap begin with this header;
   fresh makes the next call start as the first one did. */
struct Head {
  int fresh;
  int n;                        /* number of items the buffer was made for */
};

/* tbg_random: header, then one record (item, count) per item, then per
   item code its surplus and its marker, then the sum of the counts */
struct Record { int item, cnt; };

struct RandomWork {
  Head    head;
  int64_t sum;
  Record *recs() { return reinterpret_cast<Record*>(this + 1); }
  int    *surplus() { return reinterpret_cast<int*>(recs() + head.n); }
  int    *marks() { return surplus() + head.n; }
  static size_t bytes(int n) { return sizeof(RandomWork) + (size_t)n * (sizeof(Record) + 2 * sizeof(int)); }
};

/* tbg_swap: header, then per item code a marker, then one position per
   item (at most that many positions of a transaction are collected) */
struct SwapWork {
  Head head;
  int *marks() { return reinterpret_cast<int*>(this + 1); }
  int *pos() { return marks() + head.n; }
  static size_t bytes(int n) { return sizeof(SwapWork) + 2 * (size_t)n * sizeof(int); }
};

/* number of items of a plain, unpacked transaction */
int length(const Transaction *t)
{
  int n = 0;
  while (n < t->size && t->items[n] != TA_END) n++;
  return n;
}

template <class W>
W *work(TransactionBag *dst, int n)
{
  if (!dst->buf) {
    auto *w = static_cast<W*>(tv_calloc(1, W::bytes(n)));
    if (!w) return nullptr;
    w->head.fresh = 1; w->head.n = n;
    dst->buf = w;
  }
  return static_cast<W*>(dst->buf);
}

/* a destination created by this call goes again when the call fails */
TransactionBag *fail(TransactionBag *dst, bool created)
{
  if (created) tbg_delete(dst, 0);
  return nullptr;
}

}  // namespace

extern "C" {

TransactionBag *tbg_ident(TransactionBag *src, RandomGenerator *rng, TransactionBag *dst)
{
  return dst ? dst : tbg_clone(src);
}

TransactionBag *tbg_random(TransactionBag *src, RandomGenerator *rng, TransactionBag *dst)
{
  bool created = !dst;
  if (created) {
    if (!(dst = tbg_shape(src))) return nullptr;
    /* the weights of the source stay with the transactions: a transaction
       of weight w stands for w transactions of the data */
    for (int k = 0; k < src->cnt; k++) dst->tracts[k]->wgt = src->tracts[k]->wgt;
    dst->wgt = src->wgt;
  }
  int n = ib_cnt(src->base);
  auto *w = work<RandomWork>(dst, n);
  if (!w) return fail(dst, created);
  Record *recs = w->recs();
  int *surplus = w->surplus(), *marks = w->marks();
  if (w->head.fresh) {                  /* occurrences of the items */
    for (int i = 0; i < n; i++) { recs[i].item = i; recs[i].cnt = 0; }
    for (int k = 0; k < src->cnt; k++) {
      const Transaction *t = src->tracts[k];
      for (const int *p = t->items; *p != TA_END; p++)
        if (*p >= 0 && *p < n) recs[*p].cnt++;
    }
    w->sum = 0;
    for (int i = 0; i < n; i++) w->sum += recs[i].cnt;
    for (int i = 0; i < n; i++) marks[i] = 0;
    w->head.fresh = 0;
  }
  if (n <= 0) return dst;
  /* draw the items of each transaction without repetition, each with a
     probability proportional to its occurrences among those not yet drawn */
  for (int k = dst->cnt; --k >= 0; ) {
    Transaction *t = dst->tracts[k];
    int64_t total = w->sum;
    int active = n;
    int len = length(src->tracts[k]);
    if (len > n) len = n;
    for (int j = len; j <= t->size; j++) t->items[j] = TA_END;
    for (int j = 0; j < len; j++) {
      int64_t x = (int64_t)(rng_dbl(rng) * (double)total);
      int r = 0;
      for ( ; r < active - 1; r++) {
        if (x < recs[r].cnt) break;
        x -= recs[r].cnt;
      }
      t->items[j] = recs[r].item;
      total -= recs[r].cnt;
      std::swap(recs[r], recs[--active]);
    }
  }
  /* correction: move occurrences from items drawn too often to items drawn
     too rarely, at most one per transaction */
  for (int i = 0; i < n; i++) surplus[recs[i].item] = -recs[i].cnt;
  for (int k = 0; k < dst->cnt; k++) {
    const Transaction *t = dst->tracts[k];
    for (int j = 0; j < t->size && t->items[j] != TA_END; j++) surplus[t->items[j]]++;
  }
  int64_t excess = 0;
  for (int i = 0; i < n; i++) if (surplus[i] > 0) excess += surplus[i];
  for (int k = dst->cnt; --k >= 0 && excess > 0; ) {
    Transaction *t = dst->tracts[k];
    int len = length(t), j = len;
    while (--j >= 0 && surplus[t->items[j]] <= 0) {}
    if (j < 0) continue;
    int stamp = k + 1;                  /* marks the items of t */
    for (int q = 0; q < len; q++) marks[t->items[q]] = stamp;
    int start = rng_below(rng, n);
    for (int c = 0; c < n; c++) {
      int i = start + c; if (i >= n) i -= n;
      if (surplus[i] < 0 && marks[i] != stamp) {
        surplus[t->items[j]]--; excess--; surplus[i]++;
        t->items[j] = i;
        break;
      }
    }
  }
  for (int i = 0; i < n; i++) marks[i] = 0;
  tbg_unpack(dst, 1);                   /* (only drops cached counts) */
  return dst;
}

TransactionBag *tbg_swap(TransactionBag *src, RandomGenerator *rng, TransactionBag *dst)
{
  bool created = !dst;
  if (created && !(dst = tbg_clone(src))) return nullptr;
  tbg_unpack(dst, 1);
  int cnt = dst->cnt;
  if (cnt <= 1) return dst;
  int n = ib_cnt(src->base);
  auto *w = work<SwapWork>(dst, n);
  if (!w) return fail(dst, created);
  int *marks = w->marks(), *pos = w->pos();
  int64_t attempts;
  if (w->head.fresh) {
    if (!created) tbg_copy(dst, src);
    attempts = 2 * dst->extent;
    w->head.fresh = 0;
  } else
    attempts = dst->extent / 2;
  for (int64_t a = 0; a < attempts; a++) {
    int c = rng_below(rng, cnt), e = rng_below(rng, cnt);
    if (c == e) continue;
    Transaction *tc = dst->tracts[c], *te = dst->tracts[e];
    int lc = length(tc), le = length(te);
    Transaction *A = (lc < le) ? tc : te, *B = (lc < le) ? te : tc;
    int la = (lc < le) ? lc : le, lb = (lc < le) ? le : lc;
    for (int q = 0; q < la; q++) marks[A->items[q]] = 1;
    int j = 0;                          /* B's items not in A */
    for (int q = 0; q < lb; q++) {
      int i = B->items[q];
      if (marks[i]) marks[i] = 0; else pos[j++] = q;
    }
    if (j == 0) continue;               /* (then A == B: nothing marked) */
    int pb = pos[rng_below(rng, j)];
    j = 0;                              /* A's items not in B */
    for (int q = 0; q < la; q++)
      if (marks[A->items[q]]) { marks[A->items[q]] = 0; pos[j++] = q; }
    if (j == 0) continue;
    int pa = pos[rng_below(rng, j)];
    std::swap(A->items[pa], B->items[pb]);
  }
  return dst;
}

TransactionBag *tbg_shuffle(TransactionBag *src, RandomGenerator *rng, TransactionBag *dst)
{
  if (!dst && !(dst = tbg_shape(src))) return nullptr;
  tbg_copy(dst, src);
  int cnt = dst->cnt;
  if (cnt <= 1) return dst;
  /* the columns all transactions have (all of them, for a table) */
  int w = length(dst->tracts[0]);
  for (int k = 1; k < cnt && w > 0; k++) {
    int l = length(dst->tracts[k]);
    if (l < w) w = l;
  }
  for (int i = cnt - 1; i >= 1 && w > 0; i--) {
    int *b = dst->tracts[i]->items;
    for (int j = 0; j < w; j++) {
      int a = rng_below(rng, i + 1);
      if (a < i) std::swap(dst->tracts[a]->items[j], b[j]);
    }
  }
  return dst;
}

SURRFN *const sur_tab[4] = { tbg_ident, tbg_random, tbg_swap, tbg_shuffle };

void sur_restart(TransactionBag *dst)
{
  if (dst && dst->buf) static_cast<Head*>(dst->buf)->fresh = 1;
}

}  // extern "C"

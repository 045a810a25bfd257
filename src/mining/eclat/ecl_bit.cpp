/* ecl_bit.cpp: the bit vector variant.  Every item is a vector with one bit
   per transaction in 64-bit words; an intersection is a word-wise AND.  A
   list is [item, support, first word, end word, words...]: only the words
   from the first to the last nonzero one are kept, so the lists of deeper
   sets, whose transactions cluster, get shorter.  Supports are summed
   weights like everywhere else: with unit weights a popcount per word,
   otherwise the weights of the set bits.  With unit weights an
   intersection stops as soon as the bits of the smaller operand it has
   lost leave less than the minimum support.

   The most frequent items (codes below the machine's width) are not given
   vectors: each transaction keeps their mask, and one vector holds the
   transactions with a nonzero mask (the packed list, item INT_MIN | union
   of its bits).  Where the recursion reaches that list, the masks of its
   transactions go to the 16-items machine, equal masks summed first.  The
   data needs neither sorted items nor sorted transactions. */
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

using Word = uint64_t;
constexpr int HEAD = 4;                 /* item, support, first, end word */

inline Word       *words(int *l)       { return (Word*)(l + HEAD); }
inline const Word *words(const int *l) { return (const Word*)(l + HEAD); }

/* What the kernels below need besides their lists. */
struct Ctx {
  const int *wgts;                      /* null: all weights are 1 */
  const int *wt;                        /* weight of each bit position */
  int smin;                             /* minimum support */
  SixteenItemsMachine *machine;
  const unsigned short *masks;          /* machine mask of each position */
  const Word *bnd;                      /* first positions of equal masks */
};

/* The intersection of x and y written at d (the body of the compiled forms
   below). */
[[gnu::always_inline]] inline
int *meet_body(int *d, const int *x, const int *y, const Ctx &ctx)
{
  int lo = (x[2] > y[2]) ? x[2] : y[2], hi = (x[3] < y[3]) ? x[3] : y[3];
  const Word *a = words(x) + (lo - x[2]), *b = words(y) + (lo - y[2]);
  if (y[1] < x[1]) { const Word *t = a; a = b; b = t; }  /* a: fewer bits */
  int room = ((x[1] < y[1]) ? x[1] : y[1]) - ctx.smin;   /* bits a may lose */
  const int *wgts = ctx.wgts;
  Word *c = words(d);
  int s = 0, lost = 0, n = 0, used = 0, first = lo;
  for (int k = 0; k < hi - lo; k++) {
    Word w = a[k] & b[k];
    if (!wgts) {
      lost += std::popcount(a[k] & ~b[k]);
      if (lost > room) { s = 0; n = used = 0; break; }   /* cannot be frequent */
    }
    if (!w) { if (used == 0) first++; else c[n++] = 0; continue; }
    c[n++] = w; used = n;
    if (!wgts) s += std::popcount(w);
    else for (const int *p = wgts + 64 * (size_t)(lo + k); w; w &= w - 1)
      s += p[std::countr_zero(w)];
  }
  d[0] = y[0]; d[1] = s; d[2] = first; d[3] = first + used;
  return d + HEAD + 2 * used;
}

/* Hands the masks of the packed list's positions to the machine and mines
   them.  Positions with equal masks are adjacent (the order of the keys),
   so the bits of a word that share a mask are counted at once: up to the
   next first position of a mask. */
[[gnu::always_inline]] inline
int feed_body(const int *l, const Ctx &ctx)
{
  const Word *w = words(l), *bd = ctx.bnd + l[2];
  const unsigned short *ms = ctx.masks + 64 * (size_t)l[2];
  const int *wt = ctx.wt + 64 * (size_t)l[2];
  unsigned cur = 0;
  int acc = 0;
  for (int k = 0; k < l[3] - l[2]; k++) {
    Word b = w[k], g = bd[k];
    while (b) {
      int i = std::countr_zero(b);
      Word next = g & ~(((Word)2 << i) - 1);   /* mask starts behind i */
      Word sel = next ? (b & ((next & (~next + 1)) - 1)) : b;
      b ^= sel;
      unsigned x = ms[64 * k + i];
      int v = 0;
      if (!ctx.wgts) v = std::popcount(sel);
      else for ( ; sel; sel &= sel - 1) v += wt[64 * k + std::countr_zero(sel)];
      if (x != cur) { if (acc > 0) m16_add(ctx.machine, cur, acc); cur = x; acc = 0; }
      acc += v;
    }
  }
  if (acc > 0) m16_add(ctx.machine, cur, acc);
  return m16_mine(ctx.machine);
}

struct Kernels {
  int *(*meet)(int*, const int*, const int*, const Ctx&);
  int  (*feed)(const int*, const Ctx&);
};

int *meet_plain(int *d, const int *x, const int *y, const Ctx &c) { return meet_body(d, x, y, c); }
int  feed_plain(const int *l, const Ctx &c) { return feed_body(l, c); }

#if defined(__x86_64__)
/* the same with the processor's popcount instruction */
[[gnu::target("popcnt")]]
int *meet_popcnt(int *d, const int *x, const int *y, const Ctx &c) { return meet_body(d, x, y, c); }
[[gnu::target("popcnt")]]
int  feed_popcnt(const int *l, const Ctx &c) { return feed_body(l, c); }

/* The intersection with unit weights eight words at a time (AVX-512 with
   its popcount of 64-bit lanes): the lost bits are checked once per eight
   words, the zero words at both ends are dropped afterwards. */
[[gnu::target("avx512f")]] inline long long sum(__m512i v)
{
  alignas(64) long long t[8];
  _mm512_store_si512(t, v);
  return ((t[0] + t[1]) + (t[2] + t[3])) + ((t[4] + t[5]) + (t[6] + t[7]));
}

[[gnu::target("avx512f,avx512vpopcntdq,popcnt")]]
int *meet_avx512(int *d, const int *x, const int *y, const Ctx &ctx)
{
  if (ctx.wgts) return meet_body(d, x, y, ctx);
  int lo = (x[2] > y[2]) ? x[2] : y[2], hi = (x[3] < y[3]) ? x[3] : y[3];
  const Word *a = words(x) + (lo - x[2]), *b = words(y) + (lo - y[2]);
  if (y[1] < x[1]) { const Word *t = a; a = b; b = t; }  /* a: fewer bits */
  long long room = ((x[1] < y[1]) ? x[1] : y[1]) - ctx.smin;
  Word *c = words(d);
  int len = (hi > lo) ? hi - lo : 0, k = 0;   /* the spans may be disjoint */
  __m512i vs = _mm512_setzero_si512(), vl = _mm512_setzero_si512();
  for ( ; k + 8 <= len; k += 8) {
    __m512i va = _mm512_loadu_si512(a + k), vb = _mm512_loadu_si512(b + k);
    __m512i w = _mm512_and_si512(va, vb);
    _mm512_storeu_si512(c + k, w);
    vs = _mm512_add_epi64(vs, _mm512_popcnt_epi64(w));
    vl = _mm512_add_epi64(vl, _mm512_popcnt_epi64(_mm512_xor_si512(va, w)));
    if (sum(vl) > room) { len = 0; break; }
  }
  long long s = sum(vs), lost = sum(vl);
  for ( ; k < len; k++) {
    Word w = a[k] & b[k];
    c[k] = w; s += std::popcount(w); lost += std::popcount(a[k] & ~b[k]);
  }
  if (lost > room) len = 0;
  int first = 0, end = len;
  while ((first < end) && !c[first]) first++;
  while ((end > first) && !c[end - 1]) end--;
  if (first > 0) memmove(c, c + first, (size_t)(end - first) * sizeof(Word));
  d[0] = y[0]; d[1] = (len > 0) ? (int)s : 0; d[2] = lo + first; d[3] = lo + end;
  return d + HEAD + 2 * (end - first);
}
#endif

std::atomic<int> kernel_cap{ 2 };       /* the best kernels the tests allow */

Kernels kernels()
{
  int cap = kernel_cap.load(std::memory_order_relaxed);
#if defined(__x86_64__)
  if ((cap >= 2) && __builtin_cpu_supports("avx512f")
  &&  __builtin_cpu_supports("avx512vpopcntdq"))
    return { meet_avx512, feed_popcnt };
  if ((cap >= 1) && __builtin_cpu_supports("popcnt")) return { meet_popcnt, feed_popcnt };
#endif
  (void)cap;
  return { meet_plain, feed_plain };
}

struct BitOps : PlainOps {
  static constexpr bool TAIL = true, SORT = true;
  Kernels fn;
  Ctx ctx;
  bool packed(const int *l) const { return l[0] < 0; }
  int *meet(int *d, const int *x, const int *y) const { return fn.meet(d, x, y, ctx); }
  int  feed(const int *l) { return fn.feed(l, ctx); }
};

/* whether every transaction of l is one of x */
bool covers(const int *x, const int *l)
{
  if ((l[2] < x[2]) || (l[3] > x[3])) return false;   /* the end words are nonzero */
  const Word *a = words(l), *b = words(x) + (l[2] - x[2]);
  for (int k = 0; k < l[3] - l[2]; k++)
    if (a[k] & ~b[k]) return false;
  return true;
}

/* whether the transactions common to x and l reach the minimum support */
bool frequent(const int *x, const int *l, const Ctx &ctx)
{
  int lo = (x[2] > l[2]) ? x[2] : l[2], hi = (x[3] < l[3]) ? x[3] : l[3];
  const Word *a = words(x) + (lo - x[2]), *b = words(l) + (lo - l[2]);
  int s = 0;
  for (int k = 0; k < hi - lo; k++) {
    Word w = a[k] & b[k];
    if (!ctx.wgts) s += std::popcount(w);
    else for (const int *p = ctx.wgts + 64 * (size_t)(lo + k); w; w &= w - 1)
      s += p[std::countr_zero(w)];
    if (s >= ctx.smin) return true;
  }
  return false;
}

/* The recursion that judges closed and maximal sets itself, through the
   vectors of the items processed before (stored[0..c-1], of this level and
   the levels above): a set whose transactions all contain such an item is
   not closed, and neither is any set below it; a set is maximal if neither
   a list of the next level nor a stored item extends it to a frequent set. */
int rec_checks(EclatMiner *ecl, int **lists, int k, size_t size, int c, const BitOps &v)
{
  if (sig_aborted()) return -1;
  if (k <= 0) return 0;
  ItemSetReporter *rep = ecl->report;
  int **next = nullptr, *buf = nullptr;
  if ((k >= 2) && (isr_cnt(rep) + 1 < isr_xlim(rep))) {
    next = (int**)tv_malloc((size_t)k * sizeof(int*) + size * sizeof(int));
    if (!next) return -1;
    buf = (int*)(next + k);
  }
  int **stored = ecl->stored;
  int r = 0, step = (ecl->dir < 0) ? -1 : +1;
  for (int j = (step < 0) ? k - 1 : 0; (j >= 0) && (j < k); j += step) {
    int *l = lists[j], s = l[1];
    bool skip = false, here = mine_here(ecl);
    for (int i = 0; !skip && (i < c); i++)
      skip = (stored[i][1] >= s) && covers(stored[i], l);
    if (skip) continue;
    if (!here) { stored[c++] = l; continue; }   /* another worker's branch */
    if ((r = isr_addnc(rep, l[0], s)) < 0) break;
    int g = 0;
    if (buf && (j > 0)) {
      int pex = (ecl->mode & ECL_PERFECT) ? s : INT_MAX;
      int m = 0, *d = buf;
      for (int i = 0; i < j; i++) {
        if ((i & 63) == 0 && sig_aborted()) { r = -1; break; }
        int *e = v.meet(d, l, lists[i]), x = d[1];
        if      (x >= pex)        isr_addpex(rep, d[0]);
        else if (x >= ecl->supp) { next[m++] = d; d = e; if (x > g) g = x; }
      }
      if (r < 0) break;
      if (m > 0) { r = rec_checks(ecl, next, m, (size_t)(d - buf), c, v); if (r < 0) break; }
    }
    bool report;
    if (ecl->target == TARGET_CLOSED) report = g < s;
    else if (g >= ecl->supp) report = false;
    else {
      report = true;
      for (int i = 0; report && (i < c); i++) report = !frequent(stored[i], l, v.ctx);
    }
    if (report && ((r = isr_report(rep)) < 0)) break;
    isr_remove(rep, 1);
    stored[c++] = l;
  }
  tv_free(next);
  return r;
}

/* drops the zero words at both ends of a top-level list */
void trim(int *l)
{
  Word *w = words(l);
  int lo = 0, hi = l[3];
  while ((lo < hi) && !w[lo]) lo++;
  while ((hi > lo) && !w[hi - 1]) hi--;
  if (lo > 0) memmove(w, w + lo, (size_t)(hi - lo) * sizeof(Word));
  l[2] = lo; l[3] = hi;
}


/* The order key of a transaction: the mask of the machine's items, then
   the next 16 items, more frequent ones more significant; part[i] is what
   item i adds. */
struct Key { uint32_t k; int t; };

uint32_t order_key(const Transaction *x, const uint32_t *part)
{
  uint32_t k = 0;
  for (const int *s = ta_items(x); *s != TA_END; s++) {
    if (*s >= 0) { k |= part[*s]; continue; }
    for (unsigned b = (unsigned)*s & 0xffff; b; b &= b - 1) k |= part[std::countr_zero(b)];
  }
  return k;
}

/* sorts the keys a[0..n-1] (stable, bytewise from the lowest, tmp room for
   n more); returns the array that holds the result */
Key *radix(Key *a, Key *tmp, int n)
{
  for (int shift = 0; shift < 32; shift += 8) {
    int cnt[257] = { 0 };
    for (int i = 0; i < n; i++) cnt[((a[i].k >> shift) & 255) + 1]++;
    bool one = false;                   /* every key has the same byte */
    for (int d = 1; d <= 256; d++) one = one || (cnt[d] == n);
    if (one) continue;
    for (int d = 1; d <= 256; d++) cnt[d] += cnt[d - 1];
    for (int i = 0; i < n; i++) tmp[cnt[(a[i].k >> shift) & 255]++] = a[i];
    Key *t = a; a = tmp; tmp = t;
  }
  return a;
}

} // namespace

namespace tarvo::ecl {
int bit_kernels(int cap) { return kernel_cap.exchange(cap); }
}

extern "C" int eclat_bit(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  bool checks = (ecl->mode & (ECL_HORZ | ECL_VERT)) != 0;
  int K = (ecl->mode & ECL_FIM16) ? (ecl->mode & ECL_FIM16) : 0;
  if (K > 16) K = 16;
  if (checks) K = 0;                    /* the machine does not judge sets */
  if (K > n)  K = n;
  /* the counted transactions get bit positions in the order of their keys,
     so that equal masks and similar transactions lie together */
  size_t nk = 2 * (size_t)tbg_cnt(bag) + 1;
  Key *kmem = (Key*)tv_malloc(nk * sizeof(Key) + (size_t)n * sizeof(uint32_t));
  if (!kmem) return -1;
  uint32_t *part = (uint32_t*)(kmem + nk);
  for (int i = 0; i < n; i++)
    part[i] = (i < K) ? 1u << (16 + i) : (i - K < 16) ? 1u << (15 - (i - K)) : 0;
  int cnt = 0;
  for (int t = 0; t < tbg_cnt(bag); t++) {
    const Transaction *x = tbg_tract(bag, t);
    if (ta_wgt(x) > 0) { kmem[cnt].k = order_key(x, part); kmem[cnt++].t = t; }
  }
  const Key *keys = radix(kmem, kmem + cnt, cnt);
  size_t nw = ((size_t)cnt + 63) / 64;
  size_t slot = HEAD + 2 * nw;          /* ints per top-level list */
  int nl = n - K + ((K > 0) ? 1 : 0);   /* packed list first, then items K.. */
  /* the first positions of equal masks (one bit per position), the weight
     of each position (64 per word), the tail-pruning buffer, then the
     mask of each position */
  size_t ints = 2 * nw + 64 * nw + (size_t)n + 17;
  int *mem = (int*)tv_calloc(ints * sizeof(int) + 64 * nw * sizeof(unsigned short), 1);
  int **lists = mem ? (int**)tv_malloc(2 * (size_t)n * sizeof(int*)) : nullptr;
  /* the lists, then one that takes the bits of the machine's items */
  int *data = lists ? (int*)tv_calloc(((size_t)nl + 1) * slot, sizeof(int)) : nullptr;
  r = -1;
  if (data) {
    Word *bnd = (Word*)mem;
    int *wt = mem + 2 * nw;
    auto *masks = (unsigned short*)(mem + ints);
    int **item = lists;                 /* the list of each item, by code */
    for (int i = 0; i < nl; i++) {
      int *l = data + (size_t)i * slot;
      l[0] = (K > 0) ? ((i == 0) ? INT_MIN : K - 1 + i) : i;
      l[3] = (int)nw;
    }
    int *sink = data + (size_t)nl * slot;
    for (int i = 0; i < n; i++)
      item[i] = (i < K) ? sink : data + (size_t)(i - K + ((K > 0) ? 1 : 0)) * slot;
    int *pk = (K > 0) ? data : nullptr;
    bool unit = true;
    for (int t = 0; t < cnt; t++) {     /* t: the bit position */
      const Transaction *x = tbg_tract(bag, keys[t].t);
      int w = ta_wgt(x);
      wt[t] = w; unit = unit && (w == 1);
      size_t at = (size_t)t / 64;
      Word bit = (Word)1 << (t % 64);
      for (const int *s = ta_items(x); *s != TA_END; s++) {
        int i = *s;
        if (i >= 0) { int *l = item[i]; l[1] += w; words(l)[at] |= bit; continue; }
        for (unsigned b = (unsigned)i & 0xffff; b; b &= b - 1) {   /* a packed */
          int *l = item[std::countr_zero(b)];                        /* element */
          l[1] += w; words(l)[at] |= bit;
        }
      }
      unsigned m = keys[t].k >> 16;     /* the mask of the machine's items */
      masks[t] = (unsigned short)m;
      if ((t == 0) || (masks[t - 1] != m)) bnd[at] |= bit;
      if (m) { pk[0] |= (int)m; pk[1] += w; words(pk)[at] |= bit; }
    }
    for (int i = 0; i < nl; i++) lists[i] = data + (size_t)i * slot;
    for (int i = 0; i < nl; i++) trim(lists[i]);
    ecl->buf = wt + 64 * nw;
    int **ls = lists, m = nl, from = 0;
    r = 0;
    if (pk) {
      if (pk[1] >= ecl->supp) {
        ecl->machine = m16_create(ecl->dir, ecl->supp, ecl->report);
        if (!ecl->machine) r = -1;
        from = 1;
      }
      else { ls++; m--; }
    }
    if (r == 0) {
      int k = checks ? 0 : select(ecl, ls, m, from, nullptr);
      BitOps v;
      v.fn = kernels();
      v.ctx = Ctx{ unit ? nullptr : wt, wt, ecl->supp, ecl->machine, masks, bnd };
      if (checks) {                     /* the variant decides */
        int f = 0;
        k = select(ecl, ls, m, from, &f);
        ecl->stored = lists + nl;
        r = (k > 0) ? rec_checks(ecl, ls, k, (size_t)nl * slot, 0, v) : 0;
        if ((r >= 0) && report_empty(ecl, f)) r = isr_report(ecl->report);
      }
      else {
        r = (k > 0) ? rec_lists(ecl, ls, k, (size_t)nl * slot, v) : 0;
        if (r >= 0) r = isr_report(ecl->report);
      }
    }
  }
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  tv_free(data); tv_free(lists); tv_free(mem); tv_free(kmem);
  ecl->buf = nullptr; ecl->stored = nullptr;
  return r;
}

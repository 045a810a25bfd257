/* tfbag.cpp: the bag of a transaction file, built in bulk (tfbag.h).

   One pass over the file's items on one thread: every transaction is
   written into the arena, codes looked up by value (a value met for the
   first time gets the next code), repeats dropped by a stamp per code,
   the frequencies counted.  On several threads two passes: first the
   codes (each range of transactions lists its values in the order it
   meets them, and the lists are merged in file order), then the arena,
   each range with counters of its own, summed at the end.  The arena is laid out
   from the file's transaction sizes, so every range knows where its
   transactions go before any is written. */
#include "data/tfbag.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "util/alloc.h"
#include "util/forkjoin.h"
#include "util/sigint.h"

namespace {

constexpr int POLL = 4095;               /* transactions between abort polls */
constexpr long MINWORK = 1L << 16;       /* items per thread worth a thread */
std::atomic<long> minwork{0};            /* forced (tests), 0: MINWORK */

/* value -> code, for values that spread too widely for an array */
struct Hash {
  int *keys = nullptr, *codes = nullptr;
  size_t size = 0, used = 0;

  /* the high half of a 64-bit product: values that share their low bits
     (multiples of 1024, say) still spread */
  static size_t slot(int v, size_t mask)
  { return (size_t)(((uint64_t)(uint32_t)v * 0x9e3779b97f4a7c15ull) >> 32) & mask; }
  int find(int v) const {
    if (size == 0) return -1;
    for (size_t h = slot(v, size - 1); codes[h] >= 0; h = (h + 1) & (size - 1))
      if (keys[h] == v) return codes[h];
    return -1;
  }
  bool put(int v, int c) {
    if (2 * (used + 1) > size) {
      size_t ns = size ? 2 * size : 1024;
      int *k = (int*)tv_malloc(ns * sizeof(int)), *d = (int*)tv_malloc(ns * sizeof(int));
      if (!k || !d) { tv_free(k); tv_free(d); return false; }
      memset(d, 0xff, ns * sizeof(int));
      for (size_t i = 0; i < size; i++)
        if (codes[i] >= 0) {
          size_t h = slot(keys[i], ns - 1);
          while (d[h] >= 0) h = (h + 1) & (ns - 1);
          k[h] = keys[i]; d[h] = codes[i];
        }
      tv_free(keys); tv_free(codes);
      keys = k; codes = d; size = ns;
    }
    size_t h = slot(v, size - 1);
    while (codes[h] >= 0) h = (h + 1) & (size - 1);
    keys[h] = v; codes[h] = c; used++;
    return true;
  }
  ~Hash() { tv_free(keys); tv_free(codes); }
};

/* The counters of one code in one range of transactions, together so
   that an item's repeat check and counts touch one place. */
struct Cnt {
  long long frq, xfq;
  int stamp;                             /* last transaction + 1 */
  int pad;
};

/* The counters of one range of transactions (one per thread). */
struct Counts {
  Cnt *cs = nullptr;
  size_t n = 0;                          /* codes the counters hold */
  long long extent = 0;
  int max = 0;
};
struct Build {
  const TaFile *f;
  int mode, copies, cnt;
  long long lo = 0;                      /* smallest value */
  size_t range = 0;                      /* values lo .. lo + range - 1 */
  int *dense = nullptr;                  /* value - lo -> code, or -1 */
  Hash hash;                             /* without dense */
  ItemBase *base = nullptr;
  TransactionBag *bag = nullptr;
  char *text = nullptr;                  /* the key of an item in mode 0 */
  size_t tcap = 0;
  std::atomic<bool> stop{false};         /* aborted or out of memory */

  Build(const TaFile *file, int m, int k) : f(file), mode(m), copies(k), cnt(tf_cnt(file)) {}
  ~Build() { tv_free(dense); tv_free(text); }

  int code(int v) const { return dense ? dense[(long long)v - lo] : hash.find(v); }

  /* the item of value v as a new item of the base: its code, -1 on failure */
  int add(int v) {
    int c;
    if (mode & (IB_OBJNAMES | IB_INTNAMES)) c = ib_add(base, &v);
    else {
      size_t len;
      const char *p = tf_name(f, v, &len);
      char digits[16];
      if (!p) { len = (size_t)snprintf(digits, sizeof digits, "%d", v); p = digits; }
      if (len + 1 > tcap) {
        char *t = (char*)tv_realloc(text, len + 1);
        if (!t) return -1;
        text = t; tcap = len + 1;
      }
      memcpy(text, p, len); text[len] = 0;
      c = ib_add(base, text);
    }
    if (c < 0) return -1;
    if (dense) dense[(long long)v - lo] = c;
    else if (!hash.put(v, c)) return -1;
    return c;
  }

  /* where transaction t (its first copy) starts in the arena */
  size_t offset(int t) const {
    long long items = t < cnt ? (long long)(tf_items(f, t) - tf_items(f, 0)) : tf_extent(f);
    return ((size_t)t * TA_SIZE(0) + (size_t)items * sizeof(int)) * (size_t)copies;
  }

  /* transactions [a, b) into the arena, counted into c; new values get
     their codes here when add is set (one thread) */
  template <bool Dense, bool Add>
  bool fill(int a, int b, Counts &c) {
    char *p = bag->arena + offset(a);
    Transaction **tracts = bag->tracts + (size_t)a * copies;
    for (int t = a; t < b; t++) {
      if ((t & POLL) == 0 && (stop.load(std::memory_order_relaxed) || sig_aborted())) return false;
      const int *items = tf_items(f, t);
      int m = tf_size(f, t), w = tf_weight(f, t), d = 0;
      Transaction *ta = (Transaction*)p;
      for (int k = 0; k < m; k++) {
        int v = items[k];
        int i = Dense ? dense[(long long)v - lo] : hash.find(v);
        if (Add && i < 0) {
          if ((i = add(v)) < 0) return false;
          if ((size_t)i >= c.n && !grow(c)) return false;
        }
        Cnt &x = c.cs[i];
        if (x.stamp == t + 1) continue;       /* a repeat */
        x.stamp = t + 1;
        ta->items[d++] = i;
      }
      ta->items[d] = TA_END;
      ta->wgt = w; ta->size = d; ta->mark = 0;
      long long fw = (long long)w * copies, xw = fw * d;
      for (int k = 0; k < d; k++) { Cnt &x = c.cs[ta->items[k]]; x.frq += fw; x.xfq += xw; }
      size_t bytes = TA_SIZE(d);
      *tracts++ = ta;
      for (int j = 1; j < copies; j++) {
        memcpy(p + bytes, p, bytes);
        p += bytes;
        *tracts++ = (Transaction*)p;
      }
      p += bytes;
      c.extent += (long long)d * copies;
      if (d > c.max) c.max = d;
    }
    return true;
  }

  /* room for the counters of at least one more code */
  static bool grow(Counts &c) {
    size_t n = c.n ? 2 * c.n : 1024;
    Cnt *x = (Cnt*)tv_realloc(c.cs, n * sizeof(Cnt));
    if (!x) return false;
    memset(x + c.n, 0, (n - c.n) * sizeof(Cnt));
    c.cs = x; c.n = n;
    return true;
  }

  bool fill(int a, int b, Counts &c, bool add) {
    if (add) return dense ? fill<true, true>(a, b, c) : fill<false, true>(a, b, c);
    return dense ? fill<true, false>(a, b, c) : fill<false, false>(a, b, c);
  }
};

int clamp(long long x) { return x > INT_MAX ? INT_MAX : (int)x; }

/* Counters are cleared by the thread that uses them (zero_counts), not
   by calloc: fresh pages of zeros that are read before they are written
   are copied on the first write, and with several threads each such
   fault flushes the page from every processor running one of them (on 8
   threads those faults took longer than the counting). */
bool alloc_counts(Counts &c, size_t n)
{
  c.cs = (Cnt*)tv_malloc((n + 1) * sizeof(Cnt));
  c.n = n + 1;
  return c.cs != nullptr;
}

void zero_counts(Counts &c) { memset(c.cs, 0, c.n * sizeof(Cnt)); }

void free_counts(Counts &c) { tv_free(c.cs); c = Counts{}; }

/* Codes on several threads: every range lists the values it meets first
   (a mark per value and range), the lists are merged in order. */
bool parallel_codes(Build &b, int nt, int *bounds)
{
  struct Range { int *vals; size_t n; unsigned char *seen; };
  Range *rs = (Range*)tv_calloc((size_t)nt, sizeof(Range));
  if (!rs) return false;
  std::atomic<bool> ok{true};
  tarvo::fork_join(nt, [&](int i) {
    Range &r = rs[i];
    const TaFile *f = b.f;
    long long room = (long long)(tf_items(f, bounds[i + 1] - 1) - tf_items(f, bounds[i]))
                   + tf_size(f, bounds[i + 1] - 1);
    size_t most = (size_t)room < b.range ? (size_t)room : b.range;
    r.vals = (int*)tv_malloc((most + 1) * sizeof(int));
    r.seen = (unsigned char*)tv_malloc(b.range);   /* (cleared on this thread) */
    if (!r.vals || !r.seen) { ok = false; return; }
    memset(r.seen, 0, b.range);
    for (int t = bounds[i]; t < bounds[i + 1]; t++) {
      if ((t & POLL) == 0 && (!ok.load(std::memory_order_relaxed) || sig_aborted())) {
        ok = false; return; }
      const int *items = tf_items(f, t);
      for (int k = 0, m = tf_size(f, t); k < m; k++) {
        size_t x = (size_t)((long long)items[k] - b.lo);
        if (!r.seen[x]) { r.seen[x] = 1; r.vals[r.n++] = items[k]; }
      }
    }
    tv_free(r.seen); r.seen = nullptr;
  });
  bool good = ok;
  for (int i = 0; i < nt; i++) {
    for (size_t k = 0; good && k < rs[i].n; k++)
      if (b.code(rs[i].vals[k]) < 0 && b.add(rs[i].vals[k]) < 0) good = false;
    tv_free(rs[i].vals); tv_free(rs[i].seen);
  }
  tv_free(rs);
  return good;
}

TransactionBag *build(Build &b, int threads)
{
  const TaFile *f = b.f;
  int cnt = b.cnt;
  long long extent = tf_extent(f);
  /* the range of values: an array of codes over it unless it is far wider
     than the data */
  long long lo = 0, hi = -1;
  if (extent > 0) {
    const int *items = tf_items(f, 0);
    int a = INT_MAX, z = INT_MIN;
    for (long long k = 0; k < extent; k++) {
      a = items[k] < a ? items[k] : a;
      z = items[k] > z ? items[k] : z;
    }
    lo = a; hi = z;
  }
  if (hi >= lo && hi - lo < 2 * extent + 65536) {
    b.lo = lo; b.range = (size_t)(hi - lo + 1);
    if (!(b.dense = (int*)tv_malloc(b.range * sizeof(int)))) return nullptr;
    memset(b.dense, 0xff, b.range * sizeof(int));
  }
  /* threads only where each gets enough items (and their counters are
     small beside the data) */
  long w = minwork.load(std::memory_order_relaxed);
  long long per = extent / (w > 0 ? w : MINWORK);
  int nt = threads < 1 ? 1 : threads;
  if (nt > per) nt = per < 1 ? 1 : (int)per;
  if (nt > cnt) nt = cnt < 1 ? 1 : cnt;
  int *bounds = nullptr;
  if (nt > 1) {
    bounds = (int*)tv_malloc((size_t)(nt + 1) * sizeof(int));
    if (!bounds) nt = 1;
    else {                               /* ranges of about equal extent */
      bounds[0] = 0;
      int t = 0;
      for (int i = 1; i < nt; i++) {
        long long goal = extent * i / nt;
        while (t < cnt && tf_items(f, t) - tf_items(f, 0) < goal) t++;
        bounds[i] = t < bounds[i - 1] + 1 ? bounds[i - 1] + 1 : t;
      }
      bounds[nt] = cnt;
      for (int i = 1; i < nt; i++)       /* (every range non-empty) */
        if (bounds[i] >= bounds[i + 1]) { nt = 1; break; }
    }
  }

  int mode = b.mode;
  b.base = (mode & (IB_OBJNAMES | IB_INTNAMES))
         ? ib_create(mode, 0, st_inthash, st_intcmp, nullptr, nullptr)
         : ib_create(0, 0, nullptr, nullptr, nullptr, nullptr);
  TransactionBag *bag = b.base ? tbg_create(b.base) : nullptr;
  if (!bag) { if (b.base) ib_delete(b.base); tv_free(bounds); return nullptr; }
  b.bag = bag;
  /* with threads the codes first, else while filling */
  if (nt > 1 && !b.dense) nt = 1;
  bool ok = nt <= 1 || parallel_codes(b, nt, bounds);
  size_t n = (size_t)ib_cnt(b.base), total = (size_t)cnt * (size_t)b.copies;
  if (ok && (total > (size_t)INT_MAX)) ok = false;
  if (ok && total > 0) {
    bag->asize = b.offset(cnt);
    bag->arena = (char*)tv_malloc(bag->asize);
    bag->tracts = (Transaction**)tv_malloc(total * sizeof(Transaction*));
    ok = bag->arena && bag->tracts;
  }
  Counts *cs = ok ? (Counts*)tv_calloc((size_t)nt, sizeof(Counts)) : nullptr;
  ok = ok && cs;
  for (int i = 0; ok && i < nt; i++) ok = alloc_counts(cs[i], n);
  if (ok) {
    if (nt <= 1) { zero_counts(cs[0]); ok = b.fill(0, cnt, cs[0], true); }
    else {
      tarvo::fork_join(nt, [&](int i) {
        zero_counts(cs[i]);
        if (!b.fill(bounds[i], bounds[i + 1], cs[i], false)) b.stop = true;
      });
      ok = !b.stop;
    }
    n = (size_t)ib_cnt(b.base);
  }
  if (ok) {
    bag->cnt = bag->size = (int)total;
    long long wgt = 0;
    for (int t = 0; t < cnt; t++) wgt += tf_weight(f, t);
    bag->wgt = b.base->wgt = clamp(wgt * b.copies);
    bag->extent = 0; bag->max = 0;
    for (int i = 0; i < nt; i++) {
      bag->extent += cs[i].extent;
      if (cs[i].max > bag->max) bag->max = cs[i].max;
    }
    int max = 0;
    for (size_t c = 0; c < n; c++) {
      long long frq = 0, xfq = 0;
      int stamp = 0;
      for (int i = 0; i < nt; i++) {
        const Cnt &x = cs[i].cs[c];
        frq += x.frq; xfq += x.xfq;
        if (x.stamp > stamp) stamp = x.stamp;
      }
      ItemData *itd = ib_item(b.base, (int)c);
      itd->frq = clamp(frq); itd->xfq = clamp(xfq);
      itd->idx = stamp + 1;              /* as ib_add2ta leaves it */
      if (itd->frq > max) max = itd->frq;
    }
    b.base->max = max;
    b.base->idx = cnt + 1;
  }
  if (cs) for (int i = 0; i < nt; i++) free_counts(cs[i]);
  tv_free(cs);
  tv_free(bounds);
  if (!ok) { tbg_delete(bag, 1); return nullptr; }
  return bag;
}

}  // namespace

void tf_setbagwork(long items) { minwork.store(items, std::memory_order_relaxed); }

extern "C" TransactionBag *tf_bag(const TaFile *f, int mode, int copies, int threads)
{
  if (!f || (mode & ~(IB_OBJNAMES | IB_INTNAMES)) || copies < 1) return nullptr;
  Build b(f, mode, copies);
  return build(b, threads);
}

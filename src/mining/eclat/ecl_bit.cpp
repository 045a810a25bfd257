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
#include <bit>
#include <cstdint>
#include <cstring>

#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

using Word = uint64_t;
constexpr int HEAD = 4;                 /* item, support, first, end word */

inline Word       *words(int *l)       { return (Word*)(l + HEAD); }
inline const Word *words(const int *l) { return (const Word*)(l + HEAD); }

/* The intersection of x and y written at d (the body of the two compiled
   forms below); smin the minimum support, wgts null for unit weights. */
[[gnu::always_inline]] inline
int *meet_body(int *d, const int *x, const int *y, const int *wgts, int smin)
{
  int lo = (x[2] > y[2]) ? x[2] : y[2], hi = (x[3] < y[3]) ? x[3] : y[3];
  const Word *a = words(x) + (lo - x[2]), *b = words(y) + (lo - y[2]);
  if (y[1] < x[1]) { const Word *t = a; a = b; b = t; }  /* a: fewer bits */
  int room = ((x[1] < y[1]) ? x[1] : y[1]) - smin;       /* bits a may lose */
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

int *meet_plain(int *d, const int *x, const int *y, const int *wgts, int smin)
{ return meet_body(d, x, y, wgts, smin); }

#if defined(__x86_64__) || defined(__i386__)
/* the same with the processor's popcount instruction */
[[gnu::target("popcnt")]]
int *meet_popcnt(int *d, const int *x, const int *y, const int *wgts, int smin)
{ return meet_body(d, x, y, wgts, smin); }
#endif

using MeetFn = int *(int*, const int*, const int*, const int*, int);

MeetFn *pick_meet()
{
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("popcnt")) return meet_popcnt;
#endif
  return meet_plain;
}

struct BitOps : PlainOps {
  static constexpr bool TAIL = true, SORT = true;
  MeetFn *fn;
  const int *wgts;                      /* null: all weights are 1 */
  const int *wt;                        /* weight of each transaction */
  int smin;
  SixteenItemsMachine *machine;
  const unsigned short *masks;          /* packed mask of each transaction */
  int *agg;                             /* weight per mask, zero between feeds */
  unsigned short *seen;                 /* the masks with a weight in agg */
  bool packed(const int *l) const { return l[0] < 0; }
  int *meet(int *d, const int *x, const int *y) const
  { return fn(d, x, y, wgts, smin); }
  int feed(const int *l)
  {
    const Word *w = words(l);
    const unsigned short *masks = this->masks;
    const int *wt = this->wt;
    int *agg = this->agg;
    unsigned short *seen = this->seen;
    int n = 0;
    for (int k = 0; k < l[3] - l[2]; k++) {
      const unsigned short *m = masks + 64 * (size_t)(l[2] + k);
      const int *v = wt + 64 * (size_t)(l[2] + k);
      for (Word b = w[k]; b; b &= b - 1) {
        int i = std::countr_zero(b);
        unsigned x = m[i];                /* nonzero: only those are listed */
        if (agg[x] == 0) seen[n++] = (unsigned short)x;
        agg[x] += v[i];
      }
    }
    for (int k = 0; k < n; k++) { m16_add(machine, seen[k], agg[seen[k]]); agg[seen[k]] = 0; }
    return m16_mine(machine);
  }
};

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

} // namespace

extern "C" int eclat_bit(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  size_t nw = ((size_t)cnt + 63) / 64;
  int K = (ecl->mode & ECL_FIM16) ? (ecl->mode & ECL_FIM16) : 0;
  if (K > 16) K = 16;
  if (K > n)  K = n;
  size_t slot = HEAD + 2 * nw;          /* ints per top-level list */
  int nl = n - K + ((K > 0) ? 1 : 0);   /* packed list first, then items K.. */
  /* weights per transaction (64 per word), the tail-pruning buffer, the
     weight per mask; then the masks and the seen masks */
  size_t ints = 64 * nw + (size_t)n + 17 + ((K > 0) ? 65536 : 0);
  size_t shorts = (K > 0) ? 64 * nw + 65536 : 0;
  int *mem = (int*)tv_calloc(ints * sizeof(int) + shorts * sizeof(unsigned short), 1);
  int **lists = mem ? (int**)tv_malloc((size_t)n * sizeof(int*)) : nullptr;
  int *data = lists ? (int*)tv_calloc((size_t)nl * slot, sizeof(int)) : nullptr;
  r = -1;
  if (data) {
    int *wt = mem, *agg = wt + 64 * nw + (size_t)n + 17;
    auto *masks = (unsigned short*)(mem + ints), *seen = masks + 64 * nw;
    int **item = lists;                 /* the list of each item, by code */
    for (int i = 0; i < nl; i++) {
      int *l = data + (size_t)i * slot;
      l[0] = (K > 0) ? ((i == 0) ? INT_MIN : K - 1 + i) : i;
      l[3] = (int)nw;
    }
    for (int i = 0; i < n; i++)
      item[i] = (i < K) ? nullptr : data + (size_t)(i - K + ((K > 0) ? 1 : 0)) * slot;
    int *pk = (K > 0) ? data : nullptr;
    bool unit = true;
    for (int t = cnt; --t >= 0; ) {
      const Transaction *x = tbg_tract(bag, t);
      int w = ta_wgt(x);
      if (w <= 0) continue;             /* counts for nothing */
      wt[t] = w; unit = unit && (w == 1);
      Word bit = (Word)1 << (t % 64);
      unsigned m = 0;
      for (const int *s = ta_items(x); *s != TA_END; s++) {
        int i = *s;
        if (i < 0) {                    /* a packed element: its bits */
          for (unsigned b = (unsigned)i & 0xffff; b; b &= b - 1) {
            int j = std::countr_zero(b);
            if (j < K) { m |= 1u << j; continue; }
            item[j][1] += w; words(item[j])[t / 64] |= bit;
          }
          continue;
        }
        if (i < K) { m |= 1u << i; continue; }
        item[i][1] += w; words(item[i])[t / 64] |= bit;
      }
      if (m) { masks[t] = (unsigned short)m; pk[0] |= (int)m; pk[1] += w; words(pk)[t / 64] |= bit; }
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
      int k = select(ecl, ls, m, from, nullptr);
      BitOps v;
      v.fn = pick_meet(); v.wgts = unit ? nullptr : wt; v.wt = wt; v.smin = ecl->supp;
      v.machine = ecl->machine; v.masks = masks; v.agg = agg; v.seen = seen;
      r = (k > 0) ? rec_lists(ecl, ls, k, (size_t)nl * slot, v) : 0;
      if (r >= 0) r = isr_report(ecl->report);
    }
  }
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  tv_free(data); tv_free(lists); tv_free(mem);
  ecl->buf = nullptr;
  return r;
}

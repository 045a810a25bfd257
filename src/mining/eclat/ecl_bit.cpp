/* ecl_bit.cpp: the bit vector variant.  Every item is a vector with one bit
   per transaction; an intersection is a word-wise AND.  Supports are
   summed weights like everywhere else: with unit weights a popcount per
   word, otherwise the weights of the set bits. */
#include <bit>
#include <cstdint>

#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct BitOps : PlainOps {
  static constexpr bool TAIL = true, SORT = true;
  const int *wgts;                      /* null: all weights are 1 */
  size_t words;
  size_t next_size(int *const *, int k, size_t) const
  { return (size_t)k * (words + 2); }
  int *meet(int *d, const int *x, const int *y) const
  {
    const uint32_t *a = (const uint32_t*)(x + 2), *b = (const uint32_t*)(y + 2);
    uint32_t *c = (uint32_t*)(d + 2);
    int s = 0;
    for (size_t k = 0; k < words; k++) {
      uint32_t w = a[k] & b[k];
      c[k] = w;
      if (!w) continue;
      if (!wgts) { s += std::popcount(w); continue; }
      for (const int *p = wgts + 32 * k; w; w &= w - 1)
        s += p[std::countr_zero(w)];
    }
    d[0] = y[0]; d[1] = s;
    return d + 2 + words;
  }
};

} // namespace

extern "C" int eclat_bit(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  size_t words = ((size_t)cnt + 31) / 32;
  int *wgts = (int*)tv_calloc(32 * words + (size_t)n + 17, sizeof(int));
  int **lists = wgts ? (int**)tv_malloc((size_t)n * sizeof(int*)) : nullptr;
  int *data = lists ? (int*)tv_calloc((size_t)n * (words + 2), sizeof(int)) : nullptr;
  r = -1;
  if (data) {
    bool unit = true;
    for (int i = 0; i < n; i++) { lists[i] = data + (size_t)i * (words + 2); lists[i][0] = i; }
    for (int t = cnt; --t >= 0; ) {
      const Transaction *x = tbg_tract(bag, t);
      int w = ta_wgt(x);
      if (w <= 0) continue;             /* counts for nothing */
      wgts[t] = w; unit = unit && (w == 1);
      for (const int *s = ta_items(x); *s != TA_END; s++) {
        if (*s < 0) continue;
        int *l = lists[*s];
        l[1] += w;
        ((uint32_t*)(l + 2))[t / 32] |= (uint32_t)1 << (t % 32);
      }
    }
    ecl->buf = wgts + 32 * words;
    int f = 0, k = select(ecl, lists, n, 0, &f);
    BitOps v; v.wgts = unit ? nullptr : wgts; v.words = words;
    r = (k > 0) ? rec_lists(ecl, lists, k, 0, v) : 0;
    if ((r >= 0) && report_empty(ecl, f)) r = isr_report(ecl->report);
  }
  tv_free(data); tv_free(lists); tv_free(wgts);
  ecl->buf = nullptr;
  return r;
}

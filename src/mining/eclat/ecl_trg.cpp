/* ecl_trg.cpp: the range variant.  With the items of every transaction and
   the transactions sorted ascending, the transactions that share a prefix
   are adjacent, so the occurrences of an item behind one prefix form one
   range of transaction indices.  A list holds range records (first, last,
   summed weight); the ranges of an item deeper in a path lie inside the
   ranges of the items before it, so an intersection keeps the ranges of
   the earlier item that contain ranges of the later one.  The list of the
   packed items holds their number and plain transaction indices (masks and
   weights in arrays by index). */
#include <algorithm>

#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct RangeOps : PlainOps {
  static constexpr bool TAIL = true;
  SixteenItemsMachine *machine;
  const unsigned short *masks;          /* packed mask of each transaction */
  const int *wgts;                      /* weight of each transaction */
  bool packed(const int *l) const { return l[0] < 0; }
  int *agg;                             /* weight per mask, zero between feeds */
  unsigned short *seen;                 /* the masks with a weight in agg */
  int feed(const int *l)
  {
    /* equal masks are scattered over the list (the transactions are sorted
       by their other items): their weights are summed first, so that the
       machine gets every mask once */
    const int *t = l + 3, *e = t + l[2], *wgts = this->wgts;
    const unsigned short *masks = this->masks;
    int *agg = this->agg;
    unsigned short *seen = this->seen;
    int n = 0;
    for ( ; t < e; t++) {
      unsigned m = masks[*t];
      if (agg[m] == 0) seen[n++] = (unsigned short)m;
      agg[m] += wgts[*t];               /* positive: only those are listed */
    }
    for (int k = 0; k < n; k++) { m16_add(machine, seen[k], agg[seen[k]]); agg[seen[k]] = 0; }
    return m16_mine(machine);
  }
  int *meet(int *d, const int *x, const int *y) const
  {
    const int *a = x + 2, *b = y + 2, *last = nullptr;
    int *p = d + 2, s = 0;
    if (packed(y)) {                    /* the transactions inside x's ranges */
      const int *e = y + 3 + y[2], *wgt = wgts;   /* locals: the stores */
      const unsigned short *msk = masks;          /* could alias members */
      int mask = 0;
      p++; b++;
      while ((*a >= 0) && (b < e)) {
        if (*b < a[0]) {                /* gallop to the first one in it */
          const int *c = b;
          size_t step = 1;
          while ((c + step < e) && (c[step] < a[0])) { c += step; step <<= 1; }
          b = std::lower_bound(c + 1, (c + step < e) ? c + step : e, a[0]);
          if (b == e) break;
        }
        for ( ; (b < e) && (*b <= a[1]); b++) { *p++ = *b; s += wgt[*b]; mask |= msk[*b]; }
        a += 3;
      }
      d[0] = INT_MIN | mask; d[1] = s; d[2] = (int)(p - d - 3); *p++ = -1;
      return p;
    }
    while ((*a >= 0) && (*b >= 0)) {
      if (b[1] < a[0]) { b += 3; continue; }
      if ((b[0] <= a[0]) && (a[1] <= b[1])) {
        if (last == b) p[-1] += a[2];
        else { p[0] = b[0]; p[1] = b[1]; p[2] = a[2]; p += 3; last = b; }
        s += a[2];
      }
      a += 3;
    }
    d[0] = y[0]; d[1] = s; *p++ = -1;
    return p;
  }
};

/* appends the records of the transactions first..last, which agree in
   their items before position depth */
void build_trg(int **lists, int **fill, const TransactionBag *bag,
               int first, int last, int depth, unsigned short *masks, int *wgts)
{
  /* ended transactions come first (packing leaves end markers behind the
     items, so the size does not tell) */
  int i = first;
  while ((i <= last) && (ta_items(tbg_tract(bag, i))[depth] == TA_END)) i++;
  if (depth == 0) {                     /* the run of packed transactions */
    int j = i;
    for ( ; j <= last; j++) {
      const Transaction *t = tbg_tract(bag, j);
      int m = ta_items(t)[0], w = ta_wgt(t);
      if ((m >= 0) || (m == TA_END)) break;
      if (w <= 0) continue;
      *fill[0]++ = j; masks[j] = (unsigned short)(m & 0xffff); wgts[j] = w;
      lists[0][1] += w; lists[0][0] |= m & 0xffff;
    }
    if (j > i) build_trg(lists, fill, bag, i, j - 1, 1, masks, wgts);
    i = j;
  }
  while (i <= last) {
    int x = ta_items(tbg_tract(bag, i))[depth], j = i, w = 0;
    for ( ; (j <= last) && (ta_items(tbg_tract(bag, j))[depth] == x); j++) {
      int v = ta_wgt(tbg_tract(bag, j));
      if (v > 0) w += v;                /* weight 0 or less counts for nothing */
    }
    int *p = fill[x];
    p[0] = i; p[1] = j - 1; p[2] = w;
    fill[x] = p + 3; lists[x][1] += w;
    build_trg(lists, fill, bag, i, j - 1, depth + 1, masks, wgts);
    i = j;
  }
}

} // namespace

extern "C" int eclat_trg(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int *cnts = (int*)tv_malloc(((size_t)n + 17) * sizeof(int));
  int **lists = cnts ? (int**)tv_malloc(2 * (size_t)n * sizeof(int*)) : nullptr;
  int *data = nullptr;
  size_t size = 0;
  if (lists) {
    /* every transaction has its place in the ranges: a record's weight is
       the sum of the positive weights in it */
    for (int i = 0; i < n; i++) cnts[i] = 0;
    size_t occ = 0;
    for (int t = 0; t < tbg_cnt(bag); t++)
      for (const int *s = ta_items(tbg_tract(bag, t)); *s != TA_END; s++)
        { cnts[(*s >= 0) ? *s : 0]++; occ++; }
    size = 5 * (size_t)n + 3 * occ;
    size_t cnt = (size_t)tbg_cnt(bag);  /* then weights, the weight per
                                           mask, masks and seen masks */
    data = (int*)tv_malloc((size + cnt + 65536) * sizeof(int)
                           + (cnt + 65536) * sizeof(unsigned short));
  }
  r = -1;
  if (data) {
    int **fill = lists + n, *p = data;
    for (int i = 0; i < n; i++) {
      lists[i] = p; p[0] = i; p[1] = 0; fill[i] = p + 2;
      p += 3 * (size_t)cnts[i] + 5;
    }
    bool packed = (ecl->mode & ECL_FIM16) && (tbg_packed(bag) > 0);
    if (packed) { lists[0][0] = INT_MIN; fill[0]++; }
    int *wgts = data + size, *agg = wgts + tbg_cnt(bag);
    for (int m = 0; m < 65536; m++) agg[m] = 0;
    auto *masks = (unsigned short*)(agg + 65536);
    if (tbg_cnt(bag) > 0) build_trg(lists, fill, bag, 0, tbg_cnt(bag) - 1, 0, masks, wgts);
    for (int i = 0; i < n; i++) *fill[i] = -1;
    if (packed) lists[0][2] = (int)(fill[0] - lists[0] - 3);
    ecl->buf = cnts;
    int **ls = lists, m = n, from = 0;
    r = 0;
    if (packed) {
      if (lists[0][1] >= ecl->supp) {
        ecl->machine = m16_create(ecl->dir, ecl->supp, ecl->report);
        if (!ecl->machine) r = -1;
        from = 1;
      }
      else { ls++; m--; }
    }
    if (r == 0) {
      int k = select(ecl, ls, m, from, nullptr);
      RangeOps v; v.machine = ecl->machine; v.masks = masks; v.wgts = wgts;
      v.agg = agg; v.seen = masks + tbg_cnt(bag);
      r = (k > 0) ? rec_lists(ecl, ls, k, size, v) : 0;
      if (r >= 0) r = isr_report(ecl->report);
    }
  }
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  tv_free(data); tv_free(lists); tv_free(cnts);
  ecl->buf = nullptr;
  return r;
}

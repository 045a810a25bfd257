/* ecl_trg.cpp: the range variant.  With the items of every transaction and
   the transactions sorted ascending, the transactions that share a prefix
   are adjacent, so the occurrences of an item behind one prefix form one
   range of transaction indices.  A list holds range records (first, last,
   summed weight); the ranges of an item deeper in a path lie inside the
   ranges of the items before it, so an intersection keeps the ranges of
   the earlier item that contain ranges of the later one. */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct RangeOps : PlainOps {
  static constexpr bool TAIL = true;
  SixteenItemsMachine *machine;
  bool packed(const int *l) const { return l[0] < 0; }
  int feed(const int *l)
  {
    for (const int *r = l + 2; *r >= 0; r += 3) m16_add(machine, (unsigned)r[1], r[2]);
    return m16_mine(machine);
  }
  int *meet(int *d, const int *x, const int *y) const
  {
    const int *a = x + 2, *b = y + 2, *last = nullptr;
    int *p = d + 2, s = 0;
    if (packed(y)) {                    /* the records inside x's ranges */
      int mask = 0;
      while ((*a >= 0) && (*b >= 0)) {
        if (b[0] < a[0]) { b += 3; continue; }
        if (b[0] > a[1]) { a += 3; continue; }
        p[0] = b[0]; p[1] = b[1]; p[2] = b[2]; p += 3;
        s += b[2]; mask |= b[1]; b += 3;
      }
      d[0] = INT_MIN | mask; d[1] = s; *p++ = -1;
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
               int first, int last, int depth)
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
      int *p = fill[0];
      p[0] = j; p[1] = m & 0xffff; p[2] = w;
      fill[0] = p + 3; lists[0][1] += w; lists[0][0] |= m & 0xffff;
    }
    if (j > i) build_trg(lists, fill, bag, i, j - 1, 1);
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
    build_trg(lists, fill, bag, i, j - 1, depth + 1);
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
    data = (int*)tv_malloc(size * sizeof(int));
  }
  r = -1;
  if (data) {
    int **fill = lists + n, *p = data;
    for (int i = 0; i < n; i++) {
      lists[i] = p; p[0] = i; p[1] = 0; fill[i] = p + 2;
      p += 3 * (size_t)cnts[i] + 5;
    }
    bool packed = (ecl->mode & ECL_FIM16) && (tbg_packed(bag) > 0);
    if (packed) lists[0][0] = INT_MIN;
    if (tbg_cnt(bag) > 0) build_trg(lists, fill, bag, 0, tbg_cnt(bag) - 1, 0);
    for (int i = 0; i < n; i++) *fill[i] = -1;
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
      RangeOps v; v.machine = ecl->machine;
      r = (k > 0) ? rec_lists(ecl, ls, k, size, v) : 0;
      if (r >= 0) r = isr_report(ecl->report);
    }
  }
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  tv_free(data); tv_free(lists); tv_free(cnts);
  ecl->buf = nullptr;
  return r;
}

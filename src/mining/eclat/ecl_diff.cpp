/* ecl_diff.cpp: the difference-set variant.  From the first recursion level
   on a list does not hold the transactions of its set but those the set
   loses against its parent: for P+x+y built as the extension of P+x by y,
   the transactions of P+x that lack y.  In dense data these lists shrink
   with depth where transaction lists stay long. */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

/* the indices of a that are not in b (both descending) */
int *minus(int *p, const int *a, const int *b, const int *wgts, int *w)
{
  int s = 0;
  while (*a >= 0) {
    while ((*b >= 0) && (*b > *a)) b++;
    if (*b != *a) { *p++ = *a; s += wgts[*a]; }
    a++;
  }
  *w = s;
  return p;
}

struct DiffOps : PlainOps {
  static constexpr bool TAIL = true, SORT = true;
  const int *wgts;
  const int *lo, *hi;                   /* the transaction lists of level 0 */
  size_t next_size(int *const *lists, int k, size_t) const
  {
    size_t max = 0;
    for (int i = 0; i < k; i++) {
      size_t n = (size_t)tid_len(lists[i]);
      if (n > max) max = n;
    }
    return (size_t)k * (max + 3);
  }
  int *meet(int *d, const int *x, const int *y) const
  {
    bool first = (x >= lo) && (x < hi);
    int w, *p = first ? minus(d + 2, x + 2, y + 2, wgts, &w)
                      : minus(d + 2, y + 2, x + 2, wgts, &w);
    d[0] = y[0]; d[1] = x[1] - w; *p++ = -1;
    return p;
  }
};

} // namespace

namespace tarvo::ecl {

int rec_diffs(EclatMiner *ecl, int **lists, int k)
{
  DiffOps v; v.wgts = ecl->wgts;
  v.lo = lists[0]; v.hi = lists[0];
  for (int i = 0; i < k; i++) {         /* the bounds of the level-0 data */
    if (lists[i] < v.lo) v.lo = lists[i];
    const int *e = lists[i] + 3 + tid_len(lists[i]);
    if (e > v.hi) v.hi = e;
  }
  int *items = (int*)tv_malloc(((size_t)tbg_itemcnt(ecl->bag) + 1) * sizeof(int));
  if (!items) return -1;
  ecl->buf = items;
  int r = rec_lists(ecl, lists, k, 0, v);
  tv_free(items); ecl->buf = nullptr;
  return r;
}

} // namespace tarvo::ecl

extern "C" int eclat_diff(EclatMiner *ecl) { return tid_mine(ecl, true); }

/* ecl_tab.cpp: the table variant.  Besides the transaction lists it keeps
   a full table of item occurrences (one row per item, the weight of every
   transaction that holds the item, else 0), so an intersection is a direct
   lookup per transaction instead of a merge.  The table needs items x
   transactions ints; the variant refuses data where that does not fit. */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct TabOps : PlainOps {
  static constexpr bool TAIL = true, SORT = true;
  const int *table; size_t cnt;
  int *meet(int *d, const int *x, const int *y) const
  {
    const int *row = table + (size_t)x[0] * cnt;
    int *p = d + 2, s = 0;
    for (const int *t = y + 2; *t >= 0; t++)
      if (row[*t] > 0) { *p++ = *t; s += row[*t]; }
    d[0] = y[0]; d[1] = s; *p++ = -1;
    return p;
  }
};

constexpr int64_t LIMIT = ((int64_t)1 << 62) - 1;

} // namespace

extern "C" int eclat_tab(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  if ((int64_t)n > (LIMIT - tbg_extent(bag)) / ((int64_t)cnt + 4)) return -1;
  size_t cells = (size_t)n * (size_t)cnt;
  if (cells / (size_t)n != (size_t)cnt) return -1;
  int *cnts = (int*)tv_malloc(((size_t)n + 17 + (size_t)cnt) * sizeof(int));
  int **lists = cnts ? (int**)tv_malloc(2 * (size_t)n * sizeof(int*)) : nullptr;
  int *table = lists ? (int*)tv_calloc(cells ? cells : 1, sizeof(int)) : nullptr;
  int *data = nullptr;
  size_t size = 0;
  if (table) {
    ecl->wgts = cnts + n + 17;
    size = 3 * (size_t)n + (size_t)occurrences(ecl, n, cnts, false);
    data = (int*)tv_malloc(size * sizeof(int));
  }
  r = -1;
  if (data) {
    tid_fill(ecl, n, cnts, data, lists, false);
    for (int i = 0; i < n; i++)
      for (const int *t = lists[i] + 2; *t >= 0; t++)
        table[(size_t)i * (size_t)cnt + (size_t)*t] = ecl->wgts[*t];
    ecl->buf = cnts;                    /* counts done: tail pruning items */
    int f = 0, k = select(ecl, lists, n, 0, &f);
    TabOps v; v.table = table; v.cnt = (size_t)cnt;
    r = (k > 0) ? rec_lists(ecl, lists, k, size, v) : 0;
    if ((r >= 0) && report_empty(ecl, f)) r = isr_report(ecl->report);
  }
  tv_free(data); tv_free(table); tv_free(lists); tv_free(cnts);
  ecl->wgts = ecl->buf = nullptr;
  return r;
}

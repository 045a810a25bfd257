/* ecl_base.cpp: the basic Eclat variant.  Every item is represented by the
   list of the transactions that contain it (descending indices); the list
   of an extended set is the merge of two such lists. */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct BaseOps : PlainOps {
  const int *wgts;
  int *meet(int *d, const int *x, const int *y) const
  {
    int *p = d + 2, s = 0;
    merge_tids(x + 2, y + 2, [&](int t) { *p++ = t; s += wgts[t]; });
    d[0] = y[0]; d[1] = s; *p++ = -1;
    return p;
  }
};

int rec_base(EclatMiner *ecl, int **lists, int k, size_t size)
{
  BaseOps v; v.wgts = ecl->wgts;
  return rec_lists(ecl, lists, k, size, v);
}

} // namespace

/* Allocates the weights, the list pointers and one array for all lists,
   fills and selects them and runs the recursion; used by the basic variant
   and, with another recursion, by the difference-set variant. */
namespace tarvo::ecl {

int tid_mine(EclatMiner *ecl, bool diffs)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  int *cnts = (int*)tv_malloc(((size_t)n + (size_t)cnt) * sizeof(int));
  if (!cnts) return -1;
  ecl->wgts = cnts + n;
  size_t size = 3 * (size_t)n + (size_t)occurrences(ecl, n, cnts, false);
  int **lists = (int**)tv_malloc(2 * (size_t)n * sizeof(int*));
  int *data = (int*)tv_malloc(size * sizeof(int));
  r = -1;
  if (lists && data) {
    tid_fill(ecl, n, cnts, data, lists, false);
    int k = select(ecl, lists, n, 0, nullptr);
    r = 0;
    if (k > 0) r = diffs ? rec_diffs(ecl, lists, k) : rec_base(ecl, lists, k, size);
    if (r >= 0) r = isr_report(ecl->report);
  }
  tv_free(data); tv_free(lists); tv_free(cnts);
  ecl->wgts = nullptr;
  return r;
}

} // namespace tarvo::ecl

extern "C" int eclat_base(EclatMiner *ecl) { return tid_mine(ecl, false); }

/* ecl_simp.cpp: the simple variant.  One occurrence table (the weight of
   every transaction per item) and one growing stack of transaction lists:
   the list of an extension is written right behind the list of its set.
   Items are taken in descending code order. */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct Simple {
  EclatMiner *ecl;
  const int *table;
  size_t cnt;
};

int rec_simp(const Simple &m, int *list, int len, int k)
{
  if (sig_aborted()) return -1;
  EclatMiner *ecl = m.ecl;
  ItemSetReporter *rep = ecl->report;
  int *dst = list + len + 1, r = 0;
  for (int f = k; --f >= 0; ) {
    const int *row = m.table + (size_t)f * m.cnt;
    int n = 0, s = 0;
    for (const int *t = list; *t >= 0; t++)
      if (row[*t] >= 1) { dst[n++] = *t; s += row[*t]; }
    if (s < ecl->supp) continue;
    if ((n >= len) && (ecl->mode & ECL_PERFECT)) { isr_addpex(rep, f); continue; }
    dst[n] = -1;
    if ((r = isr_add(rep, f, s)) < 0) break;
    if (r == 0) continue;
    if ((f > 0) && (isr_cnt(rep) < isr_xlim(rep))) {
      if ((r = rec_simp(m, dst, n, f)) < 0) break;
    }
    if ((r = isr_report(rep)) < 0) break;
    isr_remove(rep, 1);
  }
  return r;
}

constexpr int64_t LIMIT = ((int64_t)1 << 62) - 2;

} // namespace

extern "C" int eclat_simp(EclatMiner *ecl)
{
  int r, b = start(ecl, &r);
  ecl->dir = -1;
  if (b <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  if ((int64_t)b > (LIMIT - tbg_extent(bag) - cnt) / ((int64_t)cnt + 2)) return -1;
  size_t cells = (size_t)b * (size_t)cnt;
  size_t stack = ((size_t)tbg_max(bag) + 2) * ((size_t)cnt + 1);
  int *table = (int*)tv_calloc(cells + stack, sizeof(int));
  if (!table) return -1;
  int *list = table + cells, len = 0;
  for (int i = 0; i < cnt; i++) {
    const Transaction *t = tbg_tract(bag, i);
    int w = ta_wgt(t);
    if (w <= 0) continue;               /* counts for nothing */
    list[len++] = i;
    for (const int *s = ta_items(t); *s != TA_END; s++)
      if (*s >= 0) table[(size_t)*s * (size_t)cnt + (size_t)i] = w;
  }
  list[len] = -1;
  Simple m{ ecl, table, (size_t)cnt };
  ItemSetReporter *rep = ecl->report;
  r = 0;
  if (isr_cnt(rep) < isr_xlim(rep)) r = rec_simp(m, list, len, b);
  if (r >= 0) r = isr_report(rep);
  tv_free(table);
  return r;
}

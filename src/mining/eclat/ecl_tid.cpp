/* ecl_tid.cpp: the transaction-list variant.  Lists of transaction indices
   as in the basic variant, but the lists of one level are intersected with
   the current list through a flag array (the current list is scattered
   once, every partner list filtered in one pass); the most frequent items
   can be packed into a list of bit masks for the 16-items machine; lists
   are sorted by support and tails pruned for maximal sets.  For closed and
   maximal sets the variant can judge the sets itself (rec_tcm): through
   the transactions (horizontal) or through the lists already processed
   (vertical). */
#include "mining/eclat/ecl_int.h"

using namespace tarvo::ecl;

namespace {

struct TidOps {
  static constexpr bool TAIL = true, SORT = true;
  EclatMiner *ecl;
  size_t next_size(int *const *, int, size_t size) const { return size; }
  bool packed(const int *l) const { return l[0] < 0; }
  int feed(const int *l)
  {
    SixteenItemsMachine *m = ecl->machine;
    const unsigned short *masks = ecl->masks;
    const int *wgts = ecl->wgts;
    /* the transactions with equal masks are adjacent in the sorted bag:
       each run goes to the machine at once */
    for (const int *t = l + 2; *t >= 0; ) {
      unsigned k = masks[*t];
      int w = wgts[*t];
      for (t++; (*t >= 0) && (masks[*t] == k); t++) w += wgts[*t];
      m16_add(m, k, w);
    }
    return m16_mine(m);
  }
  void begin(const int *x)
  { for (const int *t = x + 2; *t >= 0; t++) ecl->flags[*t] = ecl->wgts[*t]; }
  void end(const int *x)
  { for (const int *t = x + 2; *t >= 0; t++) ecl->flags[*t] = 0; }
  int *meet(int *d, const int *, const int *y) const
  {
    const int *f = ecl->flags;
    int *p = d + 2, s = 0, item = y[0];
    for (const int *t = y + 2; *t >= 0; t++)
      if (f[*t] > 0) { *p++ = *t; s += f[*t]; }
    if (item < 0) {                     /* packed list: the union of masks */
      item = INT_MIN;
      for (const int *t = d + 2; t < p; t++) item |= ecl->masks[*t];
    }
    d[0] = item; d[1] = s; *p++ = -1;
    return p;
  }
};

/* whether stored list a holds every transaction of list b */
bool covers(const int *a, const int *b)
{
  a += 2;
  for (b += 2; *b >= 0; b++) {
    while (*a > *b) a++;
    if (*a != *b) return false;
  }
  return true;
}

/* the summed weight of the transactions of two lists */
int common(const int *a, const int *b, const int *wgts)
{
  int s = 0;
  merge_tids(a + 2, b + 2, [&](int t) { s += wgts[t]; });
  return s;
}

struct Tids {                           /* the transactions of a list */
  const TransactionBag *bag; const int *t;
  const Transaction *operator()(int i) const { return tbg_tract(bag, t[i]); }
};

/* the recursion that judges closed and maximal sets itself */
int rec_tcm(EclatMiner *ecl, int **lists, int k, size_t size, int c)
{
  if (sig_aborted()) return -1;
  if (k <= 0) return 0;
  ItemSetReporter *rep = ecl->report;
  bool vert = (ecl->mode & ECL_VERT) != 0;
  int **next = nullptr, *buf = nullptr;
  if ((k >= 2) && (isr_cnt(rep) + 1 < isr_xlim(rep))) {
    next = (int**)tv_malloc((size_t)k * sizeof(int*) + size * sizeof(int));
    if (!next) return -1;
    buf = (int*)(next + k);
  }
  TidOps v; v.ecl = ecl;
  int n = tbg_itemcnt(ecl->bag);
  int *mark = ecl->cnts + n + 1, *cand = ecl->buf;
  int r = 0, step = (ecl->dir < 0) ? -1 : +1;
  for (int j = (step < 0) ? k - 1 : 0; (j >= 0) && (j < k); j += step) {
    int *l = lists[j], u = l[0], s = l[1], len = tid_len(l);
    Tids get{ ecl->bag, l + 2 };
    bool skip = false, here = mine_here(ecl);
    if (vert) {
      for (int i = 0; !skip && (i < c); i++)
        skip = (ecl->stored[i][1] >= s) && covers(ecl->stored[i], l);
    }
    else skip = !here || hidden(ecl, u, len, get, mark, cand);
    if (skip) continue;
    if (!here) { ecl->stored[c++] = l; continue; }   /* another worker's */
    if ((r = isr_addnc(rep, u, s)) < 0) break;
    int g = 0;
    if (buf && (j > 0)) {
      int pex = (ecl->mode & ECL_PERFECT) ? s : INT_MAX;
      int m = 0, *d = buf;
      v.begin(l);
      for (int i = 0; i < j; i++) {
        int *e = v.meet(d, l, lists[i]), x = d[1];
        if      (x >= pex)        isr_addpex(rep, d[0]);
        else if (x >= ecl->supp) { next[m++] = d; d = e; if (x > g) g = x; }
      }
      v.end(l);
      if (m > 0) { r = rec_tcm(ecl, next, m, (size_t)(d - buf), c); if (r < 0) break; }
    }
    bool report;
    if (ecl->target == TARGET_CLOSED) report = g < s;
    else if (g >= ecl->supp) report = false;
    else if (vert) {
      report = true;
      for (int i = 0; report && (i < c); i++)
        report = common(ecl->stored[i], l, ecl->wgts) < ecl->supp;
    }
    else report = !extensible(ecl, u, s, len, get, ecl->cnts, ecl->cnts + 2 * (n + 1));
    if (report && ((r = isr_report(rep)) < 0)) break;
    isr_remove(rep, 1);
    if (vert) ecl->stored[c++] = l;
  }
  tv_free(next);
  return r;
}

} // namespace

extern "C" int eclat_tid(EclatMiner *ecl)
{
  int r, n = start(ecl, &r);
  if (n <= 0) return r;
  TransactionBag *bag = ecl->bag;
  int cnt = tbg_cnt(bag);
  bool packed = (ecl->mode & ECL_FIM16) && (tbg_packed(bag) > 0);
  bool checks = (ecl->mode & (ECL_HORZ | ECL_VERT)) != 0;
  /* counters (with rows of marks and stamps for the checks), weights,
     flags, work buffer, then the masks */
  size_t ints = 3 * ((size_t)n + 1) + 2 * (size_t)cnt + (size_t)tbg_max(bag) + (size_t)n + 17;
  int *mem = (int*)tv_calloc(ints * sizeof(int) + (size_t)cnt * sizeof(unsigned short), 1);
  if (!mem) return -1;
  ecl->cnts  = mem;
  ecl->wgts  = mem + 3 * ((size_t)n + 1);
  ecl->flags = ecl->wgts + cnt;
  ecl->buf   = ecl->flags + cnt;
  ecl->masks = (unsigned short*)(mem + ints);
  int *cnts = (int*)tv_malloc((size_t)n * sizeof(int));
  size_t size = 0;
  if (cnts) size = 3 * (size_t)n + (size_t)occurrences(ecl, n, cnts, packed);
  int **lists = cnts ? (int**)tv_malloc(3 * (size_t)n * sizeof(int*)) : nullptr;
  int *data = lists ? (int*)tv_malloc(size * sizeof(int)) : nullptr;
  r = -1;
  if (data) {
    tid_fill(ecl, n, cnts, data, lists, packed);
    ecl->stored = lists + n;            /* the fill pointers are free again */
    int **ls = lists, m = n, from = 0;
    if (packed) {
      if (lists[0][1] >= ecl->supp) {
        ecl->machine = m16_create(ecl->dir, ecl->supp, ecl->report);
        from = 1;
      }
      else { ls++; m--; }
    }
    int f = 0, k = (!packed || ecl->machine || (lists[0][1] < ecl->supp))
                 ? select(ecl, ls, m, from, &f) : -1;
    if (k >= 0) {
      r = 0;
      if (k > 0) {
        if (checks) r = rec_tcm(ecl, ls, k, size, 0);
        else { TidOps v; v.ecl = ecl; r = rec_lists(ecl, ls, k, size, v); }
      }
      if ((r >= 0) && report_empty(ecl, f)) r = isr_report(ecl->report);
    }
  }
  if (ecl->machine) { m16_delete(ecl->machine); ecl->machine = nullptr; }
  tv_free(data); tv_free(lists); tv_free(cnts); tv_free(mem);
  ecl->cnts = ecl->wgts = ecl->flags = ecl->buf = nullptr;
  ecl->masks = nullptr; ecl->stored = nullptr;
  return r;
}

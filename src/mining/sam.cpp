/* sam.cpp: the SaM miner: object, t-norms, the exact array variants
   (basic, optimised merge, double source buffering), the prefix tree
   variant and fault-tolerant mining. */
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "mining/sam.h"
#include "mining/sam_int.h"
#include "util/alloc.h"
#include "util/sigint.h"
#include "util/status.h"

/*----------------------------------------------------------------------------
  Shared with RElim
----------------------------------------------------------------------------*/
namespace tarvo::sam {

namespace {

constexpr double LOWER = 1.0 - 0x1p-52;  /* pulls products just below */
constexpr double EXACT = 0x1p52;         /* from here doubles are integers */
/* pre-formatted support texts: at most this many numbers */
constexpr int PREFMT_MAX = 65536;

int saturate(double x)
{
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

}  // namespace

int one_target(int target)
{
  if (target & TARGET_MAXIMAL) return TARGET_MAXIMAL;
  if (target & TARGET_CLOSED)  return TARGET_CLOSED;
  return TARGET_FREQUENT;
}

int prepare(TransactionBag *bag, double smin, double sins, double limit,
            int zmin, int mode, int sort, int *supp, double *isup)
{
  int w = tbg_wgt(bag);
  double s = (smin < 0) ? -smin : (w * (smin / 100)) * LOWER;
  int r = saturate((std::fabs(s) < EXACT) ? std::ceil(s) : s);
  *supp = (r > 0) ? r : 1;              /* sets in no transaction never */
  double t = (sins < 0) ? -sins : w * (sins / 100);
  *isup = (t > 0) ? t : DBL_MIN;
  int n = tbg_recode(bag, *supp, -1, -1, -sort);
  if (n < 0)  return TV_NOMEM;
  if (n == 0) return TV_NOFREQ;
  /* a transaction shorter than zmin holds no reported set, but in
     fault-tolerant mining items can still be inserted into it */
  tbg_filter(bag, (limit < 0) ? zmin : 0, nullptr, 0);
  tbg_itsort(bag, -1, 0);
  tbg_sort(bag, -1, 0);
  tbg_reduce(bag, 0);
  int k = mode & SAM_FIM16;
  if ((limit < 0) && (k > 0)) tbg_pack(bag, (k > 16) ? 16 : k);
  return 0;
}

int configure(ItemSetReporter *rep, const TransactionBag *bag, int target,
              int supp, int zmin, int zmax, int eval, double thresh,
              int mode)
{
  isr_setsupp(rep, supp, INT_MAX);
  isr_setsize(rep, zmin, zmax);
  if (eval == SAM_LOGRATIO) isr_seteval(rep, isr_logrto, nullptr, +1, thresh);
  /* The texts of the supports are pre-formatted up to the largest item
     frequency, but never more than PREFMT_MAX of them: one heavy
     transaction must not cost memory for texts that are never written. */
  int max = -1;
  if (mode & SAM_PREFMT) {
    max = ib_maxfrq(tbg_base(bag));
    if (max - supp >= PREFMT_MAX) max = supp + PREFMT_MAX - 1;
  }
  if (isr_prefmt(rep, supp, max) != 0) return -1;
  if (isr_settarg(rep, target, 0, -1) != 0) return -1;
  return 0;
}

}  // namespace tarvo::sam

using namespace tarvo::sam;

/*----------------------------------------------------------------------------
  T-norms
----------------------------------------------------------------------------*/
extern "C" {

double t_min (double a, double b) { return (a < b) ? a : b; }
double t_nilp(double a, double b) { return (a + b <= 1) ? 0 : (a < b) ? a : b; }
double t_prod(double a, double b) { return a * b; }
double t_luka(double a, double b) { double c = a + b - 1; return (c > 0) ? c : 0; }
double t_hama(double a, double b)
{ double c = a + b - a * b; return (c > 0) ? a * b / c : 0; }

TNORM *const tnorms[5] = { t_min, t_nilp, t_prod, t_luka, t_hama };

}  // extern "C"

/*----------------------------------------------------------------------------
  Exact array variants
----------------------------------------------------------------------------*/
namespace {

/* a transaction of the current database: its remaining items (descending,
   ended by TA_END) and its weight; an array ends with a null pointer */
struct Entry {
  const int *items;
  int        wgt;
};

/* descending lexicographic order: > 0 if a goes first; TA_END is the
   smallest item, so a proper prefix goes after its extensions */
inline int cmp(const int *a, const int *b)
{
  while ((*a == *b) && (*a != TA_END)) { a++; b++; }
  return (*a > *b) ? 1 : (*a < *b) ? -1 : 0;
}

/* Merges the sorted block q (m entries) with the sorted rest (r entries)
   into out, combining equal item lists; returns the number written.  out
   may lie before the rest, overlapping it (out <= rest): every entry is
   read before it can be overwritten.  With bsearch, each block entry
   finds its place in the rest by a binary search and the rest entries in
   front of it move as one block. */
int merge(Entry *out, const Entry *q, int m, const Entry *rest, int r,
          bool bsearch)
{
  Entry *o = out;
  const Entry *qe = q + m, *re = rest + r;
  if (bsearch) {
    for ( ; q < qe; q++) {
      int lo = 0, hi = (int)(re - rest);
      bool eq = false;
      while (lo < hi) {
        int mid = (lo + hi) / 2, c = cmp(rest[mid].items, q->items);
        if (c > 0) lo = mid + 1;
        else { hi = mid; eq = (c == 0); }
      }
      eq = eq && (lo < (int)(re - rest)) && (cmp(rest[lo].items, q->items) == 0);
      if (lo > 0) {
        std::memmove(o, rest, (size_t)lo * sizeof(Entry));
        o += lo; rest += lo;
      }
      *o = *q;
      if (eq) { o->wgt += rest->wgt; rest++; }
      o++;
    }
  } else {
    while ((q < qe) && (rest < re)) {
      int c = cmp(q->items, rest->items);
      if      (c > 0) *o++ = *q++;
      else if (c < 0) *o++ = *rest++;
      else { o->items = q->items; o->wgt = q->wgt + rest->wgt; o++; q++; rest++; }
    }
    while (q < qe) *o++ = *q++;
  }
  if (rest < re) {
    std::memmove(o, rest, (size_t)(re - rest) * sizeof(Entry));
    o += re - rest;
  }
  return (int)(o - out);
}

/* whether a block of m entries is merged into a rest of r entries by
   binary searches */
inline bool use_bsearch(bool opt, int m, int r) { return opt && ((int64_t)16 * m <= r); }

/* the perfect extension bound of the current set */
inline int pex_bound(const SamMiner *sam)
{ return (sam->mode & SAM_PERFECT) ? isr_supp(sam->report) : INT_MAX; }

/* hands the entries to the machine and mines it */
int to_machine(SamMiner *sam, const Entry *a, int n)
{
  for (int k = 0; k < n; k++) m16_add(sam->machine, (unsigned)*a[k].items, a[k].wgt);
  return m16_mine(sam->machine);
}

/* adds the item, recurses on the conditional database q (m entries) with
   rec, reports and removes: the last result, negative on failure */
template <class Rec>
int extend(SamMiner *sam, int i, int s, int m, Rec rec)
{
  ItemSetReporter *rep = sam->report;
  if (s < sam->supp) return 0;
  int r = isr_add(rep, i, s);
  if (r <= 0) return r;
  if ((m > 0) && (isr_cnt(rep) < isr_xlim(rep))) {
    r = rec();
    if (r < 0) return r;
  }
  r = isr_report(rep);
  if (r < 0) return r;
  isr_remove(rep, 1);
  return r;
}

/* basic and optimised recursion; a holds n entries and a terminator */
int recurse(SamMiner *sam, Entry *a, int n, bool opt)
{
  if (sig_aborted()) return -1;
  int pex = pex_bound(sam);
  Entry *q = (Entry*)tv_malloc(((size_t)n + 1) * sizeof(Entry));
  if (!q) return -1;
  int r = 0;
  while (n > 0) {
    if (sig_aborted()) { r = -1; break; }   /* also between items: a merge */
    int i = *a->items;                      /* can take long */
    if (i < 0) { r = to_machine(sam, a, n); break; }   /* packed items */
    int k = 0, s = 0;                   /* split off the block of i */
    for ( ; (k < n) && (*a[k].items == i); k++) {
      q[k].items = a[k].items + 1; q[k].wgt = a[k].wgt; s += a[k].wgt; }
    int m = k;
    if (*q[m-1].items == TA_END) m--;   /* only the last can be empty */
    if (s >= pex) {                     /* the block is the whole database */
      isr_addpex(sam->report, i);
      std::memcpy(a, q, (size_t)m * sizeof(Entry));
      n = m; a[n].items = nullptr;
      continue;
    }
    n = merge(a, q, m, a + k, n - k, use_bsearch(opt, m, n - k));
    a[n].items = nullptr;
    r = extend(sam, i, s, m, [&] { return recurse(sam, q, m, opt); });
    if (r < 0) break;
  }
  tv_free(q);
  return r;
}

/* Double source buffering.  The database is the main source (the array
   handed in, its entries ending at a + n) and the buffer source at the
   back of the level's own array (ending at its last entry).  Both sources
   keep their ends fixed: a merged source is written so that it ends where
   the source ended, so the live entries of both never leave their areas
   (the two hold at most n entries together).  When equal item lists are
   combined, the merged run is shorter than the area reserved for it and
   is moved up to the end, so that no stale entry stays in front of it. */
struct Source { Entry *beg, *end; int size() const { return (int)(end - beg); } };

/* merges the block q (m entries, disjoint from the source) with the rest
   of src behind its first k entries, the result ending at src.end */
void merge_into(Source &src, int k, const Entry *q, int m, bool bs)
{
  Entry *rest = src.beg + k;
  int r = (int)(src.end - rest);
  Entry *out = rest - m;
  int n = merge(out, q, m, rest, r, bs);
  if (n < m + r) std::memmove(src.end - n, out, (size_t)n * sizeof(Entry));
  src.beg = src.end - n;
}

int rec_dsb(SamMiner *sam, Entry *a, int n)
{
  if (sig_aborted()) return -1;
  int pex = pex_bound(sam);
  Entry *q = (Entry*)tv_malloc((2 * (size_t)n + 2) * sizeof(Entry));
  if (!q) return -1;
  Source main = { a, a + n }, buf = { q + 2 * (size_t)n + 1, q + 2 * (size_t)n + 1 };
  int r = 0;
  while ((main.size() > 0) || (buf.size() > 0)) {
    if (sig_aborted()) { r = -1; break; }
    int i = INT_MIN;
    if (main.size() > 0) i = *main.beg->items;
    if ((buf.size() > 0) && (*buf.beg->items > i)) i = *buf.beg->items;
    if (i < 0) {                        /* only packed items are left */
      const Source both[2] = { main, buf };
      for (const Source &src : both)
        for (const Entry *e = src.beg; e < src.end; e++)
          m16_add(sam->machine, (unsigned)*e->items, e->wgt);
      r = m16_mine(sam->machine);
      break;
    }
    int ka = 0, kb = 0, s = 0;          /* the blocks of i in both sources */
    while ((main.beg + ka < main.end) && (*main.beg[ka].items == i)) s += main.beg[ka++].wgt;
    while ((buf.beg + kb < buf.end) && (*buf.beg[kb].items == i)) s += buf.beg[kb++].wgt;
    for (int k = 0; k < ka; k++) main.beg[k].items++;
    for (int k = 0; k < kb; k++) buf.beg[k].items++;
    int m = merge(q, main.beg, ka, buf.beg, kb, false);
    if ((m > 0) && (*q[m-1].items == TA_END)) m--;
    if (s >= pex) {                     /* both blocks are the database */
      isr_addpex(sam->report, i);
      std::memcpy(main.end - m, q, (size_t)m * sizeof(Entry));
      main.beg = main.end - m;
      buf.beg = buf.end;
      continue;
    }
    int ra = main.size() - ka, rb = buf.size() - kb;
    if (ra < rb) { merge_into(main, ka, q, m, use_bsearch(true, m, ra)); buf.beg += kb; }
    else         { merge_into(buf,  kb, q, m, use_bsearch(true, m, rb)); main.beg += ka; }
    if ((main.size() > sam->merge) && (buf.size() > sam->merge)) {
      merge_into(main, 0, buf.beg, buf.size(), false);
      buf.beg = buf.end;
    }
    r = extend(sam, i, s, m, [&] { return rec_dsb(sam, q, m); });
    if (r < 0) break;
  }
  tv_free(q);
  return r;
}

/* the top-level array of the array variants (the bag's transactions in
   bag order, without empty ones and those of weight 0; extra entries to
   spare at the end) */
Entry *top_array(const TransactionBag *bag, int extra, int *n)
{
  int cnt = tbg_cnt(bag);
  Entry *a = (Entry*)tv_malloc(((size_t)cnt + (size_t)extra) * sizeof(Entry));
  if (!a) return nullptr;
  int k = 0;
  for (int t = 0; t < cnt; t++) {
    const Transaction *ta = tbg_tract(bag, t);
    if ((ta->wgt <= 0) || (ta->items[0] == TA_END)) continue;
    a[k].items = ta->items; a[k].wgt = ta->wgt; k++;
  }
  a[k].items = nullptr;
  *n = k;
  return a;
}

/* the frame of the exact variants: empty set, machine, recursion */
template <class Run>
int run_exact(SamMiner *sam, Run run)
{
  TransactionBag *bag = sam->bag;
  if (tbg_wgt(bag) < sam->supp) return 0;   /* nothing can be frequent */
  if (tbg_itemcnt(bag) > 0) {
    if (sam->mode & SAM_FIM16) {
      sam->machine = m16_create(-1, sam->supp, sam->report);
      if (!sam->machine) return -1;
    }
    int r = run();
    if (sam->machine) { m16_delete(sam->machine); sam->machine = nullptr; }
    if (r < 0) return r;
  }
  return isr_report(sam->report);
}

template <class Rec>
int run_array(SamMiner *sam, int extra, Rec rec)
{
  return run_exact(sam, [&] {
    int n;
    Entry *a = top_array(sam->bag, extra, &n);
    if (!a) return -1;
    int r = rec(a, n);
    tv_free(a);
    return r;
  });
}

/*----------------------------------------------------------------------------
  Prefix tree variant
----------------------------------------------------------------------------*/
struct Node {
  int   item;                           /* item code (negative: packed) */
  int   supp;                           /* weight of the transactions */
  Node *sibling;                        /* next node, smaller item */
  Node *children;                       /* first child, largest item */
};

constexpr size_t BLKSIZE = 65535;

/* merges two sibling lists (descending items), combining equal items */
Node *merge_nodes(Node *a, Node *b)
{
  Node *head = nullptr, **o = &head;
  while (a && b) {
    if      (a->item > b->item) { *o = a; o = &a->sibling; a = a->sibling; }
    else if (a->item < b->item) { *o = b; o = &b->sibling; b = b->sibling; }
    else {
      a->supp += b->supp;
      a->children = merge_nodes(a->children, b->children);
      *o = a; o = &a->sibling; a = a->sibling; b = b->sibling;
    }
  }
  *o = a ? a : b;
  return head;
}

/* copies a sibling list with all descendants; *ok becomes false when
   memory runs out (the copy is then incomplete) */
Node *copy_nodes(MemorySystem *mem, const Node *src, bool *ok)
{
  Node *head = nullptr, **o = &head;
  for ( ; src; src = src->sibling) {
    Node *c = (Node*)ms_alloc(mem);
    if (!c) { *ok = false; break; }
    c->item = src->item; c->supp = src->supp; c->sibling = nullptr;
    c->children = src->children ? copy_nodes(mem, src->children, ok) : nullptr;
    *o = c; o = &c->sibling;
    if (!*ok) break;
  }
  *o = nullptr;
  return head;
}

/* what the tree recursion needs (SaM and RElim share it) */
struct TreeRun {
  ItemSetReporter     *rep;
  int                  supp, mode;
  MemorySystem        *mem;
  SixteenItemsMachine *machine;
};

int rec_tree(TreeRun &tr, Node *list)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = tr.rep;
  int pex = (tr.mode & SAM_PERFECT) ? isr_supp(rep) : INT_MAX, r = 0;
  while (list) {
    if (sig_aborted()) return -1;
    Node *nd = list;
    int i = nd->item, s = nd->supp;
    if (i < 0) {                        /* only packed items are left */
      for ( ; nd; nd = nd->sibling) m16_add(tr.machine, (unsigned)nd->item, nd->supp);
      return m16_mine(tr.machine);
    }
    if (s >= pex) isr_addpex(rep, i);
    else if (s >= tr.supp) {
      r = isr_add(rep, i, s);
      if (r < 0) return r;
      if (r > 0) {
        if (nd->children && (isr_cnt(rep) < isr_xlim(rep))) {
          if (ms_push(tr.mem) < 0) return -1;
          bool ok = true;
          Node *c = copy_nodes(tr.mem, nd->children, &ok);
          r = ok ? rec_tree(tr, c) : -1;
          ms_pop(tr.mem);
          if (r < 0) return r;
        }
        r = isr_report(rep);
        if (r < 0) return r;
        isr_remove(rep, 1);
      }
    }
    list = merge_nodes(nd->sibling, nd->children);   /* eliminates i */
  }
  return r;
}

}  // namespace

namespace tarvo::sam {

int mine_tree(ItemSetReporter *rep, const TransactionBag *bag, int supp,
              int mode)
{
  if (tbg_wgt(bag) < supp) return 0;    /* nothing can be frequent */
  if (tbg_itemcnt(bag) <= 0) return isr_report(rep);
  TreeRun tr = { rep, supp, mode, ms_create(sizeof(Node), BLKSIZE), nullptr };
  int r = tr.mem ? 0 : -1;
  if ((r == 0) && (mode & SAM_FIM16) && !(tr.machine = m16_create(-1, supp, rep)))
    r = -1;
  Node *root = nullptr;
  for (int t = tbg_cnt(bag); (r == 0) && (--t >= 0); ) {
    const Transaction *ta = tbg_tract(bag, t);
    if (ta->wgt <= 0) continue;
    Node **p = &root;
    for (const int *s = ta->items; *s != TA_END; s++) {
      while (*p && ((*p)->item > *s)) p = &(*p)->sibling;
      if (!*p || ((*p)->item != *s)) {
        Node *nd = (Node*)ms_alloc(tr.mem);
        if (!nd) { r = -1; break; }
        nd->item = *s; nd->supp = 0; nd->children = nullptr;
        nd->sibling = *p; *p = nd;
      }
      (*p)->supp += ta->wgt;
      p = &(*p)->children;
    }
  }
  if (r == 0) r = rec_tree(tr, root);
  if (r >= 0) r = isr_report(rep);
  if (tr.machine) m16_delete(tr.machine);
  if (tr.mem) ms_delete(tr.mem);
  return r;
}

}  // namespace tarvo::sam

namespace {

/*----------------------------------------------------------------------------
  Fault-tolerant mining
----------------------------------------------------------------------------*/
/* a transaction (or several equal ones with the same factor): remaining
   items, the weight that contains the whole current set (exact), the
   weight it stands for (cnt) and the factor of the items inserted so far */
struct FtEntry {
  const int *items;
  int        exact;
  int        cnt;
  double     fac;
};

/* order of the fault-tolerant arrays: descending item lists, then
   ascending factors; > 0 if a goes first, 0 for equal pairs */
inline int ftcmp(const FtEntry &a, const FtEntry &b)
{
  int c = cmp(a.items, b.items);
  if (c) return c;
  return (a.fac < b.fac) ? 1 : (a.fac > b.fac) ? -1 : 0;
}

/* appends e to the output, combining it with the last entry when both
   have the same item list and factor */
inline void put(FtEntry *out, FtEntry *&o, const FtEntry &e)
{
  if ((o > out) && (ftcmp(o[-1], e) == 0)) { o[-1].exact += e.exact; o[-1].cnt += e.cnt; }
  else *o++ = e;
}

/* whether a factor still counts */
inline bool counts(double f, double limit) { return (limit > 0) ? (f >= limit) : (f > 0); }

/* Merges the block b (kb entries) with the rest (r entries) into out
   (out <= rest allowed, as for merge).  With pen > 0 the rest entries
   receive the item: exact weight 0 and factor T(factor, pen), dropped when
   the factor no longer counts; else they are taken unchanged.  Returns
   the number of entries written. */
int ftmerge(FtEntry *out, const FtEntry *b, int kb, const FtEntry *rest,
            int r, const SamMiner *sam, double pen)
{
  FtEntry *o = out;
  const FtEntry *be = b + kb, *re = rest + r;
  FtEntry e;
  bool have = false;                    /* e: the next rest entry */
  for (;;) {
    while (!have && (rest < re)) {
      e = *rest++;
      if (pen > 0) {
        e.exact = 0; e.fac = sam->tnorm(e.fac, pen);
        if (!counts(e.fac, sam->limit)) continue;
      }
      have = true;
    }
    if (!have) break;
    while ((b < be) && (ftcmp(*b, e) > 0)) put(out, o, *b++);
    put(out, o, e);
    have = false;
  }
  while (b < be) put(out, o, *b++);
  return (int)(o - out);
}

int rec_ft(SamMiner *sam, FtEntry *a, int n)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = sam->report;
  bool nocheck = (sam->target != TARGET_FREQUENT);
  FtEntry *q = (FtEntry*)tv_malloc(2 * ((size_t)n + 1) * sizeof(FtEntry));
  if (!q) return -1;
  FtEntry *b = q + n + 1;               /* the split block */
  int r = 0;
  while ((n > 0) && (*a->items != TA_END)) {
    if (sig_aborted()) { r = -1; break; }
    int i = *a->items, k = 0, s = 0;
    double t = 0, pen = ib_getpen(sam->base, i);
    for ( ; (k < n) && (*a[k].items == i); k++) {
      b[k] = a[k]; b[k].items++;
      s += a[k].exact; t += a[k].cnt * a[k].fac;
    }
    if ((k == n) && (sam->mode & SAM_PERFECT)) {
      isr_addpex(rep, i);               /* i is in every transaction */
      std::memcpy(a, b, (size_t)n * sizeof(FtEntry));
      continue;
    }
    if ((s >= sam->supp) && (pen > 0))
      for (int j = k; j < n; j++) {
        double f = sam->tnorm(a[j].fac, pen);
        if (counts(f, sam->limit)) t += a[j].cnt * f;
      }
    if ((s >= sam->supp) && (t >= sam->isup)) {
      r = nocheck ? isr_addncw(rep, i, s, t) : isr_addwgt(rep, i, s, t);
      if (r < 0) break;
      if (r > 0) {
        if (isr_cnt(rep) < isr_xlim(rep)) {
          int m = (pen > 0) ? ftmerge(q, b, k, a + k, n - k, sam, pen)
                            : ftmerge(q, b, k, a + k, 0, sam, 0);
          r = rec_ft(sam, q, m);
          if (r < 0) break;
        }
        r = isr_report(rep);
        if (r < 0) break;
        isr_remove(rep, 1);
      }
    }
    n = ftmerge(a, b, k, a + k, n - k, sam, 0);   /* eliminates i */
  }
  tv_free(q);
  return r;
}

int run_ft(SamMiner *sam)
{
  TransactionBag *bag = sam->bag;
  /* the weighted support never exceeds the total weight */
  if ((tbg_wgt(bag) < sam->supp) || (tbg_wgt(bag) < sam->isup)) return 0;
  sam->base = tbg_base(bag);
  if (tbg_itemcnt(bag) > 0) {
    int cnt = tbg_cnt(bag), n = 0;
    FtEntry *a = (FtEntry*)tv_malloc(((size_t)cnt + 1) * sizeof(FtEntry));
    if (!a) return -1;
    for (int k = 0; k < cnt; k++) {
      const Transaction *ta = tbg_tract(bag, k);
      if (ta->wgt > 0) a[n++] = { ta->items, ta->wgt, ta->wgt, 1.0 };
    }
    sam->scratch = a;
    int r = rec_ft(sam, a, n);
    sam->scratch = nullptr;
    tv_free(a);
    if (r < 0) return r;
  }
  return isr_report(sam->report);
}

}  // namespace

/*----------------------------------------------------------------------------
  Miner object
----------------------------------------------------------------------------*/
extern "C" {

SamMiner *sam_create(int target, double smin, double sins, double limit,
                     int zmin, int zmax, int tnorm, int eval, double thresh,
                     int variant, int mode)
{
  if (variant == SAM_AUTO) variant = SAM_OPTIM;
  if ((variant < SAM_BASIC) || (variant > SAM_TREE)) variant = SAM_BASIC;
  if ((tnorm < 0) || (tnorm > 4)) tnorm = T_MIN;
  SamMiner *sam = (SamMiner*)tv_calloc(1, sizeof(SamMiner));
  if (!sam) return nullptr;
  sam->target  = one_target(target);
  sam->smin    = smin;
  sam->supp    = 1;
  sam->sins    = sins;
  sam->isup    = DBL_MIN;
  sam->tnorm   = tnorms[tnorm];
  sam->limit   = limit;
  sam->zmin    = zmin;
  sam->zmax    = zmax;
  sam->eval    = eval;
  sam->thresh  = thresh / 100;
  sam->variant = variant;
  sam->mode    = mode;
  return sam;                           /* pointers are null (calloc) */
}

void sam_delete(SamMiner *sam, int deldata)
{
  if (!sam) return;
  if (sam->machine) m16_delete(sam->machine);
  if (sam->mem) ms_delete(sam->mem);
  if (deldata) {
    if (sam->report) isr_delete(sam->report, 0);
    if (sam->bag)    tbg_delete(sam->bag, 1);
  }
  tv_free(sam);
}

int sam_data(SamMiner *sam, TransactionBag *bag, int sort)
{
  sam->bag = bag;
  return prepare(bag, sam->smin, sam->sins, sam->limit, sam->zmin,
                 sam->mode, sort, &sam->supp, &sam->isup);
}

int sam_report(SamMiner *sam, ItemSetReporter *report)
{
  sam->report = report;
  return configure(report, sam->bag, sam->target, sam->supp, sam->zmin,
                   sam->zmax, sam->eval, sam->thresh, sam->mode);
}

int sam_base(SamMiner *sam)
{ return run_array(sam, 1, [&](Entry *a, int n) { return recurse(sam, a, n, false); }); }

int sam_opt(SamMiner *sam)
{ return run_array(sam, 1, [&](Entry *a, int n) { return recurse(sam, a, n, true); }); }

int sam_dsb(SamMiner *sam)
{ return run_array(sam, 2, [&](Entry *a, int n) { return rec_dsb(sam, a, n); }); }

int sam_tree(SamMiner *sam)
{ return mine_tree(sam->report, sam->bag, sam->supp, sam->mode); }

int sam_ins(SamMiner *sam) { return run_ft(sam); }
int sam_lim(SamMiner *sam) { return run_ft(sam); }

int sam_mine(SamMiner *sam, int merge)
{
  int r;
  if      (sam->limit > 0)  r = sam_lim(sam);
  else if (sam->limit == 0) r = sam_ins(sam);
  else switch (sam->variant) {
    case SAM_OPTIM:  r = sam_opt(sam); break;
    case SAM_DOUBLE: sam->merge = merge; r = sam_dsb(sam); break;
    case SAM_TREE:   r = sam_tree(sam); break;
    default:         r = sam_base(sam); break;
  }
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

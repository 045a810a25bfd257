/* fpg_par.cpp: FP-growth on several threads.

   The calling thread builds one FP-tree of the complex variant (read-only
   from then on).  Each top-level header i is a branch: the item sets whose
   last header (least frequent item) is i.  Workers take branches from a
   queue ordered by an estimate of their cost (nodes of the header times
   the headers above it), each with its own copy of the miner (work area,
   16-items machine), its own conditional tree and memory system and its
   own reporter.

   A worker's reporter has the caller's configuration, but its filter (or
   generator table) knows only the sets of the branches this worker mined;
   for generators it skips the subset without the branch item, which lies
   in another branch.  What it refuses has no set below it that the
   sequential run reports (a recorded superset with the same support holds
   an item outside the branch that every extension shares), so it explores
   at least the part of the search that leads to a reported set.  Instead of output it keeps a journal: every
   report that passes its filter, as the difference of the current set
   (items with supports and perfect extensions per level) to the last one.

   The calling thread replays the journals in the sequential branch order
   into the caller's reporter: it re-adds the items (where its own filter
   or generator check, which now knows every earlier branch, refuses one,
   the journal below it is skipped), registers the perfect extensions and
   reports.  That is the call sequence of the sequential complex variant
   (without tail pruning), so the result is the same as a set and even in
   the same order; replay of a branch overlaps with mining the later ones.
   Only the calling thread touches the caller's reporter (and through it a
   Java sink).

   Failure: a worker that runs out of memory sets the failure flag, the
   others stop at their next branch; the abort flag stops every worker
   within its recursion.  Everything is freed on every path. */
#include <algorithm>
#include <atomic>
#include <climits>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "mining/fpgrowth/fpg_cmplx.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace {

/* a growing int list: one branch's journal */
struct Journal {
  int   *data;
  size_t len, cap;
};

bool reserve(Journal *j, size_t n)
{
  if (j->len + n <= j->cap) return true;
  size_t cap = j->cap ? j->cap : 256;
  while (cap < j->len + n) cap *= 2;
  int *d = (int*)tv_realloc(j->data, cap * sizeof(int));
  if (!d) return false;
  j->data = d; j->cap = cap;
  return true;
}

struct Shared;

/* A unit of work: a whole branch (slot -1) or, for a branch split a second
   time, a run of headers of its conditional tree (slot s: the s-th run in
   the sequential order).  The first unit of a split branch builds the
   conditional tree that its slot units share. */
struct Unit {
  int branch, slot;
};

/* A branch chosen for a second split (by its estimated cost). */
struct Split {
  FpComplexTree *cond;                  /* shared conditional tree, or null */
  int           *pexs;                  /* perfect extensions of the branch */
  int            npex;                  /* item, oldest first */
  int            m;                     /* headers of cond; -1: not split */
  int            slots;                 /* slot units that follow it */
  int           *bounds;                /* slot s: the headers from */
};                                      /* bounds[s] to bounds[s+1]-1 */

struct Worker {
  Shared          *sh;
  FpGrowthMiner    fpg;               /* the worker's copy of the miner */
  ItemSetReporter *rep;               /* its reporter (journal, no output) */
  FpComplexTree   *cond;              /* its conditional tree, or null */
  Journal         *jn;                /* journal of the current branch */
  int             *items, *pexs;      /* last journaled set: items and */
  int              cnt;               /* perfect extensions per level */
  bool             nomem;             /* the journal could not grow */
  bool             started;           /* the thread runs */
  pthread_t        tid;
};

struct Shared {
  FpGrowthMiner   *fpg;               /* the caller's miner */
  FpComplexTree   *tree;              /* the shared tree */
  int              h;                 /* number of branches */
  int              nu;                /* number of units */
  Unit            *units;             /* units in the order taken */
  int             *first;             /* per branch: its first unit */
  Split           *splits;            /* per branch */
  Journal         *jns;               /* journal per unit */
  char            *done;              /* per unit: 1 mined (under mtx) */
  const int       *pex0;              /* perfect extensions of the empty */
  int              npex0;             /* set, most recent first */
  std::atomic<int> next{0};           /* index into order */
  std::atomic<int> failed{0};         /* a worker ran out of memory */
  pthread_mutex_t  mtx;
  pthread_cond_t   cv;
};

/* Journal entry of one report: [levels popped][new perfect extensions of
   the deepest kept level][them][levels pushed] then per pushed level
   [item][support][number of perfect extensions][them]; perfect extensions
   oldest first. */
int journal(ItemSetReporter *rep, void *data)
{
  Worker *w = static_cast<Worker*>(data);
  int c = isr_cnt(rep);
  int m = (c < w->cnt) ? c : w->cnt;
  int j = 0;
  while ((j < m) && (w->items[j] == isr_itemx(rep, j))) j++;
  int k = 0;                            /* first level with other pexs */
  while ((k <= j) && (w->pexs[k] == isr_pexlvl(rep, k))) k++;
  if (k < j) j = k;
  int newp = isr_pexlvl(rep, j) - w->pexs[j];
  if (newp < 0) { j--; newp = 0; }      /* (level 0 never changes) */
  if (!reserve(w->jn, 4 + 3 * (size_t)c + (size_t)isr_pexcnt(rep))) {
    w->nomem = true; return -1; }
  const int *px = isr_pexs(rep);        /* level c first, most recent first */
  int *p = w->jn->data + w->jn->len;
  *p++ = w->cnt - j;
  *p++ = newp;
  int seg = 0;                          /* offset of level j's segment */
  for (int l = c; l > j; l--) seg += isr_pexlvl(rep, l);
  for (int q = newp; --q >= 0; ) *p++ = px[seg + q];
  *p++ = c - j;
  /* levels j+1 .. c; their segments lie from the top of the stack down */
  int top = 0;
  for (int l = c; l > j; l--) top += isr_pexlvl(rep, l);
  for (int l = j + 1; l <= c; l++) {
    int q = isr_pexlvl(rep, l);
    top -= q;                           /* segment of level l: top .. +q */
    *p++ = isr_itemx(rep, l - 1);
    *p++ = isr_suppx(rep, l);
    *p++ = q;
    for (int e = q; --e >= 0; ) *p++ = px[top + e];
  }
  w->jn->len = (size_t)(p - w->jn->data);
  for (int l = j; l < c; l++) w->items[l] = isr_itemx(rep, l);
  for (int l = j; l <= c; l++) w->pexs[l] = isr_pexlvl(rep, l);
  w->cnt = c;
  return 0;
}

/* Starts the journal of a new branch: the worker's reporter holds only the
   perfect extensions of the empty set between branches. */
void start_branch(Worker *w, Journal *jn)
{
  w->jn = jn;
  w->cnt = 0;
  w->pexs[0] = isr_pexlvl(w->rep, 0);
}

bool wait_for(Shared *sh, int u);

/* The first unit of a branch chosen for a second split: builds the shared
   conditional tree when the branch is worth it (more headers than the
   16-items machine takes), else mines the branch whole. */
int build_split(Worker *w, int i)
{
  Shared *sh = w->sh;
  Split  *sp = &sh->splits[i];
  ItemSetReporter *rep = w->rep;
  const FpComplexHeader *h = &sh->tree->hdrs[i];
  int r = isr_add(rep, h->item, h->supp);
  if (r <= 0) return r;                 /* refused: nothing below it */
  int m = 0;
  if (h->list->succ && w->cond) {
    sp->cond = (FpComplexTree*)tv_malloc(ctree_size((size_t)i));
    if (!sp->cond) return -1;
    if (!(sp->cond->mem = ms_create(sizeof(FpComplexNode), BLKSIZE))) {
      tv_free(sp->cond); sp->cond = nullptr; return -1; }
    m = select_cond(&w->fpg, sh->tree, i, sp->cond);
  }
  if ((m <= 0) || ((m <= 16) && w->fpg.machine)) {
    isr_remove(rep, 1);                 /* (the perfect extensions too) */
    return cmplx_branch(&w->fpg, sh->tree, w->cond, i);
  }
  int np = isr_pexlvl(rep, 1);
  sp->pexs   = (int*)tv_malloc(((size_t)np + (size_t)sp->slots + 2) * sizeof(int));
  size_t *nodes = (size_t*)tv_calloc((size_t)m, sizeof(size_t));
  if (!sp->pexs || !nodes) { tv_free(nodes); return -1; }
  sp->bounds = sp->pexs + np + 1;
  const int *px = isr_pexs(rep);        /* most recent first */
  for (int e = 0; e < np; e++) sp->pexs[e] = px[np - 1 - e];
  sp->npex = np;
  r = build_cond(&w->fpg, sh->tree, i, sp->cond, m, nodes);
  isr_remove(rep, 1);
  if (r >= 0) {                         /* runs of about equal cost */
    int dir = w->fpg.dir;
    double total = 0, sum = 0;
    for (int k = 0; k < m; k++) total += (double)nodes[k] * (double)(k + 1);
    int s = 0;
    sp->bounds[0] = 0;
    for (int p = 0; p < m; p++) {
      int k = (dir > 0) ? p : m - 1 - p;
      sum += (double)nodes[k] * (double)(k + 1);
      while ((s + 1 < sp->slots) && (sum * sp->slots >= total * (s + 1)))
        sp->bounds[++s] = p + 1;
    }
    while (s < sp->slots) sp->bounds[++s] = m;
    sp->m = m;
  }
  tv_free(nodes);
  return (r < 0) ? -1 : 0;
}

/* Slot s of split branch i: the branch item and its perfect extensions are
   added and the s-th run of headers of the shared conditional tree is
   mined. */
int mine_slot(Worker *w, int i, int s)
{
  Shared *sh = w->sh;
  const Split *sp = &sh->splits[i];
  if (!wait_for(sh, sh->first[i])) return -1;
  if ((sp->m < 0) || (sp->bounds[s] >= sp->bounds[s + 1]))
    return 0;                           /* not split or an empty run */
  ItemSetReporter *rep = w->rep;
  const FpComplexHeader *h = &sh->tree->hdrs[i];
  int r = isr_add(rep, h->item, h->supp);
  if (r <= 0) return r;
  for (int e = 0; e < sp->npex; e++) isr_addpex(rep, sp->pexs[e]);
  w->cnt = 1;                           /* the journal starts below it */
  w->items[0] = h->item;
  w->pexs[1] = isr_pexlvl(rep, 1);
  for (int p = sp->bounds[s]; (p < sp->bounds[s + 1]) && (r >= 0); p++) {
    if (w->cond) ms_clear(w->cond->mem, 0);
    r = cmplx_branch(&w->fpg, sp->cond, w->cond, (w->fpg.dir > 0) ? p : sp->m - 1 - p);
  }
  isr_remove(rep, 1);
  return r;
}

void *work(void *data)
{
  Worker *w = static_cast<Worker*>(data);
  Shared *sh = w->sh;
  for (;;) {
    if (sh->failed.load(std::memory_order_relaxed) || sig_aborted()) break;
    int u = sh->next.fetch_add(1, std::memory_order_relaxed);
    if (u >= sh->nu) break;
    Unit un = sh->units[u];
    int i = un.branch;
    start_branch(w, &sh->jns[u]);
    if (w->cond) ms_clear(w->cond->mem, 0);
    int r = (un.slot >= 0)           ? mine_slot(w, i, un.slot)
          : (sh->splits[i].slots > 0) ? build_split(w, i)
          : cmplx_branch(&w->fpg, sh->tree, w->cond, i);
    if ((r < 0) && !sig_aborted()) sh->failed.store(1, std::memory_order_relaxed);
    pthread_mutex_lock(&sh->mtx);
    sh->done[u] = 1;
    pthread_cond_broadcast(&sh->cv);
    pthread_mutex_unlock(&sh->mtx);
    if (r < 0) break;
  }
  pthread_mutex_lock(&sh->mtx);        /* wake the replay on the way out */
  pthread_cond_broadcast(&sh->cv);
  pthread_mutex_unlock(&sh->mtx);
  return nullptr;
}

/* Replays one unit's journal into the caller's reporter, which holds the
   base levels the journal starts below; 0 or -1. */
int replay(ItemSetReporter *rep, const Journal *jn, int base)
{
  const int *p = jn->data, *end = p + jn->len;
  int d = base, a = base;               /* journal depth, depth added */
  while (p < end) {
    d -= *p++;
    if (a > d) { isr_remove(rep, a - d); a = d; }
    int n = *p++;
    for (; n > 0; n--, p++) if (a == d) isr_addpex(rep, *p);
    n = *p++;
    for (; n > 0; n--) {
      int item = p[0], supp = p[1], q = p[2];
      p += 3;
      if (a == d++) {
        int r = isr_add(rep, item, supp);
        if (r < 0) return -1;
        if (r > 0) { a = d; for (int e = 0; e < q; e++) isr_addpex(rep, p[e]); }
      }
      p += q;
    }
    if ((a == d) && (isr_report(rep) < 0)) return -1;
  }
  isr_remove(rep, a - base);
  return 0;
}

/* waits until unit u is mined or the run fails; true if it was mined */
bool wait_for(Shared *sh, int u)
{
  pthread_mutex_lock(&sh->mtx);
  while (!sh->done[u] && !sh->failed.load(std::memory_order_relaxed)
  &&     !sig_aborted()) {
    struct timespec ts;                 /* poll the abort flag */
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_nsec += 20 * 1000 * 1000;
    if (ts.tv_nsec >= 1000000000L) { ts.tv_sec++; ts.tv_nsec -= 1000000000L; }
    pthread_cond_timedwait(&sh->cv, &sh->mtx, &ts);
  }
  bool ok = sh->done[u] != 0;
  pthread_mutex_unlock(&sh->mtx);
  return ok && !sh->failed.load(std::memory_order_relaxed) && !sig_aborted();
}

void free_worker(Worker *w)
{
  if (w->rep) isr_delete(w->rep, 0);
  if (w->fpg.machine) m16_delete(w->fpg.machine);
  if (w->cond) { ms_delete(w->cond->mem); tv_free(w->cond); }
  tv_free(w->fpg.buf);
  tv_free(w->items);
}

/* Sets up a worker; 0, or -1 when memory runs out. */
int init_worker(Worker *w, Shared *sh, int n)
{
  const FpGrowthMiner *fpg = sh->fpg;
  ItemSetReporter *main = fpg->report;
  w->sh  = sh;
  w->fpg = *fpg;
  w->fpg.mode &= ~FPG_TAIL;             /* its filter knows one branch */
  w->fpg.threads = 1;
  w->fpg.machine = nullptr;
  w->fpg.istree  = nullptr;
  w->fpg.buf = (int*)tv_malloc(3 * (size_t)n * sizeof(int));
  if (!w->fpg.buf) return -1;
  w->fpg.map  = w->fpg.buf + n;
  w->fpg.cnts = w->fpg.buf + 2 * (size_t)n;
  int cap = isr_capacity(main);
  w->items = (int*)tv_malloc(2 * ((size_t)cap + 1) * sizeof(int));
  if (!w->items) return -1;
  w->pexs = w->items + cap + 1;
  w->rep = isr_createx(isr_base(main), cap);
  if (!w->rep) return -1;
  isr_setsupp(w->rep, isr_smin(main), isr_smax(main));
  isr_setsize(w->rep, isr_zmin(main), isr_zmax(main));
  isr_setjourn(w->rep, journal, w);
  w->fpg.report = w->rep;
  if (fpg->mode & FPG_FIM16) {
    w->fpg.machine = m16_create(fpg->dir, fpg->supp, w->rep);
    if (!w->fpg.machine) return -1;
  }
  int mode = isr_mode(main) | ((isr_target(main) == TARGET_GENERATORS)
                               ? REPORT_GENLOCAL : 0);
  if (isr_settarg(w->rep, isr_target(main), mode, -1) < 0) return -1;
  if (isr_setup(w->rep) < 0) return -1;
  for (int k = sh->npex0; --k >= 0; ) isr_addpex(w->rep, sh->pex0[k]);
  if ((sh->h >= 2) && can_extend(w->rep)) {
    w->cond = (FpComplexTree*)tv_malloc(ctree_size((size_t)sh->h - 1));
    if (!w->cond) return -1;
    if (!(w->cond->mem = ms_create(sizeof(FpComplexNode), BLKSIZE))) {
      tv_free(w->cond); w->cond = nullptr; return -1; }
  }
  return 0;
}

/* The units in the order in which the workers take them.  Branches by
   their estimated cost (nodes of the header times the headers above it),
   most expensive first; for closed and maximal sets (dir -1) in the
   sequential order instead: a worker's filter keeps the sets of the units
   it mined before, and it takes items in descending order only (the
   rarest items, which have the largest conditional databases, come
   first).  A branch estimated at more than 1/(4 threads) of the whole is
   split a second time, into 4 units per thread, each a run of headers of
   its conditional tree (generators excepted: their check needs the
   subsets of the whole branch); its slot units follow its first unit.  0, or -1 out of memory. */
int plan(Shared *sh, const size_t *nodes, int dir, int nt, bool split)
{
  int h = sh->tree->cnt;
  double *cost = (double*)tv_malloc((size_t)h * sizeof(double));
  int *order = (int*)tv_malloc((size_t)h * sizeof(int));
  sh->first  = (int*)tv_malloc((size_t)h * sizeof(int));
  sh->splits = (Split*)tv_calloc((size_t)h, sizeof(Split));
  int r = -1;
  if (cost && order && sh->first && sh->splits) {
    double total = 0;
    for (int i = 0; i < h; i++) {
      cost[i] = (double)nodes[i] * (double)(i + 1);
      total += cost[i];
      order[i] = i;
    }
    size_t nu = 0;
    for (int i = 0; i < h; i++) {
      sh->splits[i].m = -1;
      sh->splits[i].slots = (split && (i >= 2) && (cost[i] * 4 * nt > total))
                          ? std::min(i, 4 * nt) : 0;
      nu += 1 + (size_t)sh->splits[i].slots;
    }
    if (dir < 0) for (int i = 0; i < h; i++) cost[i] = (double)i;
    std::sort(order, order + h, [cost](int a, int b) {
      return (cost[a] != cost[b]) ? cost[a] > cost[b] : a < b; });
    sh->units = (Unit*)tv_malloc(nu * sizeof(Unit));
    if (sh->units && (nu <= INT_MAX)) {
      int u = 0;
      for (int k = 0; k < h; k++) {
        int i = order[k];
        sh->first[i] = u;
        sh->units[u++] = Unit{ i, -1 };
        for (int s = 0; s < sh->splits[i].slots; s++) sh->units[u++] = Unit{ i, s };
      }
      sh->nu = u;
      r = 0;
    }
  }
  tv_free(cost); tv_free(order);
  return r;
}

/* Replays branch i into the caller's reporter: the journal of its first
   unit, and for a split branch the item, its perfect extensions and the
   journals of its slots, then the report of the item.  0 or -1. */
int replay_branch(Shared *sh, ItemSetReporter *rep, int i)
{
  int u = sh->first[i];
  if (!wait_for(sh, u)) return -1;
  int r = replay(rep, &sh->jns[u], 0);
  const Split *sp = &sh->splits[i];
  if ((r < 0) || (sp->m < 0)) return r;
  const FpComplexHeader *h = &sh->tree->hdrs[i];
  int a = isr_add(rep, h->item, h->supp);
  if (a < 0) return -1;
  if (a > 0) for (int e = 0; e < sp->npex; e++) isr_addpex(rep, sp->pexs[e]);
  for (int s = 0; s < sp->slots; s++) {
    if (!wait_for(sh, u + 1 + s)) return -1;
    if ((a > 0) && (replay(rep, &sh->jns[u + 1 + s], 1) < 0))
      return -1;
    tv_free(sh->jns[u + 1 + s].data);
    sh->jns[u + 1 + s].data = nullptr;
  }
  if (a <= 0) return 0;
  if (isr_report(rep) < 0) return -1;
  isr_remove(rep, 1);
  return 0;
}

} // namespace

int tarvo::fpg::mine_par(FpGrowthMiner *fpg)
{
  ItemSetReporter *rep = fpg->report;
  int r, h = begin(fpg, 3, 0, &r);
  if (h <= 0) return r;
  fpg->dir = (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  int n = tbg_itemcnt(fpg->bag);
  int nt = fpg->threads;
  if (nt > h) nt = h;
  Shared sh;
  sh.fpg = fpg; sh.h = h; sh.nu = 0;
  sh.pex0 = isr_pexs(rep); sh.npex0 = isr_pexcnt(rep);
  sh.units = nullptr; sh.first = nullptr; sh.splits = nullptr;
  sh.jns = nullptr; sh.done = nullptr;
  Worker *ws = nullptr;
  size_t *nodes = (size_t*)tv_calloc((size_t)h, sizeof(size_t));
  sh.tree = nodes ? cmplx_tree(fpg, h, nodes) : nullptr;
  r = -1;
  if (sh.tree) r = plan(&sh, nodes, fpg->dir, nt, isr_target(rep) != TARGET_GENERATORS);
  tv_free(nodes);
  if (r >= 0)  sh.jns  = (Journal*)tv_calloc((size_t)sh.nu, sizeof(Journal));
  if (sh.jns)  sh.done = (char*)tv_calloc((size_t)sh.nu, 1);
  if (sh.done) ws = (Worker*)tv_calloc((size_t)nt, sizeof(Worker));
  r = -1;
  if (ws) {
    pthread_mutex_init(&sh.mtx, nullptr);
    pthread_cond_init(&sh.cv, nullptr);
    int k;
    for (k = 0; k < nt; k++) if (init_worker(&ws[k], &sh, n) < 0) break;
    if (k >= nt) {
      r = 0;
      for (k = 0; k < nt; k++)
        if (pthread_create(&ws[k].tid, nullptr, work, &ws[k]) != 0) break;
        else ws[k].started = true;
      if (k <= 0) { r = -1; sh.failed.store(1); }
    }
    else sh.failed.store(1);
    for (int s = 0; (s < h) && (r >= 0); s++) {
      int i = (fpg->dir > 0) ? s : h - 1 - s;
      r = replay_branch(&sh, rep, i);
      if (r < 0) break;                 /* (a worker may still write it) */
      tv_free(sh.jns[sh.first[i]].data);
      sh.jns[sh.first[i]].data = nullptr;
    }
    if (r < 0) sh.failed.store(1);
    for (k = 0; k < nt; k++) if (ws[k].started) pthread_join(ws[k].tid, nullptr);
    for (k = 0; k < nt; k++) free_worker(&ws[k]);
    pthread_cond_destroy(&sh.cv);
    pthread_mutex_destroy(&sh.mtx);
    if (r >= 0) r = isr_report(rep);    /* the empty set */
  }
  if (sh.jns) for (int u = 0; u < sh.nu; u++) tv_free(sh.jns[u].data);
  if (sh.splits) for (int i = 0; i < h; i++) {
    if (sh.splits[i].cond) cmplx_delete(sh.splits[i].cond);
    tv_free(sh.splits[i].pexs);
  }
  tv_free(sh.jns); tv_free(sh.done); tv_free(ws);
  tv_free(sh.units); tv_free(sh.first); tv_free(sh.splits);
  if (sh.tree) cmplx_delete(sh.tree);
  finish(fpg);
  return (r < 0) ? -1 : 0;
}

extern "C" {

void fpg_setthreads(FpGrowthMiner *fpg, int threads)
{ fpg->threads = (threads < 1) ? 1 : threads; }

int fpg_cores(void)
{
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return (n < 1) ? 1 : (n > INT_MAX) ? INT_MAX : (int)n;
}

} // extern "C"

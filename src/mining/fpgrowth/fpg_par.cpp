/* fpg_par.cpp: FP-growth on several threads.

   Each top-level header i is a branch: the item sets whose last header
   (least frequent item) is i.  Workers take branches from a queue ordered
   by an estimate of their cost, each with its own copy of the miner (work
   area, 16-items machine), its own trees and memory system and its own
   reporter with the caller's configuration.  There are two ways to split:

   Branch-local (closed sets, maximal sets on sparse data, fpg_par.h): the
   calling thread keeps every transaction once as a header index list; a
   worker builds the tree of its branch from the transactions of the branch
   item, with the items of the other branches as check-only items, and its
   reporter, whose filter is emptied per branch, decides finally.  The
   caller's reporter does not filter again (isr_decided).

   Journals (frequent sets, generators, and maximal sets on dense data,
   where counting the check-only items would multiply the work): the calling
   thread builds one FP-tree of the complex variant, read-only from then
   on, and the workers mine its top-level headers.  A worker's filter (or
   generator table) knows only the sets of the branches this worker mined;
   for generators it skips the subset without the branch item, which lies
   in another branch.  What it refuses has no set below it that the
   sequential run reports (a recorded superset with the same support holds
   an item outside the branch that every extension shares), so it explores
   at least the part of the search that leads to a reported set.  For
   closed and maximal sets the branches go in the sequential order, since a
   worker's filter takes items in descending order only.

   Output: when only counters are wanted and the workers' decision is
   final (frequent sets, or branch-local), each worker counts for itself
   and the counters are added up.  Otherwise a worker keeps a journal:
   every report that passes its filter, as the difference of the current
   set (items with supports and perfect extensions per level) to the last
   one.  The calling thread replays the journals in the sequential branch
   order into the caller's reporter: it re-adds the items (where its own
   filter or generator check, which now knows every earlier branch,
   refuses one, the journal below it is skipped), registers the perfect
   extensions and reports; replay of a branch overlaps with mining the
   later ones.  Only the calling thread touches the caller's reporter (and
   through it a Java sink).

   Failure: a worker that runs out of memory sets the failure flag, the
   others stop at their next branch; the abort flag stops every worker
   within its recursion.  Everything is freed on every path. */
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "mining/fpgrowth/fpg_cmplx.h"
#include "mining/fpgrowth/fpg_par.h"
#include "util/alloc.h"
#include "util/sigint_int.h"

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

struct Worker {
  Shared          *sh;
  FpGrowthMiner    fpg;               /* the worker's copy of the miner */
  ItemSetReporter *rep;               /* its reporter (journal, no output) */
  FpComplexTree   *cond;              /* its conditional tree, or null */
  ChkState        *cs;                /* its branch search (closed/maximal) */
  Journal         *jn;                /* journal of the current branch */
  int             *items, *pexs;      /* last journaled set: items and */
  int              cnt;               /* perfect extensions per level */
  bool             nomem;             /* the journal could not grow */
  bool             started;           /* the thread runs */
  pthread_t        tid;
};

struct Shared {
  FpGrowthMiner   *fpg;               /* the caller's miner */
  const std::atomic<int> *call_abort; /* the caller's own abort flag, or null */
  FpComplexTree   *tree;              /* the shared tree, or null */
  ParData         *pd;                /* or the transactions (closed/maximal) */
  bool             counting;          /* workers count, nothing is replayed */
  int              h;                 /* number of branches */
  int             *order;             /* branches in the order taken */
  Journal         *jns;               /* journal per branch (header index) */
  char            *done;              /* per branch: 1 mined (under mtx) */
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

void *work(void *data)
{
  Worker *w = static_cast<Worker*>(data);
  Shared *sh = w->sh;
  sig_call_flag(sh->call_abort);      /* a cancel of the caller's call stops us too */
  for (;;) {
    if (sh->failed.load(std::memory_order_relaxed) || sig_aborted()) break;
    int k = sh->next.fetch_add(1, std::memory_order_relaxed);
    if (k >= sh->h) break;
    int i = sh->order[k];
    if (!sh->counting) start_branch(w, &sh->jns[i]);
    int r;
    if (sh->pd) r = chk_branch(&w->fpg, sh->pd, w->cs, i);
    else {
      if (w->cond) ms_clear(w->cond->mem, 0);
      r = cmplx_branch(&w->fpg, sh->tree, w->cond, i);
    }
    if ((r < 0) && !sig_aborted()) sh->failed.store(1, std::memory_order_relaxed);
    pthread_mutex_lock(&sh->mtx);
    sh->done[i] = 1;
    pthread_cond_broadcast(&sh->cv);
    pthread_mutex_unlock(&sh->mtx);
    if (r < 0) break;
  }
  pthread_mutex_lock(&sh->mtx);        /* wake the replay on the way out */
  pthread_cond_broadcast(&sh->cv);
  pthread_mutex_unlock(&sh->mtx);
  return nullptr;
}

/* Replays one branch's journal into the caller's reporter; 0 or -1. */
int replay(ItemSetReporter *rep, const Journal *jn)
{
  const int *p = jn->data, *end = p + jn->len;
  int d = 0, a = 0;                     /* journal depth, depth added */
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
  isr_remove(rep, a);
  return 0;
}

/* waits until branch i is mined or the run fails; true if it was mined */
bool wait_for(Shared *sh, int i)
{
  pthread_mutex_lock(&sh->mtx);
  while (!sh->done[i] && !sh->failed.load(std::memory_order_relaxed)
  &&     !sig_aborted()) {
    struct timespec ts;                 /* poll the abort flag */
    clock_gettime(CLOCK_REALTIME, &ts);
    ts.tv_nsec += 20 * 1000 * 1000;
    if (ts.tv_nsec >= 1000000000L) { ts.tv_sec++; ts.tv_nsec -= 1000000000L; }
    pthread_cond_timedwait(&sh->cv, &sh->mtx, &ts);
  }
  bool ok = sh->done[i] != 0;
  pthread_mutex_unlock(&sh->mtx);
  return ok && !sh->failed.load(std::memory_order_relaxed) && !sig_aborted();
}

void free_worker(Worker *w)
{
  if (w->rep) isr_delete(w->rep, 0);
  if (w->fpg.machine) m16_delete(w->fpg.machine);
  if (w->cond) { ms_delete(w->cond->mem); tv_free(w->cond); }
  chk_delete(w->cs);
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
  if (!sh->pd) w->fpg.mode &= ~FPG_TAIL;  /* its filter knows only a part */
  w->fpg.threads = 1;
  w->fpg.machine = nullptr;
  w->fpg.istree  = nullptr;
  w->fpg.buf = (int*)tv_malloc(3 * (size_t)n * sizeof(int));
  if (!w->fpg.buf) return -1;
  w->fpg.map  = w->fpg.buf + n;
  w->fpg.cnts = w->fpg.buf + 2 * (size_t)n;
  memset(w->fpg.cnts, 0, (size_t)n * sizeof(int));   /* select_cond needs 0s */
  int cap = isr_capacity(main);
  w->items = (int*)tv_malloc(2 * ((size_t)cap + 1) * sizeof(int));
  if (!w->items) return -1;
  w->pexs = w->items + cap + 1;
  w->rep = isr_createx(isr_base(main), cap);
  if (!w->rep) return -1;
  isr_setsupp(w->rep, isr_smin(main), isr_smax(main));
  isr_setsize(w->rep, isr_zmin(main), isr_zmax(main));
  if (!sh->counting) isr_setjourn(w->rep, journal, w);
  w->fpg.report = w->rep;
  if (fpg->mode & FPG_FIM16) {
    w->fpg.machine = m16_create(fpg->dir, fpg->supp, w->rep);
    if (!w->fpg.machine) return -1;
  }
  int mode = (isr_mode(main) & ~REPORT_DECIDED)
           | ((isr_target(main) == TARGET_GENERATORS)
                               ? REPORT_GENLOCAL : 0);
  if (isr_settarg(w->rep, isr_target(main), mode, -1) < 0) return -1;
  if (isr_setup(w->rep) < 0) return -1;
  for (int k = sh->npex0; --k >= 0; ) isr_addpex(w->rep, sh->pex0[k]);
  if (sh->pd) return (w->cs = chk_create(sh->pd)) ? 0 : -1;
  if ((sh->h >= 2) && can_extend(w->rep)) {
    w->cond = (FpComplexTree*)tv_malloc(ctree_size((size_t)sh->h - 1));
    if (!w->cond) return -1;
    if (!(w->cond->mem = ms_create(sizeof(FpComplexNode), BLKSIZE))) {
      tv_free(w->cond); w->cond = nullptr; return -1; }
  }
  return 0;
}

/* The order in which the workers take the branches: by estimated cost,
   most expensive first (cost: h estimates, turned into ranks). */
int *branch_order(int h, double *cost)
{
  int *order = (int*)tv_malloc((size_t)h * sizeof(int));
  if (!order) return nullptr;
  for (int i = 0; i < h; i++) order[i] = i;
  std::sort(order, order + h, [cost](int a, int b) {
    return (cost[a] != cost[b]) ? cost[a] > cost[b] : a < b; });
  return order;
}

/* Above this density (items per transaction over headers) maximal sets
   are mined with journals filtered again by the caller: the check-only
   items are frequent almost everywhere, and counting them for every
   candidate made the branch-local search several times slower than one
   thread on chess and mushroom.  Closed sets need only the check-only
   items common to a node's transactions, which dense data empties as
   fast: they are decided in the branches on any data (chess 45 %: 4x
   faster than one thread with 8, where the journals were slower). */
constexpr double DENSE = 0.05;

/* The shared data of the branches, with the branch order.  Closed and
   maximal sets on sparse data: the transactions as header index lists,
   the workers decide (sh->pd); otherwise one tree of the complex variant
   (sh->tree), for closed and maximal sets with the branches in the
   sequential order (a worker's filter takes items in descending order
   only).  0, or -1 when memory runs out. */
int prepare(FpGrowthMiner *fpg, Shared *sh)
{
  int h = sh->h;
  double *cost = (double*)tv_calloc((size_t)h, sizeof(double));
  if (!cost) return -1;
  if (fpg->dir < 0) {
    bool local = (fpg->split != PAR_JOURNAL) && par_fits(fpg->bag);
    ParData *pd = local ? par_data(fpg, h) : nullptr;
    bool dense = !local || (pd && (fpg->split == PAR_AUTO)
               && (isr_target(fpg->report) == TARGET_MAXIMAL)
               && ((double)pd->toff[h] / h > DENSE * (double)tbg_cnt(fpg->bag)));
    if (dense) {
      par_free(pd); pd = nullptr;      /* dense: journals and the filter */
      for (int i = 0; i < h; i++) cost[i] = (double)i;
    }
    else if (pd) {
      sh->pd = pd;
      for (int i = 0; i < h; i++) cost[i] = pd->hcost[i];
    }
    else { tv_free(cost); return -1; }
  }
  if (!sh->pd) {
    size_t *nodes = (size_t*)tv_calloc((size_t)h, sizeof(size_t));
    sh->tree = nodes ? cmplx_tree(fpg, h, nodes) : nullptr;
    if (sh->tree && (fpg->dir > 0))
      for (int i = 0; i < h; i++) cost[i] = (double)nodes[i] * (double)(i + 1);
    tv_free(nodes);
  }
  if (sh->tree || sh->pd) sh->order = branch_order(h, cost);
  tv_free(cost);
  return sh->order ? 0 : -1;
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
  sh.fpg = fpg; sh.h = h;
  sh.call_abort = sig_call_flag_get();
  sh.pex0 = isr_pexs(rep); sh.npex0 = isr_pexcnt(rep);
  sh.tree = nullptr; sh.pd = nullptr;
  sh.order = nullptr; sh.jns = nullptr; sh.done = nullptr;
  Worker *ws = nullptr;
  r = prepare(fpg, &sh);
  bool decided = sh.pd != nullptr;      /* closed/maximal: branch-local */
  if (decided) isr_decided(rep, 1);
  /* the workers count for themselves when nothing but counters is wanted
     and their own decision is final: not for generators (a worker's
     check knows only the sets of its branch), nor with the caller's filter */
  sh.counting = (isr_outmode(rep) < 0) && !isr_psp(rep)
             && (decided || (isr_target(rep) == TARGET_FREQUENT));
  if (r >= 0) {
    r = -1;
    sh.jns = (Journal*)tv_calloc((size_t)h, sizeof(Journal));
    if (sh.jns)   sh.done = (char*)tv_calloc((size_t)h, 1);
    if (sh.done)  ws = (Worker*)tv_calloc((size_t)nt, sizeof(Worker));
  }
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
    /* the journals in the sequential branch order */
    for (int s = 0; (s < h) && (r >= 0) && !sh.counting; s++) {
      int i = (fpg->dir > 0) ? s : h - 1 - s;
      if (!wait_for(&sh, i)) { r = -1; break; }
      if (replay(rep, &sh.jns[i]) < 0) r = -1;
      tv_free(sh.jns[i].data);
      sh.jns[i].data = nullptr;
    }
    if (r < 0) sh.failed.store(1);
    for (k = 0; k < nt; k++) if (ws[k].started) pthread_join(ws[k].tid, nullptr);
    if (sh.counting && (r >= 0)) {
      if (sh.failed.load() || sig_aborted()) r = -1;
      else for (k = 0; k < nt; k++) isr_addcounts(rep, ws[k].rep);
    }
    for (k = 0; k < nt; k++) free_worker(&ws[k]);
    pthread_cond_destroy(&sh.cv);
    pthread_mutex_destroy(&sh.mtx);
    if (r < 0) ;
    else if (!decided) r = isr_report(rep);     /* the empty set */
    else if (isr_target(rep) == TARGET_CLOSED) {
      /* closed unless an item is in every transaction (it would be a
         header; never maximal: every header is a frequent superset) */
      int best = 0;
      for (int i = 0; i < h; i++) best = std::max(best, sh.pd->hsupp[i]);
      if (best < isr_total(rep)) r = isr_report(rep);
    }
  }
  if (decided) isr_decided(rep, 0);
  if (sh.jns) for (int i = 0; i < h; i++) tv_free(sh.jns[i].data);
  tv_free(sh.jns); tv_free(sh.done); tv_free(ws); tv_free(sh.order);
  if (sh.tree) cmplx_delete(sh.tree);
  par_free(sh.pd);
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

/* fpg_par.cpp: FP-growth on several threads.

   Each top-level header i is a branch: the item sets whose last header
   (least frequent item) is i.  Workers take branches from a queue ordered
   by an estimate of their cost, each with its own copy of the miner (work
   area, 16-items machine), its own trees and memory system and its own
   reporter with the caller's configuration.  There are two ways to split:

   Start: the calling thread starts the workers before anything else; each
   sets itself up on its own thread, then they and the calling thread do
   the shared preparation in stages (parpool.h), each stage a queue of
   slices: the branch data in slices of the transactions, or the items of
   the transactions sorted for the shared tree.  Only after every worker
   is set up does the calling thread change its reporter or miner.

   Branch-local (closed sets, maximal sets on sparse data, fpg_par.h):
   every transaction is kept once as a header index list; a worker builds the tree of its branch from the transactions of the branch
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

   Output: when only counters or a file are wanted and the workers'
   decision is final (frequent sets, or branch-local), each worker counts
   (and writes its lines into the shared file) for itself and the counters
   are added up.  Otherwise a worker keeps a journal:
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
#include <sched.h>
#include <unistd.h>

#include "mining/fpgrowth/fpg_cmplx.h"
#include "mining/fpgrowth/fpg_par.h"
#include "mining/parpool.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::fpg;
using namespace tarvo::par;

namespace {

struct Shared;

struct Worker {
  Shared          *sh;
  FpGrowthMiner    fpg;               /* the worker's copy of the miner */
  ItemSetReporter *rep;               /* its reporter (journal, no output) */
  FpComplexTree   *cond;              /* its conditional tree, or null */
  ChkState        *cs;                /* its branch search (closed/maximal) */
  JournalWriter    jw;                /* its journal writer */
  int              id;                /* its number (0, 1, ...) */
};

/* What the threads do in a stage of the preparation: slices of it */
enum Task { T_NONE, T_COUNT, T_FILL, T_COST, T_SORT, T_MINE };

/* A stage: its task in nsl slices, the next one to take and the number
   finished.  Written by the calling thread before it opens the stage,
   read-only afterwards but for the counters. */
struct Stage {
  Task             task = T_NONE;
  int              nsl  = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
};

/* stage numbers 1 .. MAXSTAGE - 1: count, fill, cost or sort, mine */
constexpr int MAXSTAGE = 8;

struct Shared {
  FpGrowthMiner   *fpg;               /* the caller's miner */
  FpComplexTree   *tree;              /* the shared tree, or null */
  ParData         *pd;                /* or the transactions (closed/maximal) */
  ParBuild        *pb;                /* the transactions being prepared */
  bool             counting;          /* workers count (or write) for
                                         themselves, nothing is replayed */
  int              h;                 /* number of branches */
  int              n;                 /* number of items */
  int             *order;             /* branches in the order taken */
  const int       *pex0;              /* perfect extensions of the empty */
  int              npex0;             /* set, most recent first */
  bool             sorted;            /* the items sorted on the threads */
  bool             solo;              /* the calling thread prepares alone */
  bool             spin;              /* waits spin first (await) */
  Stage            stages[MAXSTAGE];  /* by number (0 unused) */
  std::atomic<int> open{0};           /* the last stage opened */
  std::atomic<int> ready{0};          /* workers that ended their set-up */
  Pool             pool;              /* journals per branch (header index) */
};

/* transactions per slice of the bag sort (T_SORT) */
constexpr int SORT_SLICE = 4096;

/* Takes slices of stage st until none is left (the calling thread
   helps); the thread that finishes the last one wakes the caller. */
void run_slices(Shared *sh, Stage *st)
{
  for (int s; (s = st->next.fetch_add(1, std::memory_order_relaxed)) < st->nsl; ) {
    bool ok = pool_ok(&sh->pool);
    if (ok) switch (st->task) {
      case T_COUNT: ok = pb_count(sh->pb, s) >= 0; break;
      case T_FILL:  ok = pb_fill(sh->pb, s) >= 0;  break;
      case T_COST:  ok = pb_cost(sh->pb, s) >= 0;  break;
      case T_SORT: {
        int a = s * SORT_SLICE, n = tbg_cnt(sh->fpg->bag);
        sort_range(sh->fpg->bag, a, std::min(n, a + SORT_SLICE));
        break; }
      default: break;
    }
    if (st->done.fetch_add(1, std::memory_order_acq_rel) + 1 == st->nsl) pool_wake(&sh->pool);
    if (!ok) return;                    /* (pool_ok fails for all now) */
  }
}

double now_ms()
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

/* Waits until *v >= target or the run failed (false then), as
   pool_await.  The gaps between stages are short (the caller's sums, the
   branch order), so a thread spins for a while before it sleeps: a sleeping thread, woken by
   the broadcast, waited for a processor for up to 15 ms on a busy
   machine, and every stage waited for the last of them.  Only on data
   large enough to be prepared in stages by default and with a processor
   for every thread (sh->spin): on small data the spinning took ten times
   the processor time of the rest, and a spinning thread without a
   processor of its own keeps the others from theirs. */
constexpr double SPIN_MS = 1.0;
bool await(Pool *p, const std::atomic<int> *v, int target, bool spin)
{
  double end = -1;
  for (int k = 0; spin && (v->load(std::memory_order_acquire) < target); k++) {
    if (!pool_ok(p)) return false;
    if ((k & 63) == 63) {
      double t = now_ms();
      if (end < 0) end = t + SPIN_MS;
      else if (t > end) break;
    }
    __builtin_ia32_pause();
  }
  return pool_await(p, v, target);
}

/* Below this many item occurrences the calling thread prepares alone: a
   stage's gather waits for the slowest thread, which on a busy machine is
   one the scheduler has just taken off its core, and that cost more than
   the slices of a small data set (chess, mushroom) took. */
constexpr int64_t SOLO = 1 << 18;
std::atomic<int64_t> solo_below{SOLO};  /* (tests: par_setsolo) */
std::atomic<int> lag_us{0};             /* (tests: par_setlag) */

/* Opens the next stage (*stg) with task t in nsl slices, takes slices
   itself and waits until every slice is done (for small data, sh->solo,
   it takes them all alone, no stage is opened); false on failure or
   abort.  A worker still setting itself up finds the stage done and goes
   on: a stage waits for its slices, not for every thread. */
bool stage(Shared *sh, int *stg, Task t, int nsl)
{
  Stage *st = &sh->stages[*stg];
  st->task = t; st->nsl = nsl;
  if (sh->solo && (t != T_MINE)) {
    run_slices(sh, st);
    st->next.store(0, std::memory_order_relaxed); st->done.store(0, std::memory_order_relaxed);
    return pool_ok(&sh->pool);
  }
  sh->open.store(*stg, std::memory_order_release);
  (*stg)++;
  pool_wake(&sh->pool);                 /* wakes the sleeping workers */
  if (t == T_MINE) return true;
  run_slices(sh, st);
  return await(&sh->pool, &st->done, nsl, sh->spin);
}

void free_branch_state(Worker *w)
{
  if (w->fpg.machine) m16_delete(w->fpg.machine);
  if (w->cond) { ms_delete(w->cond->mem); tv_free(w->cond); }
  chk_delete(w->cs);
  tv_free(w->fpg.buf);
  jw_free(&w->jw);
  w->fpg.machine = nullptr; w->cond = nullptr; w->cs = nullptr; w->fpg.buf = nullptr;
}

/* Sets up a worker (on its thread, while the calling thread starts the
   preparation); 0, or -1 when memory runs out. */
int init_worker(Worker *w)
{
  Shared *sh = w->sh;
  const FpGrowthMiner *fpg = sh->fpg;
  ItemSetReporter *main = fpg->report;
  int n = sh->n;
  w->fpg = *fpg;
  w->fpg.threads = 1;
  w->fpg.machine = nullptr;
  w->fpg.istree  = nullptr;
  w->fpg.buf = (int*)tv_malloc(3 * (size_t)n * sizeof(int));
  if (!w->fpg.buf) return -1;
  w->fpg.map  = w->fpg.buf + n;
  w->fpg.cnts = w->fpg.buf + 2 * (size_t)n;
  memset(w->fpg.cnts, 0, (size_t)n * sizeof(int));   /* select_cond needs 0s */
  int cap = isr_capacity(main);
  if (jw_init(&w->jw, cap) < 0) return -1;
  w->rep = isr_createx(isr_base(main), cap);
  if (!w->rep) return -1;
  isr_setsupp(w->rep, isr_smin(main), isr_smax(main));
  isr_setsize(w->rep, isr_zmin(main), isr_zmax(main));
  w->fpg.report = w->rep;
  int mode = (isr_mode(main) & ~REPORT_DECIDED)
           | ((isr_target(main) == TARGET_GENERATORS)
                               ? REPORT_GENLOCAL : 0);
  if (isr_settarg(w->rep, isr_target(main), mode, -1) < 0) return -1;
  if (isr_setup(w->rep) < 0) return -1;
  for (int k = sh->npex0; --k >= 0; ) isr_addpex(w->rep, sh->pex0[k]);
  return 0;
}

/* The rest of the set-up, once the shared data are prepared; 0 or -1. */
int init_branches(Worker *w)
{
  Shared *sh = w->sh;
  if (!sh->pd) w->fpg.mode &= ~FPG_TAIL;  /* its filter knows only a part */
  if (!sh->counting) isr_setjourn(w->rep, jw_journal, &w->jw);
  /* its lines into the caller's shared file (after the caller's set-up:
     pool_self ran once every worker had set itself up) */
  if (sh->counting && (pool_attach(w->rep, sh->fpg->report) < 0)) return -1;
  /* the 16-items machine only where a branch can use it (closed sets
     decided in the branches never do): its tables, made on every worker,
     took heap growth and page faults that all threads wait for */
  if ((w->fpg.mode & FPG_FIM16) && (!sh->pd || chk_levels(&w->fpg, sh->pd))) {
    w->fpg.machine = m16_create(w->fpg.dir, w->fpg.supp, w->rep);
    if (!w->fpg.machine) return -1;
  }
  if (sh->pd) return (w->cs = chk_create(sh->pd)) ? 0 : -1;
  if ((sh->h >= 2) && can_extend(w->rep)) {
    w->cond = (FpComplexTree*)tv_malloc(ctree_size((size_t)sh->h - 1));
    if (!w->cond) return -1;
    if (!(w->cond->mem = ms_create(sizeof(FpComplexNode), BLKSIZE))) {
      tv_free(w->cond); w->cond = nullptr; return -1; }
  }
  return 0;
}

void mine_branches(Worker *w)
{
  Shared *sh = w->sh;
  Pool *pool = &sh->pool;
  while (pool_ok(pool)) {
    int k = pool->next.fetch_add(1, std::memory_order_relaxed);
    if (k >= sh->h) break;
    int i = sh->order[k];
    if (!sh->counting) jw_start(&w->jw, w->rep, &pool->jns[i]);
    int r;
    if (sh->pd) r = chk_branch(&w->fpg, sh->pd, w->cs, i);
    else {
      if (w->cond) ms_clear(w->cond->mem, 0);
      r = cmplx_branch(&w->fpg, sh->tree, w->cond, i);
    }
    if ((r < 0) && !sig_aborted()) pool->failed.store(1, std::memory_order_relaxed);
    pool_done(pool, i);
    if (r < 0) break;
  }
}

/* A worker: its set-up, the stages of the preparation, its branches; it
   frees all but its reporter (whose counters the caller may add up). */
void *work(void *data)
{
  Worker *w = static_cast<Worker*>(data);
  Shared *sh = w->sh;
  Pool *pool = &sh->pool;
  if (int us = lag_us.load(std::memory_order_relaxed)) usleep((useconds_t)us * (useconds_t)w->id);
  bool ok = init_worker(w) >= 0;
  if (!ok) pool->failed.store(1);
  sh->ready.fetch_add(1, std::memory_order_acq_rel);
  pool_wake(pool);
  if (ok) for (int s = 1; (s < MAXSTAGE) && await(pool, &sh->open, s, sh->spin); s++) {
    Stage *st = &sh->stages[s];
    if (st->task == T_MINE) {
      if (init_branches(w) < 0) pool->failed.store(1);
      else mine_branches(w);
      break;
    }
    run_slices(sh, st);
  }
  free_branch_state(w);
  if (w->rep) pool_leave(w->rep);       /* its last lines to a shared file */
  return nullptr;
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

/* The shared data of the branches, with the branch order, prepared by the
   calling thread with the workers (stages from 1; *stg: the next one).
   Closed and maximal sets on sparse data: the transactions as header
   index lists, the workers decide (sh->pd); otherwise one tree of the
   complex variant (sh->tree), for closed and maximal sets with the
   branches in the sequential order (a worker's filter takes items in
   descending order only).  0, or -1 when memory runs out or on abort. */
int prepare(FpGrowthMiner *fpg, Shared *sh, int *stg)
{
  int h = sh->h;
  TransactionBag *bag = fpg->bag;
  double *cost = (double*)tv_calloc((size_t)h, sizeof(double));
  if (!cost) return -1;
  int r = 0;
  if (fpg->dir < 0) {
    bool local = (fpg->split != PAR_JOURNAL) && par_fits(bag);
    /* slices: a few per thread, so that they balance */
    if (local && !(sh->pb = pb_create(fpg, h, sh->solo ? 1 : 4 * (sh->pool.nt + 1)))) r = -1;
    if (sh->pb && !stage(sh, stg, T_COUNT, pb_slices(sh->pb))) r = -1;
    bool dense = !local;
    if (sh->pb && (r >= 0)) {
      pb_sum(sh->pb);
      const ParData *pd = pb_data(sh->pb);
      dense = (fpg->split == PAR_AUTO)
           && (isr_target(fpg->report) == TARGET_MAXIMAL)
           && ((double)pd->toff[h] / h > DENSE * (double)tbg_cnt(bag));
    }
    if (r < 0) ;
    else if (dense) {                   /* dense: journals and the filter */
      pb_free(sh->pb); sh->pb = nullptr;
      for (int i = 0; i < h; i++) cost[i] = (double)i;
    }
    else if (!stage(sh, stg, T_FILL, pb_slices(sh->pb))
         ||  !stage(sh, stg, T_COST, pb_slices(sh->pb))) r = -1;
    else {
      sh->pd = pb_finish(sh->pb); sh->pb = nullptr;
      if (!sh->pd) r = -1;
      else for (int i = 0; i < h; i++) cost[i] = sh->pd->hcost[i];
    }
  }
  if ((r >= 0) && !sh->pd) {
    if (fpg->unsorted) {                /* the tree needs sorted items */
      if (tbg_mode(bag) & IB_WEIGHTS) sort_items(bag);
      else if (!stage(sh, stg, T_SORT, (tbg_cnt(bag) + SORT_SLICE - 1) / SORT_SLICE))
        r = -1;
      sh->sorted = r >= 0;              /* (fpg is set after the run: the */
    }                                   /* workers copy it) */
    size_t *nodes = (r >= 0) ? (size_t*)tv_calloc((size_t)h, sizeof(size_t)) : nullptr;
    sh->tree = nodes ? cmplx_tree(fpg, h, nodes) : nullptr;
    if (sh->tree && (fpg->dir > 0))
      for (int i = 0; i < h; i++) cost[i] = (double)nodes[i] * (double)(i + 1);
    tv_free(nodes);
  }
  if (sh->tree || sh->pd) sh->order = cost_order(h, cost);
  tv_free(cost);
  return sh->order ? 0 : -1;
}

} // namespace

/* The calling thread starts the workers first: they set themselves up
   while it lays out the preparation, help with its slices, then mine. */
int tarvo::fpg::mine_par(FpGrowthMiner *fpg)
{
  ItemSetReporter *rep = fpg->report;
  int r, h = begin(fpg, 3, 0, &r);
  if (h <= 0) return r;
  fpg->dir = (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  int nt = fpg->threads;
  if (nt > h) nt = h;
  Shared sh;
  sh.fpg = fpg; sh.h = h; sh.n = tbg_itemcnt(fpg->bag);
  sh.pex0 = isr_pexs(rep); sh.npex0 = isr_pexcnt(rep);
  sh.tree = nullptr; sh.pd = nullptr; sh.pb = nullptr;
  sh.order = nullptr; sh.counting = false; sh.sorted = false;
  sh.solo = par_alone(fpg->bag);
  sh.spin = (tbg_extent(fpg->bag) >= SOLO) && (nt < fpg_cores());
  Worker *ws = nullptr;
  pool_clear(&sh.pool);
  r = -1;
  if (pool_init(&sh.pool, h, nt) >= 0)
    ws = (Worker*)tv_calloc((size_t)nt, sizeof(Worker));
  if (ws) {
    for (int k = 0; k < nt; k++) { ws[k].sh = &sh; ws[k].id = k; }
    if (pool_start(&sh.pool, work, ws, sizeof(Worker), nt) > 0) r = 0;
  }
  int stg = 1;
  if (r >= 0) r = prepare(fpg, &sh, &stg);
  /* every worker set up before the caller's reporter changes (the
     workers read it while they set themselves up); after a failure the
     reporter is left alone until the join */
  if ((r >= 0) && !await(&sh.pool, &sh.ready, sh.pool.nt, sh.spin)) r = -1;
  bool decided = (r >= 0) && sh.pd;     /* closed/maximal: branch-local */
  if (decided) isr_decided(rep, 1);
  /* the workers count or write for themselves when their own decision is
     final: not for generators (a worker's check knows only the sets of its
     branch), nor with the caller's filter */
  sh.counting = (r >= 0)
             && pool_self(rep, decided || (isr_target(rep) == TARGET_FREQUENT), nt);
  if (r >= 0) {
    stage(&sh, &stg, T_MINE, 0);
    /* the journals in the sequential branch order */
    if (!sh.counting) r = pool_replay(&sh.pool, rep, fpg->dir < 0);
  }
  if ((r < 0) && ws) { sh.pool.failed.store(1); pool_wake(&sh.pool); }
  pool_join(&sh.pool);
  if (sh.sorted) fpg->unsorted = 0;
  if (sh.counting && (r >= 0)) {
    if (!pool_ok(&sh.pool)) r = -1;
    else for (int k = 0; k < nt; k++) if (ws[k].rep) isr_addcounts(rep, ws[k].rep);
  }
  if (ws) for (int k = 0; k < nt; k++) if (ws[k].rep) isr_delete(ws[k].rep, 0);
  pool_unshare(rep);
  if (r < 0) ;
  else if (!decided) r = isr_report(rep);       /* the empty set */
  else if (isr_target(rep) == TARGET_CLOSED) {
    /* closed unless an item is in every transaction (it would be a
       header; never maximal: every header is a frequent superset) */
    int best = 0;
    for (int i = 0; i < h; i++) best = std::max(best, sh.pd->hsupp[i]);
    if (best < isr_total(rep)) r = isr_report(rep);
  }
  if (decided) isr_decided(rep, 0);
  pool_unshare(rep);
  pool_free(&sh.pool);
  tv_free(ws); tv_free(sh.order);
  if (sh.tree) cmplx_delete(sh.tree);
  pb_free(sh.pb);
  par_free(sh.pd);
  finish(fpg);
  return (r < 0) ? -1 : 0;
}

bool tarvo::fpg::par_alone(const TransactionBag *bag)
{ return tbg_extent(bag) < solo_below.load(std::memory_order_relaxed); }

void tarvo::fpg::par_setsolo(int64_t items)
{ solo_below.store((items < 0) ? SOLO : items, std::memory_order_relaxed); }

void tarvo::fpg::par_setlag(int us)
{ lag_us.store(std::max(us, 0), std::memory_order_relaxed); }

extern "C" {

void fpg_setthreads(FpGrowthMiner *fpg, int threads)
{ fpg->threads = (threads < 1) ? 1 : threads; }

/* the processors the calling thread may run on (taskset, a container's
   cpuset), else the online ones */
int fpg_cores(void)
{
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return (n < 1) ? 1 : (n > INT_MAX) ? INT_MAX : (int)n;
}

} // extern "C"

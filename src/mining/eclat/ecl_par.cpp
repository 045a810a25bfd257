/* ecl_par.cpp: Eclat on several threads.

   A branch is the part of the search below one list of the top level (the
   conditional database of a first-level item, or the packed items' list
   that goes to the 16-items machine).  Every worker runs the variant on its
   own copy of the miner, with its own lists, work buffers, machine and
   reporter, over the shared prepared bag, which no parallel variant writes.
   All workers build the same top level (it depends on the data only) and
   walk its lists in the same order; at each list the variant asks
   par_claim whether this worker mines that branch.  A worker holds one
   branch number at a time from the pool's counter and mines the list at
   that position of the walk, then takes the next number: the branches go
   to the workers in the sequential order, each to exactly one of them.

   Between its branches a worker's reporter is muted (its journal drops
   every report): what the variant reports outside the loop of the top
   level (the machine's sets of the most frequent items before the loop, the
   empty set after it) is kept by one worker only, the one that holds the
   first branch for what comes before, the one that mined the last branch
   for what comes after.

   Closed and maximal sets: with the variants' own checks (ECL_HORZ,
   ECL_VERT) a set is judged from the transactions or the stored lists of
   the top level, which every worker has: the decision is final in the
   worker.  Without them the reporter's filter decides: a worker's filter
   knows only the sets of its own branches, which it mines in the
   sequential order, so it refuses only what the sequential run refuses,
   and the calling thread's filter, which gets the journals in the
   sequential order, decides again.  Generators: a worker's check skips the
   subset without the branch item (REPORT_GENLOCAL), the calling thread's
   check decides again.

   Output: when the workers' decision is final (frequent sets, or the
   checks) and only counters or a file are wanted, each worker counts (and
   writes its lines into the shared file) for itself and the counters are
   added up; otherwise each branch is journaled and the calling thread
   replays the journals in the walk's order (parpool.h).

   Failure: a worker that runs out of memory sets the pool's failure flag;
   the others walk on without mining; the abort flag stops every worker
   within its recursion.  Everything is freed on every path. */
#include <cstring>

#include "mining/eclat/ecl_int.h"
#include "mining/parpool.h"

using namespace tarvo::ecl;
using namespace tarvo::par;

namespace {

struct Shared;

struct Worker {
  Shared          *sh;
  EclatMiner       ecl;               /* the worker's copy of the miner */
  ItemSetReporter *rep;               /* its reporter */
  JournalWriter    jw;                /* its journal writer */
  int              pos;               /* next position of the walk */
  int              mine;              /* the branch number it holds */
  int              cur;               /* the branch it mines, or -1 */
};

struct Shared {
  EclatMiner      *ecl;               /* the caller's miner */
  bool             counting;          /* workers count (or write) for
                                         themselves, nothing is replayed */
  int             *pex0;              /* perfect extensions of the empty */
  int              npex0;             /* set, most recent first */
  std::atomic<bool> published;        /* pex0 is filled (under pool.mtx) */
  int              ppex[16];          /* packed items in every counted */
  int              nppex;             /* transaction (see packed_pexs) */
  Pool             pool;              /* a journal per top-level position */
};

int drop(ItemSetReporter *, void *) { return 0; }

/* The machine's items that lie in every counted transaction.  The machine
   registers them as perfect extensions of the empty set when it mines the
   packed list of the top level, so in the sequential run every later
   branch has them; a worker registers them before its walk, whichever
   branches it mines.  Transaction lists and ranges get the machine's items
   as the packed elements of the bag; the bit vectors keep the bag unpacked
   and give the machine the codes below its width (none with the checks). */
void packed_pexs(const EclatMiner *ecl, Shared *sh)
{
  sh->nppex = 0;
  TransactionBag *bag = ecl->bag;
  bool bits = ecl->variant == ECL_BITS;
  int k = bits ? (ecl->mode & ECL_FIM16) : tbg_packed(bag);
  if (k > 16) k = 16;
  if (bits && (ecl->mode & (ECL_HORZ | ECL_VERT))) k = 0;
  if ((k <= 0) || !(ecl->mode & ECL_FIM16)
  ||  (!bits && (ecl->variant != ECL_LISTS) && (ecl->variant != ECL_RANGES))) return;
  int supp[16] = { 0 }, total = 0;
  for (int t = 0; t < tbg_cnt(bag); t++) {
    const Transaction *x = tbg_tract(bag, t);
    int w = ta_wgt(x);
    if (w <= 0) continue;
    total += w;
    for (const int *s = ta_items(x); *s != TA_END; s++)
      if (*s < 0)                       /* a packed element */
        for (int b = 0; b < 16; b++) { if (*s & (1 << b)) supp[b] += w; }
      else if (bits && (*s < k)) supp[*s] += w;
  }
  for (int b = 0; b < k; b++)
    if ((supp[b] >= total) && (total >= ecl->supp)) sh->ppex[sh->nppex++] = b;
}

/* (un)mutes the worker's reporter */
void mute(Worker *w, bool on)
{
  if (on) isr_setjourn(w->rep, drop, nullptr);
  else if (w->sh->counting) isr_setjourn(w->rep, nullptr, nullptr);
  else isr_setjourn(w->rep, jw_journal, &w->jw);
}

/* hands the perfect extensions of the empty set to the calling thread
   (every worker registers the same ones before its walk) */
void publish(Worker *w)
{
  Shared *sh = w->sh;
  pthread_mutex_lock(&sh->pool.mtx);
  if (!sh->published.load(std::memory_order_relaxed)) {
    sh->npex0 = isr_pexcnt(w->rep);
    memcpy(sh->pex0, isr_pexs(w->rep), (size_t)sh->npex0 * sizeof(int));
    sh->published.store(true, std::memory_order_relaxed);
  }
  pthread_mutex_unlock(&sh->pool.mtx);
}

/* takes the next branch number */
void take(Worker *w)
{ w->mine = w->sh->pool.next.fetch_add(1, std::memory_order_relaxed); }

void *work(void *data)
{
  Worker *w = static_cast<Worker*>(data);
  Shared *sh = w->sh;
  Pool *pool = &sh->pool;
  EclatMiner *ecl = &w->ecl;
  take(w);
  w->cur = (w->mine == 0) ? 0 : -1;     /* what comes before the walk */
  if ((w->cur == 0) && !sh->counting) jw_start(&w->jw, w->rep, &pool->jns[0]);
  mute(w, w->cur < 0);
  for (int k = 0; k < sh->nppex; k++) isr_addpex(w->rep, sh->ppex[k]);
  int r = run_variant(ecl);
  if ((r >= 0) && w->jw.nomem) r = -1;
  if (r < 0) {
    if (!sig_aborted()) pool->failed.store(1, std::memory_order_relaxed);
    pool_leave(w->rep);
    return nullptr;
  }
  /* the branch mined last, then the numbers beyond the walk; branch 0
     (what comes before the walk) is always left to its owner */
  publish(w);                           /* (a walk without lists) */
  if (w->cur >= 0) pool_done(pool, w->cur);
  for (int p = (w->pos > 1) ? w->pos : 1; p < pool->nb; p++) pool_done(pool, p);
  pool_leave(w->rep);
  return nullptr;
}

/* Sets up a worker; 0, or -1 when memory runs out. */
int init_worker(Worker *w, Shared *sh)
{
  const EclatMiner *ecl = sh->ecl;
  ItemSetReporter *main = ecl->report;
  w->sh  = sh;
  w->ecl = *ecl;
  w->ecl.threads = 1;
  w->ecl.machine = nullptr;
  w->ecl.istree  = nullptr;
  w->ecl.par     = w;
  w->pos = 0;
  int cap = isr_capacity(main);
  if (jw_init(&w->jw, cap) < 0) return -1;
  w->rep = isr_createx(isr_base(main), cap);
  if (!w->rep) return -1;
  w->ecl.report = w->rep;
  isr_setsupp(w->rep, isr_smin(main), isr_smax(main));
  isr_setsize(w->rep, isr_zmin(main), isr_zmax(main));
  int mode = isr_mode(main)
           | ((isr_target(main) == TARGET_GENERATORS) ? REPORT_GENLOCAL : 0);
  if (isr_settarg(w->rep, isr_target(main), mode, -1) < 0) return -1;
  if (isr_setup(w->rep) < 0) return -1;
  if (sh->counting && (pool_attach(w->rep, main) < 0)) return -1;
  return 0;
}

void free_worker(Worker *w)
{
  if (w->rep) isr_delete(w->rep, 0);
  jw_free(&w->jw);
}

} // namespace

namespace tarvo::ecl {

bool par_claim(EclatMiner *ecl)
{
  Worker *w = static_cast<Worker*>(ecl->par);
  Pool *pool = &w->sh->pool;
  int p = w->pos++;
  if (!w->sh->published.load(std::memory_order_relaxed)) publish(w);
  if ((w->cur >= 0) && (w->cur != p)) { pool_done(pool, w->cur); w->cur = -1; }
  if ((p != w->mine) || !pool_ok(pool)) { mute(w, true); return false; }
  /* branch 0's journal may hold what came before the walk: it goes on */
  if ((w->cur != p) && !w->sh->counting) jw_start(&w->jw, w->rep, &pool->jns[p]);
  w->cur = p;
  take(w);
  mute(w, false);
  return true;
}

bool par_able(const EclatMiner *ecl)
{
  if (ecl->variant == ECL_SIMPLE) return false;   /* pexs found in the walk */
  if ((ecl->variant == ECL_OCCDLV)               /* collates the bag */
  &&  !(ecl->mode & (ECL_REORDER | ECL_HORZ | ECL_VERT))) return false;
  return ecl->target != TARGET_RULES;
}

int mine_par(EclatMiner *ecl)
{
  ItemSetReporter *rep = ecl->report;
  int n = tbg_itemcnt(ecl->bag);
  if (tbg_wgt(ecl->bag) < ecl->supp) return 0;   /* nothing is frequent */
  int nt = ecl->threads;
  if (nt > n) nt = n;
  if (nt < 2) {                         /* one item: nothing to split */
    return (run_variant(ecl) < 0) ? -1 : 0;
  }
  Shared sh;
  sh.ecl = ecl;
  sh.published.store(false); sh.npex0 = 0;
  bool decided = (ecl->mode & (ECL_HORZ | ECL_VERT)) != 0;
  sh.counting = pool_self(rep, decided || (ecl->target == TARGET_FREQUENT), nt);
  pool_clear(&sh.pool);
  packed_pexs(ecl, &sh);
  Worker *ws = nullptr;
  sh.pex0 = (int*)tv_malloc(((size_t)n + 1) * sizeof(int));
  if (sh.pex0 && (pool_init(&sh.pool, n + 1, nt) >= 0))
    ws = (Worker*)tv_calloc((size_t)nt, sizeof(Worker));
  int r = -1;
  if (ws) {
    int k;
    for (k = 0; k < nt; k++) if (init_worker(&ws[k], &sh) < 0) break;
    if (k >= nt) {
      r = 0;
      if (pool_start(&sh.pool, work, ws, sizeof(Worker), nt) <= 0) r = -1;
    }
    if (r < 0) sh.pool.failed.store(1);
    if ((r >= 0) && !sh.counting) {
      if (!pool_wait(&sh.pool, 0)) r = -1;
      else {                            /* published before branch 0 ends */
        pthread_mutex_lock(&sh.pool.mtx);
        for (int i = sh.npex0; --i >= 0; ) isr_addpex(rep, sh.pex0[i]);
        pthread_mutex_unlock(&sh.pool.mtx);
        r = pool_replay(&sh.pool, rep, false);
      }
    }
    if (r < 0) sh.pool.failed.store(1);
    pool_join(&sh.pool);
    if ((r >= 0) && !pool_ok(&sh.pool)) r = -1;
    if ((r >= 0) && sh.counting)
      for (k = 0; k < nt; k++) isr_addcounts(rep, ws[k].rep);
    for (k = 0; k < nt; k++) free_worker(&ws[k]);
  }
  pool_unshare(rep);
  pool_free(&sh.pool);
  tv_free(ws); tv_free(sh.pex0);
  return (r < 0) ? -1 : 0;
}

} // namespace tarvo::ecl

extern "C" void ecl_setthreads(EclatMiner *ecl, int threads)
{ ecl->threads = (threads < 1) ? 1 : threads; }

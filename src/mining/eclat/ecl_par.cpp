/* ecl_par.cpp: Eclat on several threads.

   A branch is the part of the search below one list of the top level (the
   conditional database of a first-level item, or the packed items' list
   that goes to the 16-items machine).  Every worker runs the variant on its
   own copy of the miner, with its own lists, work buffers, machine and
   reporter, over the shared prepared bag, which no parallel variant writes.

   Occurrence deliver with its own checks (the automatic choice for closed
   and maximal sets on sparse data) has one top level for all workers
   (mine_top below): the workers build it together, then take its branches
   in the order of their estimated cost, most expensive first, and mine
   each with odcm_branch over lists of their own.  Occurrence deliver with
   reordering (frequent sets) has one top level too, built by the calling
   thread (mine_odro).  The other variants follow the walk described
   next.

   In the walk all workers build the same top level (it depends on the data
   only) and walk its lists in the same order; at each list the variant asks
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
#include <cfloat>
#include <cstring>

#include "data/tatree.h"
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

/* What a worker's reporter takes from the caller's, read once by the
   calling thread (workers then set up their reporters at the same time,
   never reading the caller's). */
struct RepSettings {
  const EclatMiner *ecl;
  ItemBase *base;
  int cap, smin, smax, zmin, zmax, target, mode;
};

RepSettings rep_settings(const EclatMiner *ecl)
{
  const ItemSetReporter *main = ecl->report;
  int mode = isr_mode(main)
           | ((isr_target(main) == TARGET_GENERATORS) ? REPORT_GENLOCAL : 0);
  return RepSettings{ ecl, isr_base(main), isr_capacity(main), isr_smin(main), isr_smax(main),
                  isr_zmin(main), isr_zmax(main), isr_target(main), mode };
}

/* A worker's copy of the caller's miner, with a reporter like the
   caller's and a journal writer; 0, or -1 when memory runs out (what was
   made is freed by free_copy). */
int init_copy(const RepSettings &st, EclatMiner *copy, ItemSetReporter **rep,
              JournalWriter *jw)
{
  *copy = *st.ecl;
  copy->threads = 1;
  copy->machine = nullptr;
  copy->istree  = nullptr;
  copy->par     = nullptr;
  if (jw_init(jw, st.cap) < 0) return -1;
  *rep = isr_createx(st.base, st.cap);
  if (!*rep) return -1;
  copy->report = *rep;
  isr_setsupp(*rep, st.smin, st.smax);
  isr_setsize(*rep, st.zmin, st.zmax);
  if (isr_settarg(*rep, st.target, st.mode, -1) < 0) return -1;
  if (isr_setup(*rep) < 0) return -1;
  return 0;
}

void free_copy(ItemSetReporter *rep, JournalWriter *jw)
{
  if (rep) isr_delete(rep, 0);
  jw_free(jw);
}

/* Sets up a worker; 0, or -1 when memory runs out. */
int init_worker(Worker *w, Shared *sh)
{
  w->sh  = sh;
  w->pos = 0;
  if (init_copy(rep_settings(sh->ecl), &w->ecl, &w->rep, &w->jw) < 0) return -1;
  if (sh->counting && (pool_attach(w->rep, sh->ecl->report) < 0)) return -1;
  w->ecl.par = w;
  return 0;
}

void free_worker(Worker *w) { free_copy(w->rep, &w->jw); }

/*----------------------------------------------------------------------------
  Occurrence deliver with its own checks: one top level for all workers
----------------------------------------------------------------------------*/
/* The top level of the closed/maximal search of occurrence deliver: the
   delivery list of every item over all counted transactions.  The workers
   build it together: each slice of the bag is counted (transactions,
   weights and a cost per item), the last worker to finish counting lays
   the lists out, each slice is delivered to its part of every list (the
   transactions keep the bag's order, as in the one-threaded run), and the
   last worker to finish delivering classifies the lists: perfect
   extensions of the empty set, branches (frequent lists) and the order in
   which the branches are taken, most expensive first.  From then on the
   top level is only read; each worker delivers a branch's transactions to
   lists of its own, laid out for the branch (branch_room) in room for the
   largest branch. */
struct Top {
  int n, slices;                      /* items, slices of the bag */
  int pieces;                         /* 2 MB runs of tracts to map */
  size_t ext;                         /* length of tracts */
  std::atomic<int> take1{0}, done1{0};  /* counting: tasks taken, done */
  std::atomic<int> take2{0}, done2{0};  /* delivery: slices taken, done */
  int *cnt;                           /* slices x n: counts, then offsets */
  int *wsum;                          /* slices x n: summed weights */
  int *wall;                          /* per slice: weight of its counted */
  double *cost;                       /* slices x n: cost of the branches */
  DeliveryList *lists;                /* the top level, n lists */
  Transaction **tracts;               /* their transactions */
  int *occ;                           /* n + 1: 0, then the room of a branch */
  int *br, nbr;                       /* the branches: list indices */
  double *bcost;                      /* their cost */
  int *order;                         /* the branches in the order taken */
  int *pex0, npex0;                   /* perfect extensions of the empty set */
  int max;                            /* largest support of a branch */
  void *mem;
};

struct TopShared {
  EclatMiner *ecl;
  RepSettings settings;               /* the workers' reporters */
  bool        counting;
  Top         top;
  Pool        pool;
};

struct TopWorker {
  TopShared       *sh;
  EclatMiner       ecl;
  ItemSetReporter *rep;
  JournalWriter    jw;
};

constexpr size_t PIECE = (size_t)1 << 21;

/* Slices of the bag for nt workers: four per worker, so that a worker
   that starts late or is held up leaves its share to the others, as far
   as the slices' counters (16 bytes per item each) stay within 2 MB. */
int top_slices(const EclatMiner *ecl, int nt)
{
  size_t n = (size_t)tbg_itemcnt(ecl->bag);
  size_t most = ((size_t)2 << 20) / (16 * (n + 1));
  size_t s = 4 * (size_t)nt;
  if (s > most) s = most;
  return (s > (size_t)nt) ? (int)s : nt;
}

int top_alloc(Top *t, const EclatMiner *ecl, int slices)
{
  int n = tbg_itemcnt(ecl->bag);
  size_t sn = (size_t)slices * (size_t)n;
  size_t ext = (size_t)tbg_extent(ecl->bag);
  size_t bytes = sn * (2 * sizeof(int) + sizeof(double))
               + (size_t)n * (sizeof(DeliveryList) + sizeof(double) + 4 * sizeof(int))
               + (size_t)slices * sizeof(int) + (n + 1) * sizeof(int)
               + ext * sizeof(Transaction*) + 64;
  char *m = (char*)tv_malloc(bytes);
  t->mem = m;
  if (!m) return -1;
  t->n = n; t->slices = slices; t->ext = ext;
  t->order = nullptr; t->nbr = t->npex0 = t->max = 0;
  t->cost   = (double*)m;        m += sn * sizeof(double);
  t->bcost  = (double*)m;        m += (size_t)n * sizeof(double);
  t->tracts = (Transaction**)m;  m += ext * sizeof(Transaction*);
  t->lists  = (DeliveryList*)m;  m += (size_t)n * sizeof(DeliveryList);
  t->cnt    = (int*)m;           m += sn * sizeof(int);
  t->wsum   = (int*)m;           m += sn * sizeof(int);
  t->wall   = (int*)m;           m += (size_t)slices * sizeof(int);
  t->occ    = (int*)m;           m += ((size_t)n + 1) * sizeof(int);
  t->br     = (int*)m;           m += (size_t)n * sizeof(int);
  t->pex0   = (int*)m;
  uintptr_t a = (uintptr_t)t->tracts;
  t->pieces = (int)(((a & (PIECE - 1)) + ext * sizeof(Transaction*) + PIECE - 1) / PIECE);
  return 0;
}

void top_free(Top *t) { tv_free(t->order); tv_free(t->mem); }

/* The block is fresh memory, mapped by the kernel page by page on first
   touch.  Nothing in it is read before it is written (calloc'ed, the
   counters would map the zero page first and copy it on the first write,
   flushing the TLB of every CPU): each slice's counters are zeroed by the
   worker that counts the slice, the rest is written before it is read.
   The lists' transactions would be touched first by the delivery of every
   slice at once, all workers contending for the page-table lock of each
   2 MB run of addresses; so they are mapped beforehand, each run of
   addresses by one worker (map_piece: the part of the lists in the k-th
   run). */
void map_piece(Top *t, int k)
{
  size_t bytes = t->ext * sizeof(Transaction*);
  uintptr_t lo = (uintptr_t)t->tracts, hi = lo + bytes;
  uintptr_t a = (lo & ~(uintptr_t)(PIECE - 1)) + (uintptr_t)k * PIECE, b = a + PIECE;
  if (a < lo) a = lo;
  if (b > hi) b = hi;
  if (a < b) memset((void*)a, 0, b - a);
}

/* the transactions of slice s */
void slice(const Top *t, const TransactionBag *bag, int s, int *lo, int *hi)
{
  long long c = tbg_cnt(bag);
  *lo = (int)(c * s / t->slices); *hi = (int)(c * (s + 1) / t->slices);
}

/* counts slice s; false if the run was aborted (the slice is not done) */
bool count_slice(Top *t, const TransactionBag *bag, int s)
{
  int lo, hi, n = t->n;
  slice(t, bag, s, &lo, &hi);
  int *c = t->cnt + (size_t)s * n, *ws = t->wsum + (size_t)s * n, wall = 0;
  double *cost = t->cost + (size_t)s * n;
  memset(c, 0, (size_t)n * sizeof(int));
  memset(ws, 0, (size_t)n * sizeof(int));
  memset(cost, 0, (size_t)n * sizeof(double));
  for (int k = lo; k < hi; k++) {
    if ((((k - lo) & 4095) == 0) && sig_aborted()) return false;
    const Transaction *x = tbg_tract(bag, k);
    int w = ta_wgt(x);
    if (w <= 0) continue;
    wall += w;
    int pos = 0;                        /* items before: a branch's room */
    for (const int *p = ta_items(x); (unsigned)*p < (unsigned)n; p++) {
      c[*p]++; ws[*p] += w; cost[*p] += pos++; }
  }
  t->wall[s] = wall;
  return true;
}

/* lists laid out: per item one run, per slice its part of the run */
void lay_out(Top *t)
{
  size_t base = 0;
  for (int i = 0; i < t->n; i++) {
    DeliveryList *l = t->lists + i;
    t->occ[i] = 0;
    l->item = i; l->tracts = t->tracts + base; l->cnt = 0; l->supp = 0;
    for (int s = 0; s < t->slices; s++) {
      int *c = t->cnt + (size_t)s * t->n + i;
      int k = *c;
      *c = (int)base; base += (size_t)k;
      l->cnt += k; l->supp += t->wsum[(size_t)s * t->n + i];
    }
  }
}

/* delivers slice s; false if the run was aborted (the slice is not done) */
bool fill_slice(Top *t, const TransactionBag *bag, int s)
{
  int lo, hi, n = t->n;
  slice(t, bag, s, &lo, &hi);
  int *off = t->cnt + (size_t)s * n;
  for (int k = lo; k < hi; k++) {
    if ((((k - lo) & 4095) == 0) && sig_aborted()) return false;
    Transaction *x = tbg_tract(bag, k);
    if (ta_wgt(x) <= 0) continue;
    for (const int *p = ta_items(x); (unsigned)*p < (unsigned)n; p++)
      t->tracts[off[*p]++] = x;
  }
  return true;
}

/* Lays out the lists below i for the branch of list x in room: list j
   gets a run as long as the number of x's transactions that deliver to it
   (those with j before their first item >= i).  The lists of the deeper
   levels of the branch hold subsets of these, so the runs last for the
   whole branch.  cnt (zero) and touched: n ints each; cnt is left zero.
   The room needed is at most the branch's cost (see count_slice). */
void branch_room(const DeliveryList *x, int i, DeliveryList *const *ls,
                 Transaction **room, int *cnt, int *touched)
{
  int m = 0;
  for (int k = 0; k < x->cnt; k++) {
    if (k + 16 < x->cnt) __builtin_prefetch(x->tracts[k + 16]);
    for (const int *p = ta_items(x->tracts[k]); (unsigned)*p < (unsigned)i; p++)
      if (cnt[*p]++ == 0) touched[m++] = *p;
  }
  for (int q = 0; q < m; q++) {
    int j = touched[q];
    ls[j]->tracts = room; room += cnt[j]; cnt[j] = 0;
  }
}

/* the branches, the perfect extensions of the empty set and the order;
   0, or -1 when memory runs out */
int classify_top(Top *t, const EclatMiner *ecl)
{
  int total = 0;
  for (int s = 0; s < t->slices; s++) total += t->wall[s];
  int pex = (ecl->mode & ECL_PERFECT) ? total : INT_MAX;
  for (int i = 0; i < t->n; i++) {
    const DeliveryList *l = t->lists + i;
    if ((l->cnt == 0) || (l->supp < ecl->supp)) continue;
    if (l->supp >= pex) { t->pex0[t->npex0++] = i; continue; }
    if (l->supp > t->max) t->max = l->supp;
    double c = 0;
    for (int s = 0; s < t->slices; s++) c += t->cost[(size_t)s * t->n + i];
    t->bcost[t->nbr] = c;
    t->br[t->nbr++] = i;
    if (c > INT_MAX) return -1;          /* no room for that branch */
    if (c > t->occ[t->n]) t->occ[t->n] = (int)c;
  }
  if (t->nbr == 0) return 0;
  t->order = cost_order(t->nbr, t->bcost);
  return t->order ? 0 : -1;
}

/* The stages of the build are two more positions of the pool, after the
   branches: pool_wait(stage(t, 1)) waits until the lists are laid out,
   stage(t, 2) until the top level is ready. */
int stage(const Top *t, int k) { return t->n + k - 1; }

/* marks the top level ready, with every position without a branch */
void top_ready(TopShared *sh)
{
  Pool *pool = &sh->pool;
  pthread_mutex_lock(&pool->mtx);
  for (int p = sh->top.nbr; p < pool->nb; p++) pool->done[p] = 1;
  pthread_cond_broadcast(&pool->cv);
  pthread_mutex_unlock(&pool->mtx);
}

/* builds the top level with the other workers; false on failure */
bool build_top(TopShared *sh)
{
  Top *t = &sh->top;
  const EclatMiner *ecl = sh->ecl;
  int tasks = t->slices + t->pieces;    /* slices counted, runs mapped */
  for (int k; (k = t->take1.fetch_add(1)) < tasks; ) {
    if (!pool_ok(&sh->pool)) return false;
    if (k >= t->slices) map_piece(t, k - t->slices);
    else if (!count_slice(t, ecl->bag, k)) return false;
    if (t->done1.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) {
      lay_out(t); pool_done(&sh->pool, stage(t, 1)); }
  }
  if (!pool_wait(&sh->pool, stage(t, 1))) return false;
  for (int s; (s = t->take2.fetch_add(1)) < t->slices; ) {
    if (!pool_ok(&sh->pool) || !fill_slice(t, ecl->bag, s)) return false;
    if (t->done2.fetch_add(1, std::memory_order_acq_rel) + 1 == t->slices) {
      if (classify_top(t, ecl) < 0) { sh->pool.failed.store(1); pool_wake(&sh->pool); return false; }
      top_ready(sh);
    }
  }
  return pool_wait(&sh->pool, stage(t, 2));
}

void top_run(TopWorker *w);

/* a worker of mine_top: its share of the top level, then branches; its
   reporter hands its last lines over on its own thread */
void *top_work(void *data)
{
  TopWorker *w = static_cast<TopWorker*>(data);
  top_run(w);
  if (w->rep) pool_leave(w->rep);
  return nullptr;
}

void top_run(TopWorker *w)
{
  TopShared *sh = w->sh;
  Pool *pool = &sh->pool;
  Top *t = &sh->top;
  if ((init_copy(sh->settings, &w->ecl, &w->rep, &w->jw) < 0)
  ||  (sh->counting && (pool_attach(w->rep, sh->ecl->report) < 0))) {
    pool->failed.store(1); pool_wake(pool); return; }
  if (!sh->counting) isr_setjourn(w->rep, jw_journal, &w->jw);
  if (!build_top(sh)) return;
  for (int k = 0; k < t->npex0; k++) isr_addpex(w->rep, t->pex0[k]);
  Delivery d;                           /* list n lends its room to the others */
  int *cnt = (int*)tv_malloc(2 * (size_t)t->n * sizeof(int));
  IdxStack *st = cnt ? idx_stack(t->n) : nullptr;
  if (!st || (dlv_make(&w->ecl, t->n, t->occ, 0, &d) < 0)) {
    tv_free(st); tv_free(cnt); pool->failed.store(1); return; }
  w->ecl.work2 = st;
  memset(cnt, 0, (size_t)t->n * sizeof(int));   /* (touched: written first) */
  w->ecl.cnts = d.cnts;
  w->ecl.buf  = d.cnts + 3 * ((size_t)t->n + 1);
  for (;;) {
    int k = pool->next.fetch_add(1, std::memory_order_relaxed);
    if ((k >= t->nbr) || !pool_ok(pool)) break;
    int p = t->order[k], i = t->br[p];
    if (!sh->counting) jw_start(&w->jw, w->rep, &pool->jns[p]);
    branch_room(t->lists + i, i, d.ls, d.lists[t->n].tracts, cnt, cnt + t->n);
    int r = odcm_branch(&w->ecl, d.ls, t->lists + i, i);
    if ((r >= 0) && w->jw.nomem) r = -1;
    if (r < 0) {
      if (!sig_aborted()) pool->failed.store(1, std::memory_order_relaxed);
      break;
    }
    pool_done(pool, p);
  }
  dlv_free(&d);
  tv_free(st);
  tv_free(cnt);
  w->ecl.work2 = nullptr;
}

void add_pex0(const TopShared *sh, ItemSetReporter *rep)
{ for (int k = 0; k < sh->top.npex0; k++) isr_addpex(rep, sh->top.pex0[k]); }

/* mine_par for occurrence deliver with its checks */
int mine_top(EclatMiner *ecl, int nt, bool final)
{
  ItemSetReporter *rep = ecl->report;
  TopShared sh;
  sh.ecl = ecl; sh.counting = false; sh.settings = rep_settings(ecl);
  sh.top.mem = nullptr; sh.top.order = nullptr;
  pool_clear(&sh.pool);
  TopWorker *ws = nullptr;
  if ((top_alloc(&sh.top, ecl, top_slices(ecl, nt)) >= 0)
  &&  (pool_init(&sh.pool, sh.top.n + 2, nt) >= 0))
    ws = (TopWorker*)tv_calloc((size_t)nt, sizeof(TopWorker));
  int r = -1;
  if (ws) {
    for (int j = 0; j < nt; j++) ws[j].sh = &sh;
    bool counting = sh.counting = pool_self(rep, final, nt);
    if (pool_start(&sh.pool, top_work, ws, sizeof(TopWorker), nt) > 0) r = 0;
    if (r < 0) sh.pool.failed.store(1);
    if ((r >= 0) && !counting) {        /* the journals in the branch order */
      if (!pool_wait(&sh.pool, stage(&sh.top, 2))) r = -1;
      else { add_pex0(&sh, rep); r = pool_replay(&sh.pool, rep, false); }
    }
    if (r < 0) sh.pool.failed.store(1);
    pool_join(&sh.pool);
    if ((r >= 0) && !pool_ok(&sh.pool)) r = -1;
    if ((r >= 0) && counting) {
      for (int j = 0; j < nt; j++) if (ws[j].rep) isr_addcounts(rep, ws[j].rep);
      add_pex0(&sh, rep);
    }
    for (int j = 0; j < nt; j++) free_copy(ws[j].rep, &ws[j].jw);
    pool_unshare(rep);
    /* the empty set comes last, as in the one-threaded run */
    if ((r >= 0) && report_empty(ecl, sh.top.max)) r = isr_report(rep);
  }
  pool_unshare(rep);
  pool_free(&sh.pool);
  top_free(&sh.top);
  tv_free(ws);
  return (r < 0) ? -1 : 0;
}

/*----------------------------------------------------------------------------
  Occurrence deliver with reordering: one top level for all workers
----------------------------------------------------------------------------*/
/* The calling thread prepares the top level once (odro_level: the
   frequent items under new indices, the transactions rebuilt over them
   and delivered to the lists), with a reporter of its own that only
   collects the perfect extensions of the empty set.  Position 0 is the
   16-items machine's part (the masks of the rebuilt transactions, mined by
   whichever worker takes it), positions 1.. are the lists from lv.first
   on in ascending order, the sequential order; the workers take them most
   expensive first (the machine first) and mine each with odro_branch over
   lists of their own.  Where the top level is not rebuilt (little data)
   the walk is used. */
struct OdroShared {
  EclatMiner *ecl;
  RepSettings settings;
  bool        counting;
  bool        machine;                /* position 0 is the machine's */
  OdroLevel   lv;                     /* the top level (read only) */
  int        *br, nbr;                /* the lists of positions 1.. */
  double     *cost;                   /* cost per position */
  int        *order;                  /* positions in the order taken */
  int        *occ;                    /* n + 1: 0, then a branch's room */
  int        *pex0, npex0;            /* most recent first */
  size_t      tab;                    /* hash table of a worker */
  Pool        pool;
};

struct OdroWorker {
  OdroShared      *sh;
  EclatMiner       ecl;
  ItemSetReporter *rep;
  JournalWriter    jw;
};

/* the machine's part: the masks of the top level's transactions */
int odro_machine(EclatMiner *ecl, const OdroLevel *lv)
{
  SixteenItemsMachine *machine = ecl->machine;
  int *mm = m16_map(machine);
  for (int b = 0; (b < 16) && (b < lv->c); b++) mm[b] = lv->nls[b]->item;
  for (int k = 0; k < lv->L->cnt; k++) {
    const Transaction *t = lv->L->tracts[k];
    unsigned m = 0;
    for (const int *s = ta_items(t); (unsigned)*s < 16u; s++) m |= 1u << *s;
    if (m) m16_add(machine, m, ta_wgt(t));
  }
  return m16_mine(machine);
}

void *odro_work(void *data)
{
  OdroWorker *w = static_cast<OdroWorker*>(data);
  OdroShared *sh = w->sh;
  Pool *pool = &sh->pool;
  const OdroLevel *lv = &sh->lv;
  int n = tbg_itemcnt(sh->ecl->bag);
  Delivery d; d.mem = nullptr;
  int *cnt = nullptr;
  bool ok = (init_copy(sh->settings, &w->ecl, &w->rep, &w->jw) >= 0)
         && !(sh->counting && (pool_attach(w->rep, sh->ecl->report) < 0));
  if (ok) {
    if (!sh->counting) isr_setjourn(w->rep, jw_journal, &w->jw);
    for (int k = sh->npex0; --k >= 0; ) isr_addpex(w->rep, sh->pex0[k]);
    cnt = (int*)tv_calloc(2 * (size_t)n, sizeof(int));
    ok = cnt && (dlv_make(&w->ecl, n, sh->occ, sh->tab, &d) >= 0);
  }
  if (ok && sh->machine) {
    w->ecl.machine = m16_create(w->ecl.dir, w->ecl.supp, w->rep);
    ok = w->ecl.machine != nullptr;
  }
  if (ok) {
    w->ecl.cnts = d.cnts; w->ecl.work1 = d.htab;
    w->ecl.buf = d.cnts + 3 * ((size_t)n + 1);
    for (int k = 0; k < lv->c; k++) d.lists[k].item = lv->nls[k]->item;
  }
  else pool->failed.store(1);
  for (int k; ok; ) {
    k = pool->next.fetch_add(1, std::memory_order_relaxed);
    if ((k >= pool->nb) || !pool_ok(pool)) break;
    int p = sh->order[k], r;
    if (!sh->counting) jw_start(&w->jw, w->rep, &pool->jns[p]);
    if (sh->machine && (p == 0)) r = odro_machine(&w->ecl, lv);
    else {
      int i = sh->br[p - (sh->machine ? 1 : 0)];
      r = odro_branch(&w->ecl, d.ls, lv->nls[i], i, d.lists[n].tracts, cnt);
    }
    if ((r >= 0) && w->jw.nomem) r = -1;
    if (r < 0) {
      if (!sig_aborted()) pool->failed.store(1, std::memory_order_relaxed);
      break;
    }
    pool_done(pool, p);
  }
  if (w->ecl.machine) { m16_delete(w->ecl.machine); w->ecl.machine = nullptr; }
  dlv_free(&d);
  tv_free(cnt);
  if (w->rep) pool_leave(w->rep);
  return nullptr;
}

/* The top level on the calling thread; 1 shared, 0 not worth sharing (the
   walk takes over), -1 on failure.  b, brep, bjw, d: the builder's copy. */
int odro_build(OdroShared *sh, EclatMiner *b, ItemSetReporter **brep,
               JournalWriter *bjw, Delivery *d)
{
  EclatMiner *ecl = sh->ecl;
  int n = tbg_itemcnt(ecl->bag);
  if (init_copy(sh->settings, b, brep, bjw) < 0) return -1;
  if (dlv_alloc(b, n, d) < 0) return -1;
  b->cnts = d->cnts; b->work1 = d->htab;
  b->buf = d->cnts + 3 * ((size_t)n + 1);
  sh->machine = (ecl->mode & ECL_FIM16) != 0;
  if (sh->machine && !(b->machine = m16_create(b->dir, b->supp, *brep))) return -1;
  int r = odro_level(b, d->ls, d->ls[n], n, false, &sh->lv);
  if (b->machine) { m16_delete(b->machine); b->machine = nullptr; }
  if (r <= 0) return r;
  if (!sh->lv.tbuf) return 0;           /* not rebuilt: little data */
  const OdroLevel *lv = &sh->lv;
  int c = lv->c, m = sh->machine ? 1 : 0;
  sh->npex0 = isr_pexcnt(*brep);
  size_t bytes = (2 * (size_t)c + 1) * sizeof(double)
               + ((size_t)c + (size_t)n + 1 + (size_t)sh->npex0) * sizeof(int);
  char *mem = (char*)tv_calloc(bytes, 1);
  if (!mem) return -1;
  sh->cost = (double*)mem;              /* per position, then per list */
  double *lcost = sh->cost + c + 1;
  sh->br   = (int*)(lcost + c);
  sh->occ  = sh->br + c;
  sh->pex0 = sh->occ + n + 1;
  for (int k = 0; k < sh->npex0; k++) sh->pex0[k] = isr_pexs(*brep)[k];
  /* a list's cost: the items before it in its transactions */
  for (int k = 0; k < lv->L->cnt; k++) {
    int pos = 0;
    for (const int *q = ta_items(lv->L->tracts[k]); (unsigned)*q < (unsigned)c; q++)
      lcost[*q] += pos++;
  }
  double room = 0;
  sh->nbr = 0;
  for (int i = lv->first; i < c; i++) {
    if (lv->nls[i]->cnt <= 0) continue;
    sh->br[sh->nbr] = i;
    sh->cost[m + sh->nbr++] = lcost[i];
    if (lcost[i] > room) room = lcost[i];
  }
  if (room > INT_MAX) return -1;        /* no room for that branch */
  sh->occ[n] = (int)room;
  if (m) sh->cost[0] = DBL_MAX;         /* the machine first */
  sh->tab = taa_tabsize((lv->L->cnt > 0) ? lv->L->cnt : 1);
  sh->order = cost_order(m + sh->nbr, sh->cost);
  return sh->order ? 1 : -1;
}

/* mine_par for occurrence deliver with reordering; -2: use the walk */
int mine_odro(EclatMiner *ecl, int nt, bool final)
{
  ItemSetReporter *rep = ecl->report;
  int res;
  if (start(ecl, &res) <= 0) return res;
  OdroShared sh;
  sh.ecl = ecl; sh.counting = false; sh.settings = rep_settings(ecl);
  sh.cost = nullptr; sh.order = nullptr; sh.nbr = sh.npex0 = 0; sh.machine = false;
  sh.lv.idx = nullptr; sh.lv.tbuf = nullptr; sh.lv.nls = nullptr;
  pool_clear(&sh.pool);
  EclatMiner b;                         /* the builder */
  ItemSetReporter *brep = nullptr;
  JournalWriter bjw{};
  Delivery d; d.mem = nullptr;
  int built = odro_build(&sh, &b, &brep, &bjw, &d), r = -1;
  OdroWorker *ws = nullptr;
  int npos = (sh.machine ? 1 : 0) + sh.nbr;
  if ((built > 0) && (pool_init(&sh.pool, npos, nt) >= 0))
    ws = (OdroWorker*)tv_calloc((size_t)nt, sizeof(OdroWorker));
  if (ws) {
    for (int j = 0; j < nt; j++) ws[j].sh = &sh;
    bool counting = sh.counting = pool_self(rep, final, nt);
    r = (pool_start(&sh.pool, odro_work, ws, sizeof(OdroWorker), nt) > 0) ? 0 : -1;
    if (r < 0) sh.pool.failed.store(1);
    /* (while workers attach to a shared file, rep stays untouched) */
    if (!counting) for (int k = sh.npex0; --k >= 0; ) isr_addpex(rep, sh.pex0[k]);
    if ((r >= 0) && !counting) r = pool_replay(&sh.pool, rep, false);
    if (r < 0) sh.pool.failed.store(1);
    pool_join(&sh.pool);
    if ((r >= 0) && !pool_ok(&sh.pool)) r = -1;
    if (counting) for (int k = sh.npex0; --k >= 0; ) isr_addpex(rep, sh.pex0[k]);
    if ((r >= 0) && counting)
      for (int j = 0; j < nt; j++) if (ws[j].rep) isr_addcounts(rep, ws[j].rep);
    for (int j = 0; j < nt; j++) free_copy(ws[j].rep, &ws[j].jw);
    pool_unshare(rep);
    if (r >= 0) r = isr_report(rep);    /* the empty set comes last */
  }
  pool_unshare(rep);
  pool_free(&sh.pool);
  tv_free(ws);
  tv_free(sh.order); tv_free(sh.cost);
  odro_free(&sh.lv);
  dlv_free(&d);
  free_copy(brep, &bjw);
  if (built == 0) return -2;            /* not shared */
  return (r < 0) ? -1 : 0;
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
  bool decided = (ecl->mode & (ECL_HORZ | ECL_VERT)) != 0;
  bool final = decided || (ecl->target == TARGET_FREQUENT);
  if ((ecl->variant == ECL_OCCDLV) && decided) return mine_top(ecl, nt, final);
  if (ecl->variant == ECL_OCCDLV) {     /* (reordering: see par_able) */
    int r = mine_odro(ecl, nt, final);
    if (r != -2) return r;
  }
  Shared sh;
  sh.ecl = ecl;
  sh.published.store(false); sh.npex0 = 0;
  sh.counting = pool_self(rep, final, nt);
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

/* fpgpsp.cpp: parallel generation of pattern spectra from surrogate data
   (the estimation is in fpgpsp_est.cpp). */
#include "patspec/fpgpsp.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

#include "mining/fpgrowth/fpgrowth.h"
#include "patspec/surrogates.h"
#include "util/alloc.h"
#include "util/status.h"
#include "util/sigint_int.h"

namespace {

constexpr int MAXBLOCK = 16;            /* largest block of surrogates */

/* what all workers of one call share */
struct Shared {
  const std::atomic<int> *call_abort = nullptr;  /* the caller's own abort flag */
  TransactionBag *src;                  /* prepared source, read only */
  SURRFN   *fn;                         /* surrogate method */
  uint32_t  seed;
  long long cnt;                        /* number of data sets */
  long long blksz, nblk;                /* block size, end of the blocks to mine */
  std::atomic<long long> next{0};       /* next block to take */
  std::atomic<long long> done{0};       /* finished data sets */
  std::atomic<int> stop{0};             /* a worker failed: stop all */
  std::mutex lock;                      /* guards finished */
  std::condition_variable cond;         /* signalled when a worker ends */
  int finished = 0;                     /* workers that have ended */
};

struct Worker {
  Shared          *sh;
  FpGrowthMiner   *fpg;
  ItemSetReporter *rep;                 /* with the worker's spectrum */
  RandomGenerator *rng;
  TransactionBag  *sur;                 /* surrogate, in the source's order */
  TransactionBag  *work;                /* its copy, prepared for mining */
  Transaction    **order;               /* work's transactions in the source's order */
  int              err;
  pthread_t        tid;
  bool             started;
};

uint32_t block_seed(uint32_t seed, long long b)
{
  uint64_t z = ((uint64_t)seed << 32) + (uint64_t)b + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return (uint32_t)((z ^ (z >> 31)) >> 32);
}

/* Mines the blocks this worker takes; progress (calling thread only) after
   every data set. */
void run(Worker *w, PSPPROGFN *progress, void *data)
{
  Shared *sh = w->sh;
  int n = sh->src->cnt;
  while (!w->err && !sh->stop.load(std::memory_order_relaxed) && !sig_aborted()) {
    long long b = sh->next.fetch_add(1, std::memory_order_relaxed);
    if (b >= sh->nblk) break;
    rng_seed(w->rng, block_seed(sh->seed, b));
    sur_restart(w->sur);
    long long end = (b + 1) * sh->blksz;
    if (end > sh->cnt) end = sh->cnt;
    for (long long k = b * sh->blksz; k < end; k++) {
      TransactionBag *s = sh->fn(sh->src, w->rng, w->sur);
      if (!s || sig_aborted()) { w->err = s ? TV_ABORTED : TV_NOMEM; break; }
      w->sur = s;
      memcpy(w->work->tracts, w->order, (size_t)n * sizeof(Transaction*));
      tbg_copy(w->work, s);
      int r = fpg_data(w->fpg, w->work, FPG_NORECODE | FPG_NOFILTER | FPG_NOREDUCE, 0);
      /* a mining run ends with the perfect extensions of the empty set
         still registered (items in every transaction of that data set);
         the next data set starts with an empty current set again */
      if (r >= 0 && isr_setup(w->rep) != 0) r = TV_NOMEM;
      if (r >= 0) r = fpg_mine(w->fpg, INT_MIN, 0);
      if (r < 0) { w->err = r; break; }
      long long d = sh->done.fetch_add(1, std::memory_order_relaxed) + 1;
      if (progress) progress(d, data);
    }
  }
  if (w->err) sh->stop.store(1, std::memory_order_relaxed);
}

void *thread_main(void *arg)
{
  auto *w = static_cast<Worker*>(arg);
  sig_call_flag(w->sh->call_abort);     /* a cancel of the caller's call stops us too */
  run(w, nullptr, nullptr);
  Shared *sh = w->sh;
  { std::lock_guard<std::mutex> g(sh->lock); sh->finished++; }
  sh->cond.notify_all();
  return nullptr;
}

/* A worker's miner, working bag and reporter with its spectrum: 0 or -1. */
int setup(Worker *w, Shared *sh, int target, int supp, int zmin, int zmax,
          int variant, int mode)
{
  w->sh = sh;
  w->fpg = fpg_create(target, -(double)supp, 100, 100, zmin, zmax, 0, 0, 0,
                      variant, mode);
  w->rng = rng_create(0);
  w->work = tbg_clone(sh->src);
  int n = sh->src->cnt;
  w->order = (Transaction**)tv_malloc((size_t)(n > 0 ? n : 1) * sizeof(Transaction*));
  if (w->work && w->order)
    memcpy(w->order, w->work->tracts, (size_t)n * sizeof(Transaction*));
  else { if (w->work) tbg_delete(w->work, 0); w->work = nullptr; return TV_NOMEM; }
  if (!w->fpg || !w->rng) return TV_NOMEM;
  if (fpg_data(w->fpg, w->work, FPG_NORECODE | FPG_NOFILTER | FPG_NOREDUCE, 0) < 0)
    return TV_NOMEM;
  w->rep = isr_createx(tbg_base(sh->src), 0);
  if (!w->rep || fpg_report(w->fpg, w->rep) != 0
  ||  isr_addpsp(w->rep, nullptr) != 0 || isr_setup(w->rep) != 0)
    return TV_NOMEM;
  return 0;
}

void release(Worker *w)
{
  if (w->fpg)  fpg_delete(w->fpg, 0);
  if (w->rep)  isr_delete(w->rep, 0);   /* with its spectrum, if still attached */
  if (w->rng)  rng_delete(w->rng);
  if (w->work) {                        /* its own transactions, in any order */
    memcpy(w->work->tracts, w->order, (size_t)w->work->cnt * sizeof(Transaction*));
    tbg_delete(w->work, 0);
  }
  if (w->sur)  tbg_delete(w->sur, 0);
  tv_free(w->order);
}

/* Transactions of weight 0 count for nothing; the surrogate methods would
   still move their items around, so they go. */
void drop_void(TransactionBag *bag)
{
  int d = 0;
  bag->extent = 0; bag->max = 0;
  for (int k = 0; k < bag->cnt; k++) {
    Transaction *t = bag->tracts[k];
    if (t->wgt == 0) { tbg_freeta(bag, t); continue; }
    bag->tracts[d++] = t;
    bag->extent += t->size;
    if (t->size > bag->max) bag->max = t->size;
  }
  bag->cnt = d;
  tbg_unpack(bag, 1);                   /* (drops the cached counts) */
}

long long block_size(long long cnt)
{
  long long b = cnt / 64;
  if (b < 1) b = 1;
  return (b > MAXBLOCK) ? MAXBLOCK : b;
}

int online_processors()
{
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return (n > 0 && n < 4096) ? (int)n : 1;
}

}  // namespace

extern "C" {

long long fpg_pspblks(long long cnt)
{
  if (cnt <= 0) return 0;
  long long b = block_size(cnt);
  return (cnt + b - 1) / b;
}

PatternSpectrum *fpg_genpsp(TransactionBag *bag, int target, int zmin, int zmax,
                            int variant, int mode, double supp, long long cnt,
                            int surr, int seed, int threads,
                            PSPPROGFN *progress, void *data, int *err)
{
  return fpg_genpspx(bag, target, zmin, zmax, variant, mode, supp, cnt,
                     0, fpg_pspblks(cnt), surr, seed, threads, progress, data, err);
}

PatternSpectrum *fpg_genpspx(TransactionBag *bag, int target, int zmin, int zmax,
                             int variant, int mode, double supp, long long cnt,
                             long long first, long long blks, int surr, int seed,
                             int threads, PSPPROGFN *progress, void *data, int *err)
{
  int e = 0;
  if (!err) err = &e;
  *err = TV_NOMEM;
  if (surr < 0 || surr > 3) return nullptr;
  if (cnt < 0) cnt = 0;
  uint32_t s = (seed != 0) ? (uint32_t)seed : (uint32_t)time(nullptr);

  /* prepare the source once: a table keeps its columns in place; random
     and swap surrogates are made from the transactions one by one (merged
     duplicates would turn into one random transaction of a large weight) */
  int prep = (surr == SUR_SHUFFLE) ? FPG_NORECODE | FPG_NOSORT | FPG_NOPACK
           : (surr == SUR_IDENT)   ? FPG_NOPACK
           :                         FPG_NOPACK | FPG_NOREDUCE;
  FpGrowthMiner *fpg = fpg_create(target, supp, 100, 100, zmin, zmax, 0, 0, 0,
                                  variant, mode);
  if (!fpg) return nullptr;
  int r = fpg_data(fpg, bag, prep, 2);
  int abs = fpg_supp(fpg);              /* the one conversion of supp */
  fpg_delete(fpg, 0);
  if (r != 0) { *err = r; return nullptr; }
  drop_void(bag);
  if (prep & FPG_NORECODE) {            /* (then fpg_data cannot tell) */
    const int *frqs = tbg_ifrqs(bag, 0);
    if (!frqs) return nullptr;
    int i = tbg_itemcnt(bag);
    while (--i >= 0 && frqs[i] < abs) {}
    if (i < 0) { *err = TV_NOFREQ; return nullptr; }
  }

  Shared sh;
  sh.src = bag; sh.fn = sur_tab[surr]; sh.seed = s; sh.cnt = cnt;
  sh.blksz = block_size(cnt);
  long long all = fpg_pspblks(cnt);     /* blocks first .. nblk - 1 are mined */
  if (first < 0) first = 0;
  if (first > all) first = all;
  if (blks < 0) blks = 0;
  sh.nblk = (blks > all - first) ? all : first + blks;
  sh.next.store(first, std::memory_order_relaxed);
  sh.call_abort = sig_call_flag_get();
  long long nt = (threads >= 1) ? threads : online_processors();
  if (nt > sh.nblk - first) nt = sh.nblk - first;
  if (nt < 1) nt = 1;

  auto *ws = (Worker*)tv_calloc((size_t)nt, sizeof(Worker));
  if (!ws) return nullptr;
  int res = 0;
  int made = 0;                         /* workers set up (or attempted) */
  for ( ; made < nt; made++)
    if ((res = setup(&ws[made], &sh, target, abs, zmin, zmax, variant, mode)) < 0) {
      made++; break;
    }
  if (res == 0 && nt == 1)              /* everything on the calling thread */
    run(&ws[0], progress, data);
  else if (res == 0) {
    int started = 0;
    for (int i = 0; i < nt; i++) {
      if (pthread_create(&ws[i].tid, nullptr, thread_main, &ws[i]) != 0) {
        res = TV_NOMEM; sh.stop.store(1); break;
      }
      ws[i].started = true; started++;
    }
    /* report the progress from here, not from the workers */
    long long shown = 0;
    std::unique_lock<std::mutex> g(sh.lock);
    while (sh.finished < started) {
      sh.cond.wait_for(g, std::chrono::milliseconds(20));
      long long d = sh.done.load(std::memory_order_relaxed);
      if (progress && d != shown) { g.unlock(); progress(shown = d, data); g.lock(); }
    }
    g.unlock();
    for (int i = started; --i >= 0; ) pthread_join(ws[i].tid, nullptr);
    long long d = sh.done.load(std::memory_order_relaxed);
    if (progress && d != shown) progress(d, data);
  }
  for (int i = 0; i < made; i++) res |= ws[i].err;

  PatternSpectrum *psp = nullptr;
  if (res >= 0 && !sig_aborted()) {
    psp = isr_rempsp(ws[0].rep, 0);
    for (int i = 1; i < nt && res >= 0; i++)
      if (psp_addpsp(psp, isr_psp(ws[i].rep)) < 0) res = TV_NOMEM;
    if (res < 0) { psp_delete(psp); psp = nullptr; }
  }
  for (int i = 0; i < made; i++) release(&ws[i]);
  tv_free(ws);
  if (psp) *err = 0;
  return psp;
}

}  // extern "C"

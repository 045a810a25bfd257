/* parpool.h: the thread pool of the parallel miners (internal; FP-growth's
   fpg_par.cpp, Eclat's ecl_par.cpp).

   A parallel run splits the search into branches (the conditional
   databases of the first-level items).  Worker threads mine them, each
   with its own miner copy, memory and reporter; the calling thread keeps
   the caller's reporter.  The pool owns what the miners share:

   Journals: when the caller's reporter must see the sets (output, Java
   arrays, spectra, a filter that knows every earlier branch), a worker's
   reporter gets a journal (jw_journal) instead of output: every report, as
   the difference of the current set (items with supports and perfect
   extensions per level) to the last one, into the journal of the branch
   being mined.  The calling thread replays the journals (pool_replay) in
   the sequential branch order into the caller's reporter: it re-adds the
   items (where its filter or generator check refuses one, the journal
   below it is skipped), registers the perfect extensions and reports.

   Branches: pool.next hands out branch numbers (an index into the
   miner's order of branches); pool_done marks a branch mined, pool_wait
   blocks the replay until it is (polling the abort flag).

   Own output: where a worker's decisions are final and the caller's
   reporter only counts or writes a file, the workers report for
   themselves (pool_self): into their own counters, or formatting their
   own lines into the caller's file (report/report_share.h).

   Failure: a worker that runs out of memory sets pool.failed; the others
   stop at their next branch, the abort flag stops them within their
   recursion.  pool_join waits for every started thread. */
#ifndef TARVO_PARPOOL_H
#define TARVO_PARPOOL_H

#include <atomic>
#include <cstddef>
#include <pthread.h>

#include "report/report.h"

namespace tarvo::par {

/* a growing int list: one branch's journal */
struct Journal {
  int   *data;
  size_t len, cap;
};

/* A worker's journal writer: the branch journal written and the last
   journaled set. */
struct JournalWriter {
  Journal *jn;                        /* journal of the current branch */
  int     *items, *pexs;              /* last set: items, pexs per level */
  int      cnt;                       /* its size */
  bool     nomem;                     /* the journal could not grow */
};

/* room for sets of up to cap items; 0 or -1 */
int  jw_init(JournalWriter *w, int cap);
void jw_free(JournalWriter *w);
/* Starts the journal jn of a new branch: the reporter's current set is
   empty; perfect extensions of the empty set registered later are
   journaled (the calling thread ignores those it has already). */
void jw_start(JournalWriter *w, const ItemSetReporter *rep, Journal *jn);
/* the journal function (ISR_JOURNFN) of isr_setjourn, data: the writer */
int  jw_journal(ItemSetReporter *rep, void *data);
/* replays a journal into rep; 0 or -1 */
int  jn_replay(ItemSetReporter *rep, const Journal *jn);

struct PoolThread;

struct Pool {
  int              nb;                /* number of branches */
  Journal         *jns;               /* journal per branch */
  char            *done;              /* per branch: 1 mined (under mtx) */
  std::atomic<int> next{0};           /* next branch number to take */
  std::atomic<int> failed{0};         /* a worker failed */
  const std::atomic<int> *call_abort; /* the caller's abort flag, or null */
  PoolThread      *threads;
  int              nt;                /* threads started */
  pthread_mutex_t  mtx;
  pthread_cond_t   cv;
};

/* A pool for nb branches and up to nt threads (journals, flags); 0 or -1.
   pool_free frees everything (after pool_join), also after a failed
   pool_init or after pool_clear alone. */
void pool_clear(Pool *p);
int  pool_init(Pool *p, int nb, int nt);
void pool_free(Pool *p);
/* Starts n threads, thread k running work on the k-th of n records of
   size bytes from first, with the caller's abort flag; the number started
   (0: none could be). */
int  pool_start(Pool *p, void *(*work)(void *), void *first, size_t size, int n);
void pool_join(Pool *p);
/* marks branch i mined and wakes the replay */
void pool_done(Pool *p, int i);
/* wakes the replay (a worker leaves) */
void pool_wake(Pool *p);
/* whether the run goes on: no failure, no abort */
bool pool_ok(const Pool *p);
/* waits until branch i is mined; false if the run failed or was aborted */
bool pool_wait(Pool *p, int i);
/* Replays the journals of the branches in the sequential order (0..nb-1,
   or nb-1..0 if reverse) into rep as they are mined, freeing each after
   its replay; 0, or -1 (failure, abort: pool.failed is set then). */
int  pool_replay(Pool *p, ItemSetReporter *rep, bool reverse);

/* Waits on the pool's condition until *v >= target (a counter the
   threads raise, each waking the waiters with pool_wake or pool_done),
   polling the abort flag; false if the run failed or was aborted.  For
   work the threads do together before (or instead of) taking branches,
   e.g. the slices of the data preparation. */
bool pool_await(Pool *p, const std::atomic<int> *v, int target);
/* Whether the workers report for themselves, their decisions about the
   sets being final (final): when only counters are wanted (they are added
   up after the run), or when each worker can write its own lines into
   rep's output file, which is then shared with nt workers (their order
   then depends on the threads; pool_attach, pool_unshare).  False: the
   calling thread replays the workers' journals (spectra, Java sinks, id
   files, filters that know every earlier branch, or no writer thread). */
bool pool_self(ItemSetReporter *rep, bool final, int nt);
/* A worker's reporter (set up) writes into rep's shared file like rep;
   nothing when rep's file is not shared.  0, or -1 when memory runs out. */
int  pool_attach(ItemSetReporter *wrep, const ItemSetReporter *rep);
/* A worker that ends hands its last lines over (a line longer than a
   buffer holds the writer until the rest of it comes); nothing without a
   shared file. */
void pool_leave(ItemSetReporter *wrep);
/* Takes rep's file back once every worker's reporter is deleted. */
void pool_unshare(ItemSetReporter *rep);

/* The branches in the order the workers take them: by estimated cost,
   most expensive first (ties by index); null when memory runs out. */
int *cost_order(int h, const double *cost);

} // namespace tarvo::par

#endif

/* parpool.cpp: journals, their replay and the worker threads of the
   parallel miners (see parpool.h). */
#include <algorithm>
#include <cstring>
#include <ctime>

#include "mining/parpool.h"
#include "report/report_share.h"
#include "util/alloc.h"
#include "util/sigint_int.h"

namespace tarvo::par {

// Carries item sets found by worker threads to one reporter in a fixed order. jw_journal writes
// each report as the difference from the one before, pool_done marks a journal complete, and
// pool_replay waits for the journals in turn and feeds them to the reporter through jn_replay. The
// pool's mutex and condition cover the done marks, while a failure or an abort ends every wait. A
// pool goes through pool_init, pool_start, pool_join and pool_free, with the replay running before
// the join.
struct PoolThread {
  Pool       *pool;
  void     *(*work)(void *);
  void       *arg;
  pthread_t   tid;
};

namespace {

bool reserve(Journal *j, size_t n)
{
  if (j->len + n <= j->cap) return true;
  // Capacity doubles from 256, so a journal of length 250 that needs 20 more grows to 512. If the
  // reallocation fails, the old data stays in place and still belongs to the journal.
  size_t cap = j->cap ? j->cap : 256;
  while (cap < j->len + n) cap *= 2;
  int *d = (int*)tv_realloc(j->data, cap * sizeof(int));
  if (!d) return false;
  j->data = d; j->cap = cap;
  return true;
}

/* waits on the pool's condition for at most 20 ms (mtx held), so the
   waiting thread polls the abort flag */
void tick(Pool *p)
{
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  ts.tv_nsec += 20 * 1000 * 1000;
  // The wait takes an absolute time whose nanoseconds must stay below one second: 990 ms plus 20
  // ms becomes one more second and 10 ms.
  if (ts.tv_nsec >= 1000000000L) { ts.tv_sec++; ts.tv_nsec -= 1000000000L; }
  pthread_cond_timedwait(&p->cv, &p->mtx, &ts);
}

void *run(void *data)
{
  PoolThread *t = static_cast<PoolThread*>(data);
  sig_call_flag(t->pool->call_abort);   /* a cancel of the caller's call stops us too */
  void *r = t->work(t->arg);
  pool_wake(t->pool);                   /* wake the replay on the way out */
  return r;
}

} // namespace

int jw_init(JournalWriter *w, int cap)
{
  w->jn = nullptr; w->cnt = 0; w->nomem = false;
  w->items = (int*)tv_malloc(2 * ((size_t)cap + 1) * sizeof(int));
  if (!w->items) return -1;
  // Both arrays share one allocation, so jw_free releases only items. Each holds cap + 1 entries,
  // because pexs also has one for level 0; cap must cover the longest set reported.
  w->pexs = w->items + cap + 1;
  return 0;
}

void jw_free(JournalWriter *w) { tv_free(w->items); w->items = nullptr; }

void jw_start(JournalWriter *w, const ItemSetReporter *rep, Journal *jn)
{
  w->jn = jn;
  w->cnt = 0;
  // Perfect extensions already present at level 0 count as known and are not journaled, so the
  // replaying reporter must have them itself.
  w->pexs[0] = isr_pexlvl(rep, 0);
}

/* Journal entry of one report: [levels popped][new perfect extensions of
   the deepest kept level][them][levels pushed] then per pushed level
   [item][support][number of perfect extensions][them]; perfect extensions
   oldest first. */
int jw_journal(ItemSetReporter *rep, void *data)
{
  JournalWriter *w = static_cast<JournalWriter*>(data);
  int c = isr_cnt(rep);
  int m = (c < w->cnt) ? c : w->cnt;
  int j = 0;
  while ((j < m) && (w->items[j] == isr_itemx(rep, j))) j++;
  int k = 0;                            /* first level with other pexs */
  while ((k <= j) && (w->pexs[k] == isr_pexlvl(rep, k))) k++;
  // A level whose perfect extensions changed can be kept, but the levels above it must be popped
  // and pushed again.
  if (k < j) j = k;
  int newp = isr_pexlvl(rep, j) - w->pexs[j];
  // Added extensions can be appended to a kept level, but lost ones cannot be taken back, so that
  // level is popped too and rebuilt.
  if (newp < 0) { j--; newp = 0; }      /* (level 0 never changes) */
  // This covers the whole entry in advance, so p stays valid while writing: three counts, at most
  // three values per level and each perfect extension once.
  if (!reserve(w->jn, 4 + 3 * (size_t)c + (size_t)isr_pexcnt(rep))) {
    w->nomem = true; return -1; }
  const int *px = isr_pexs(rep);        /* level c first, most recent first */
  int *p = w->jn->data + w->jn->len;
  *p++ = w->cnt - j;
  *p++ = newp;
  int seg = 0;                          /* offset of level j's segment */
  for (int l = c; l > j; l--) seg += isr_pexlvl(rep, l);
  // Within a segment the newest come first, so the new ones are its first newp entries; counting
  // down writes them oldest first.
  for (int q = newp; --q >= 0; ) *p++ = px[seg + q];
  *p++ = c - j;
  /* levels j+1 .. c; their segments lie from the top of the stack down */
  int top = 0;
  for (int l = c; l > j; l--) top += isr_pexlvl(rep, l);
  for (int l = j + 1; l <= c; l++) {
    int q = isr_pexlvl(rep, l);
    // If levels 2 and 3 hold 2 and 1 extensions and j is 1, top starts at 3; level 2 reads px[2]
    // and px[1], level 3 reads px[0].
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

int jn_replay(ItemSetReporter *rep, const Journal *jn)
{
  const int *p = jn->data, *end = p + jn->len;
  // The two depths differ once isr_add returns 0: a stays behind while d goes on, and everything
  // deeper is read but skipped. With both at 1 and two levels pushed, the first refused, d reaches
  // 3 and a stays 1; an entry that pops 2 levels makes them equal again, and adding resumes.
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
  // Takes off the remaining levels, so the next journal starts from the same base set as this one.
  isr_remove(rep, a);
  return 0;
}

void pool_clear(Pool *p)
{
  p->nb = 0; p->nt = 0;
  p->jns = nullptr; p->done = nullptr; p->threads = nullptr;
}

int pool_init(Pool *p, int nb, int nt)
{
  p->nb = nb; p->nt = 0;
  p->call_abort = sig_call_flag_get();
  p->done = nullptr; p->threads = nullptr;
  p->jns = (Journal*)tv_calloc((size_t)nb, sizeof(Journal));
  if (p->jns)  p->done = (char*)tv_calloc((size_t)nb, 1);
  if (p->done) p->threads = (PoolThread*)tv_calloc((size_t)nt, sizeof(PoolThread));
  // The thread array is allocated last, so a non-null pointer tells pool_free that the mutex and
  // condition were initialized too.
  if (!p->threads) return -1;
  pthread_mutex_init(&p->mtx, nullptr);
  pthread_cond_init(&p->cv, nullptr);
  return 0;
}

void pool_free(Pool *p)
{
  if (p->jns) for (int i = 0; i < p->nb; i++) tv_free(p->jns[i].data);
  if (p->threads) {
    pthread_cond_destroy(&p->cv);
    pthread_mutex_destroy(&p->mtx);
  }
  tv_free(p->jns); tv_free(p->done); tv_free(p->threads);
  p->jns = nullptr; p->done = nullptr; p->threads = nullptr;
}

int pool_start(Pool *p, void *(*work)(void *), void *first, size_t size, int n)
{
  for (p->nt = 0; p->nt < n; p->nt++) {
    PoolThread *t = p->threads + p->nt;
    t->pool = p; t->work = work; t->arg = (char*)first + (size_t)p->nt * size;
    if (pthread_create(&t->tid, nullptr, run, t) != 0) break;
  }
  // May be fewer than n if a thread could not be created; nt counts just the started ones, which
  // pool_join relies on.
  return p->nt;
}

void pool_join(Pool *p)
{
  for (int k = 0; k < p->nt; k++) pthread_join(p->threads[k].tid, nullptr);
  p->nt = 0;
}

void pool_done(Pool *p, int i)
{
  pthread_mutex_lock(&p->mtx);
  // Setting the mark under the mutex makes the journal's contents visible to the thread that sees
  // the mark in pool_wait, so the journal must be finished before this call.
  p->done[i] = 1;
  pthread_cond_broadcast(&p->cv);
  pthread_mutex_unlock(&p->mtx);
}

void pool_wake(Pool *p)
{
  pthread_mutex_lock(&p->mtx);
  pthread_cond_broadcast(&p->cv);
  pthread_mutex_unlock(&p->mtx);
}

bool pool_ok(const Pool *p)
{ return !p->failed.load(std::memory_order_relaxed) && !sig_aborted(); }

bool pool_wait(Pool *p, int i)
{
  pthread_mutex_lock(&p->mtx);
  while (!p->done[i] && pool_ok(p)) tick(p);
  bool ok = p->done[i] != 0;
  pthread_mutex_unlock(&p->mtx);
  return ok && pool_ok(p);
}

bool pool_await(Pool *p, const std::atomic<int> *v, int target)
{
  pthread_mutex_lock(&p->mtx);
  while ((v->load(std::memory_order_acquire) < target) && pool_ok(p)) tick(p);
  pthread_mutex_unlock(&p->mtx);
  // A reached target still yields false after a failure or an abort.
  return pool_ok(p);
}

int pool_replay(Pool *p, ItemSetReporter *rep, bool reverse)
{
  int r = 0;
  for (int s = 0; s < p->nb; s++) {
    // Waiting by position, not by completion, keeps the output order independent of thread timing;
    // with nb 3 and reverse the order is 2, 1, 0.
    int i = reverse ? p->nb - 1 - s : s;
    if (!pool_wait(p, i)) { r = -1; break; }
    if (jn_replay(rep, &p->jns[i]) < 0) { r = -1; break; }
    tv_free(p->jns[i].data);
    p->jns[i].data = nullptr;
  }
  // Makes pool_ok false for the workers as well, so those that check it can stop early.
  if (r < 0) p->failed.store(1);
  return r;
}

bool pool_self(ItemSetReporter *rep, bool final, int nt)
{
  if (!final) return false;
  if ((isr_outmode(rep) < 0) && !isr_psp(rep)) return true;
  // share_begin runs only if share_able agrees, and its failure gives false.
  return report::share_able(rep) && (report::share_begin(rep, nt) == 0);
}

int pool_attach(ItemSetReporter *wrep, const ItemSetReporter *rep)
{ return report::share_on(rep) ? report::share_attach(wrep, rep) : 0; }

void pool_leave(ItemSetReporter *wrep) { isr_close(wrep); }

void pool_unshare(ItemSetReporter *rep) { report::share_end(rep); }

int *cost_order(int h, const double *cost)
{
  int *order = (int*)tv_malloc((size_t)h * sizeof(int));
  if (!order) return nullptr;
  for (int i = 0; i < h; i++) order[i] = i;
  // Largest cost first, ties by index, so the order is reproducible: costs 2, 5, 5 give 1, 2, 0.
  // The caller owns the array.
  std::sort(order, order + h, [cost](int a, int b) {
    return (cost[a] != cost[b]) ? cost[a] > cost[b] : a < b; });
  return order;
}

} // namespace tarvo::par

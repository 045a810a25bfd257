/* report_write.cpp: the writer thread of a reporter's output file.

   Formatting lines and the kernel's copy of them into the file take about
   the same time on large outputs, so once the reporter's first buffer is
   full (small outputs never get here) its buffers go to a thread of their
   own, which writes them with fwrite in the order they were handed over,
   while the mining thread fills the next one.  The writer owns WRITER_BUFS
   buffers of WRITER_BYTES; the reporter always holds one of them, the
   others are queued or free.  The queue and the free list are guarded by
   one mutex: the reporter hands a full buffer over and takes a free one
   (waiting while the writer is behind), the writer takes the oldest queued
   buffer, writes it without the lock and puts it on the free list.

   A failed write sets the stream's error flag as it would on the mining
   thread; the writer keeps the first error number, which the close gives
   to the caller (errno) when the close itself sets none.  The thread
   blocks the asynchronous signals (SIGINT stays with the mining threads
   and cannot cut a write short) but not SIGPIPE, so a closed pipe ends a
   process that does not ignore it, as a write on the mining thread would.
   The thread never calls into the JVM.

   Sharing: the worker threads of a parallel run may write their own lines
   into the same file (writer_share).  Each worker is a producer with
   PRODUCER_BUFS buffers of its own, which it fills and hands over like the
   reporter; the queue then holds the buffers of every producer in the
   order they were handed over.  While the file is shared a buffer is
   handed over only up to its last line end, the rest of the line moves to
   the next buffer, so that the lines of different threads never mix; a
   buffer without any line end (a line longer than a buffer) is handed over
   whole and marked open: the writer then writes that producer's next
   buffer before any other one.  A producer waits only for its own buffers,
   so the others go on while one waits. */
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>

#include <atomic>

#include "report/report_int.h"
#include "util/alloc.h"

namespace tarvo::report {

namespace {

std::atomic<int> writer_mode{WRITER_AUTO};
std::atomic<size_t> writer_bytes{WRITER_BYTES};
std::atomic<long> writer_count{0};
std::atomic<long> join_count{0};

}  // namespace

}  // namespace tarvo::report

/* A buffer handed over: its lines, its producer (-1: the reporter that
   owns the writer) and whether its last line goes on in the producer's
   next buffer. */
struct WriterEntry {
  char   *buf;
  size_t  len;
  int     prod;
  bool    open;
};

/* A producer's buffers: those written and not yet taken back, and the
   condition it waits on for one. */
struct WriterProducer {
  char          *spare[tarvo::report::PRODUCER_BUFS];
  int            nspare;
  pthread_cond_t back;
};

/* (named in report.h's text record, so at global scope) */
struct ReportWriter {
  pthread_mutex_t mtx;
  pthread_cond_t  work;                 /* a buffer was queued, or stop */
  pthread_cond_t  done;                 /* a buffer was written */
  pthread_t       thread;
  FILE           *file;
  size_t          size;                 /* bytes of each buffer */
  char           *home;                 /* the reporter's own buffer, */
  char           *homeend;              /* given back when the writer stops */
  char           *pool;                 /* the WRITER_BUFS buffers */
  char           *spare[tarvo::report::WRITER_BUFS];   /* written buffers */
  int             nspare;
  WriterEntry    *queue;                /* full buffers, oldest first */
  int             queued;               /* their number */
  bool            busy;                 /* a buffer is being written */
  int             cont;                 /* producer whose open buffer was
                                           written last, or NO_PRODUCER */
  WriterEntry     own[tarvo::report::WRITER_BUFS];  /* the queue unshared */
  int             nprod, joined;        /* producers, those that took buffers */
  WriterProducer *prods;                /* their buffers' lists, or null */
  char           *ppool;                /* their buffers */
  bool            stop;
  int             err;                  /* first error of a write, or 0 */
};

namespace tarvo::report {

namespace {

constexpr int NO_PRODUCER = -2;

/* where a written buffer goes back to (under the lock); wakes the one
   who may wait for it, and those who wait for the queue to empty */
inline void give_back(ReportWriter *w, int prod, char *b)
{
  if (prod < 0) w->spare[w->nspare++] = b;
  else {
    WriterProducer &p = w->prods[prod];
    p.spare[p.nspare++] = b;
    pthread_cond_signal(&p.back);
  }
}

inline int spares(const ReportWriter *w, int prod)
{ return (prod < 0) ? w->nspare : w->prods[prod].nspare; }

/* The queue entry to write next: the oldest, or after an open buffer the
   oldest of its producer; -1: none yet. */
int pick(const ReportWriter *w)
{
  if (w->queued == 0) return -1;
  if (w->cont == NO_PRODUCER) return 0;
  for (int i = 0; i < w->queued; i++) if (w->queue[i].prod == w->cont) return i;
  return w->stop ? 0 : -1;              /* (a producer never leaves open) */
}

void* writer_main(void *arg)
{
  ReportWriter *w = static_cast<ReportWriter*>(arg);
  pthread_mutex_lock(&w->mtx);
  for (;;) {
    int i;
    while ((i = pick(w)) < 0 && !w->stop) pthread_cond_wait(&w->work, &w->mtx);
    if (i < 0) break;                   /* stopped and everything written */
    WriterEntry e = w->queue[i];
    w->queued--;
    memmove(w->queue + i, w->queue + i + 1, (size_t)(w->queued - i) * sizeof(WriterEntry));
    w->busy = true;
    pthread_mutex_unlock(&w->mtx);
    errno = 0;
    int r = (fwrite(e.buf, 1, e.len, w->file) < e.len) ? (errno ? errno : EIO) : 0;
    pthread_mutex_lock(&w->mtx);
    if (r && !w->err) w->err = r;
    w->cont = e.open ? e.prod : NO_PRODUCER;
    w->busy = false;
    give_back(w, e.prod, e.buf);
    if (e.prod < 0 || w->queued == 0) pthread_cond_broadcast(&w->done);
  }
  pthread_mutex_unlock(&w->mtx);
  return nullptr;
}

/* Queue a buffer (under the lock). */
inline void enqueue(ReportWriter *w, char *b, size_t n, int prod, bool open)
{
  w->queue[w->queued++] = { b, n, prod, open };
  pthread_cond_signal(&w->work);
}

/* Start the thread with the asynchronous signals blocked: 0, or an error. */
int start_thread(ReportWriter *w)
{
  if (writer_mode.load(std::memory_order_relaxed) == WRITER_NOTHREAD) return EAGAIN;
  sigset_t all, old;
  sigfillset(&all);
  for (int s : { SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT })
    sigdelset(&all, s);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  int r = pthread_create(&w->thread, nullptr, writer_main, w);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return r;
}

}  // namespace

void writer_setmode(int mode, size_t bytes)
{
  writer_mode.store(mode, std::memory_order_relaxed);
  writer_bytes.store(bytes ? bytes : WRITER_BYTES, std::memory_order_relaxed);
}

long writer_started() { return writer_count.load(std::memory_order_relaxed); }

long writer_joined() { return join_count.load(std::memory_order_relaxed); }

ReportWriter* writer_start(FILE *file, char **buf, char **next, char **end)
{
  if (writer_mode.load(std::memory_order_relaxed) == WRITER_OFF) return nullptr;
  size_t size = writer_bytes.load(std::memory_order_relaxed);
  size_t have = (size_t)(*next - *buf), own = (size_t)(*end - *buf);
  if (size < own) size = own;
  ReportWriter *w = static_cast<ReportWriter*>(tv_malloc(sizeof(ReportWriter)));
  if (!w) return nullptr;
  char *pool = static_cast<char*>(tv_malloc(WRITER_BUFS * size));
  if (!pool) { tv_free(w); return nullptr; }
  bool mtx = false, work = false;
  if ((mtx = pthread_mutex_init(&w->mtx, nullptr) == 0)
  &&  (work = pthread_cond_init(&w->work, nullptr) == 0)
  &&  pthread_cond_init(&w->done, nullptr) == 0) {
    w->file = file; w->size = size; w->pool = pool;
    w->home = *buf; w->homeend = *end;
    w->nspare = 0;
    for (int i = 1; i < WRITER_BUFS; i++) w->spare[w->nspare++] = pool + (size_t)i * size;
    w->queue = w->own; w->queued = 0; w->busy = false; w->cont = NO_PRODUCER;
    w->nprod = w->joined = 0; w->prods = nullptr; w->ppool = nullptr;
    w->stop = false; w->err = 0;
    memcpy(pool, *buf, have);           /* the first buffer's lines */
    if (have) w->queue[w->queued++] = { pool, have, -1, false };
    else w->spare[w->nspare++] = pool;
    char *b = w->spare[--w->nspare];    /* the reporter's next buffer */
    if (start_thread(w) == 0) {
      writer_count.fetch_add(1, std::memory_order_relaxed);
      *buf = *next = b; *end = b + size;
      return w;
    }
    pthread_cond_destroy(&w->done);
  }
  if (work) pthread_cond_destroy(&w->work);
  if (mtx) pthread_mutex_destroy(&w->mtx);
  tv_free(pool);
  tv_free(w);
  return nullptr;
}

void writer_hand(ReportWriter *w, int prod, char **buf, char **next, char **end)
{
  size_t n = (size_t)(*next - *buf), tail = 0;
  bool open = false;
  if (w->nprod > 0) {                   /* shared: whole lines only */
    const char *nl = static_cast<const char*>(memrchr(*buf, '\n', n));
    if (nl) { tail = (size_t)(*next - (nl + 1)); n -= tail; }
    else open = true;
  }
  char *old = *buf;
  pthread_mutex_lock(&w->mtx);
  enqueue(w, old, n, prod, open);
  pthread_cond_t *back = (prod < 0) ? &w->done : &w->prods[prod].back;
  while (spares(w, prod) == 0) pthread_cond_wait(back, &w->mtx);
  char *b = (prod < 0) ? w->spare[--w->nspare]
                       : w->prods[prod].spare[--w->prods[prod].nspare];
  pthread_mutex_unlock(&w->mtx);
  memcpy(b, old + n, tail);             /* (the writer only reads old) */
  *buf = b; *next = b + tail; *end = b + w->size;
}

void writer_idle(ReportWriter *w)
{
  pthread_mutex_lock(&w->mtx);
  while (w->queued > 0 || w->busy) pthread_cond_wait(&w->done, &w->mtx);
  pthread_mutex_unlock(&w->mtx);
}

int writer_stop(ReportWriter *w, char **buf, char **next, char **end)
{
  writer_unshare(w);                    /* (nothing if not shared) */
  pthread_mutex_lock(&w->mtx);
  if (*next > *buf) enqueue(w, *buf, (size_t)(*next - *buf), -1, false);   /* the last lines */
  else w->spare[w->nspare++] = *buf;
  w->stop = true;
  pthread_cond_signal(&w->work);
  pthread_mutex_unlock(&w->mtx);
  pthread_join(w->thread, nullptr);
  int err = w->err;
  char *pool = w->pool;
  *buf = *next = w->home; *end = w->homeend;
  pthread_cond_destroy(&w->done);
  pthread_cond_destroy(&w->work);
  pthread_mutex_destroy(&w->mtx);
  tv_free(pool);
  tv_free(w);
  return err;
}

ReportWriter* writer_share(ReportWriter *w, FILE *file, int n, char **buf, char **next,
                           char **end)
{
  if (n < 1) return nullptr;
  /* the reporter's last line, if it is not complete, stays with it */
  size_t have = (size_t)(*next - *buf);
  const char *nl = static_cast<const char*>(memrchr(*buf, '\n', have));
  size_t tail = nl ? (size_t)(*next - (nl + 1)) : have;
  bool started = false;
  if (!w) {                             /* the complete lines go first */
    char *old = *buf;
    *next -= tail;
    w = writer_start(file, buf, next, end);
    if (!w) { *next += tail; return nullptr; }
    memcpy(*next, old + (have - tail), tail);
    *next += tail;
    started = true;
  }
  size_t qn = (size_t)WRITER_BUFS + (size_t)n * PRODUCER_BUFS;
  WriterEntry *q = static_cast<WriterEntry*>(tv_malloc(qn * sizeof(WriterEntry)));
  WriterProducer *ps = static_cast<WriterProducer*>(tv_malloc((size_t)n * sizeof(WriterProducer)));
  char *pp = (q && ps) ? static_cast<char*>(tv_malloc((size_t)n * PRODUCER_BUFS * w->size))
                       : nullptr;
  int k = 0;
  if (pp) while (k < n && pthread_cond_init(&ps[k].back, nullptr) == 0) k++;
  if (k < n) {
    while (k > 0) pthread_cond_destroy(&ps[--k].back);
    tv_free(pp); tv_free(q); tv_free(ps);
    return started ? w : nullptr;
  }
  for (k = 0; k < n; k++) {
    ps[k].nspare = PRODUCER_BUFS;
    for (int i = 0; i < PRODUCER_BUFS; i++)
      ps[k].spare[i] = pp + ((size_t)k * PRODUCER_BUFS + (size_t)i) * w->size;
  }
  pthread_mutex_lock(&w->mtx);
  memcpy(q, w->queue, (size_t)w->queued * sizeof(WriterEntry));
  w->queue = q; w->prods = ps; w->ppool = pp;
  w->nprod = n; w->joined = 0;
  pthread_mutex_unlock(&w->mtx);
  if (!started && *next - *buf > (ptrdiff_t)tail)   /* the complete lines */
    writer_hand(w, -1, buf, next, end);
  return w;
}

bool writer_shared(const ReportWriter *w) { return w && w->nprod > 0; }

int writer_join(ReportWriter *w, char **buf, char **next, char **end)
{
  pthread_mutex_lock(&w->mtx);
  int k = (w->joined < w->nprod) ? w->joined++ : -1;
  pthread_mutex_unlock(&w->mtx);
  if (k < 0) return -1;
  join_count.fetch_add(1, std::memory_order_relaxed);
  WriterProducer &p = w->prods[k];      /* (its buffers are its own) */
  char *b = p.spare[--p.nspare];
  *buf = *next = b; *end = b + w->size;
  return k;
}

void writer_leave(ReportWriter *w, int prod, char **buf, char **next, char **end)
{
  pthread_mutex_lock(&w->mtx);
  if (*next > *buf) enqueue(w, *buf, (size_t)(*next - *buf), prod, false);
  else give_back(w, prod, *buf);
  pthread_mutex_unlock(&w->mtx);
  *buf = *next = *end = nullptr;
}

void writer_unshare(ReportWriter *w)
{
  if (w->nprod == 0) return;
  writer_idle(w);                       /* every producer's lines written */
  pthread_mutex_lock(&w->mtx);
  WriterEntry *q = w->queue;            /* (empty now) */
  int n = w->nprod;
  w->queue = w->own;
  w->nprod = w->joined = 0;
  w->cont = NO_PRODUCER;
  pthread_mutex_unlock(&w->mtx);
  for (int k = 0; k < n; k++) pthread_cond_destroy(&w->prods[k].back);
  tv_free(q); tv_free(w->prods); tv_free(w->ppool);
  w->prods = nullptr; w->ppool = nullptr;
}

}  // namespace tarvo::report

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
   The thread never calls into the JVM. */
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

}  // namespace

}  // namespace tarvo::report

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
  char           *queue[tarvo::report::WRITER_BUFS];  /* full buffers, */
  size_t          qlen[tarvo::report::WRITER_BUFS];   /* oldest at head */
  int             head, queued;         /* queued counts the one being
                                           written until it is done */
  bool            stop;
  int             err;                  /* first error of a write, or 0 */
};

namespace tarvo::report {

namespace {

void* writer_main(void *arg)
{
  ReportWriter *w = static_cast<ReportWriter*>(arg);
  pthread_mutex_lock(&w->mtx);
  for (;;) {
    while (w->queued == 0 && !w->stop) pthread_cond_wait(&w->work, &w->mtx);
    if (w->queued == 0) break;          /* stopped and everything written */
    char *b = w->queue[w->head];
    size_t n = w->qlen[w->head];
    pthread_mutex_unlock(&w->mtx);
    errno = 0;
    int e = (fwrite(b, 1, n, w->file) < n) ? (errno ? errno : EIO) : 0;
    pthread_mutex_lock(&w->mtx);
    if (e && !w->err) w->err = e;
    w->head = (w->head + 1) % WRITER_BUFS;
    w->queued--;
    w->spare[w->nspare++] = b;
    pthread_cond_signal(&w->done);
  }
  pthread_mutex_unlock(&w->mtx);
  return nullptr;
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

ReportWriter* writer_start(FILE *file, char **buf, char **next, char **end)
{
  if (writer_mode.load(std::memory_order_relaxed) == WRITER_OFF) return nullptr;
  size_t size = writer_bytes.load(std::memory_order_relaxed);
  size_t have = (size_t)(*next - *buf);
  if (size < have) size = have;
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
    w->head = 0; w->queued = 0;
    w->stop = false; w->err = 0;
    memcpy(pool, *buf, have);           /* the first buffer's lines */
    w->queue[0] = pool; w->qlen[0] = have; w->queued = 1;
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

void writer_hand(ReportWriter *w, char **buf, char **next, char **end)
{
  pthread_mutex_lock(&w->mtx);
  int k = (w->head + w->queued) % WRITER_BUFS;
  w->queue[k] = *buf; w->qlen[k] = (size_t)(*next - *buf);
  w->queued++;
  pthread_cond_signal(&w->work);
  while (w->nspare == 0) pthread_cond_wait(&w->done, &w->mtx);
  char *b = w->spare[--w->nspare];
  pthread_mutex_unlock(&w->mtx);
  *buf = *next = b; *end = b + w->size;
}

void writer_idle(ReportWriter *w)
{
  pthread_mutex_lock(&w->mtx);
  while (w->queued > 0) pthread_cond_wait(&w->done, &w->mtx);
  pthread_mutex_unlock(&w->mtx);
}

int writer_stop(ReportWriter *w, char **buf, char **next, char **end)
{
  pthread_mutex_lock(&w->mtx);
  if (*next > *buf) {                   /* the last lines */
    int k = (w->head + w->queued) % WRITER_BUFS;
    w->queue[k] = *buf; w->qlen[k] = (size_t)(*next - *buf);
    w->queued++;
  }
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

}  // namespace tarvo::report

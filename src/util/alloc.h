/* alloc.h: the library's single allocation interface (internal).

   Every allocation of library code goes through these four functions.  They
   have malloc/calloc/realloc/free semantics and return null on failure, never
   throw.  Two test hooks sit behind them:
   - tv_alloc_failat(n) makes the n-th allocation request from now on fail
     (once; 0 switches injection off), so tests can sweep every failure point;
     tv_alloc_failfrom(n) makes the n-th and every later request fail, which
     catches code that absorbs a failure by trying again (memory that has
     run out rarely comes back at once);
   - tv_alloc_live() counts the blocks currently allocated, so tests can check
     that a failed or finished call left nothing behind.
   A request counts as an allocation when it is tv_malloc, tv_calloc or
   tv_realloc (also a realloc that moves or grows an existing block).
   tv_calloc clears blocks from 64 KiB on itself (malloc and memset)
   instead of taking the fresh zero pages calloc hands out for them: such a
   page that is read before it is written is copied on its first write,
   and with several threads of the process running each copy flushes the
   page from every processor that runs one (on 8 threads those faults took
   longer than the work that touched the pages).  The block is paid for in
   full at once: callers that want a big, sparsely touched array of zeros
   do not use tv_calloc for it.
   The counters are atomic; the functions may be called from any thread. */
#ifndef TARVO_ALLOC_H
#define TARVO_ALLOC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void *tv_malloc(size_t size);
void *tv_calloc(size_t n, size_t size);
void *tv_realloc(void *p, size_t size);
void  tv_free(void *p);

/* test hooks */
void tv_alloc_failat(long n);   /* fail the n-th request from now; 0: never */
void tv_alloc_failfrom(long n); /* fail the n-th and all later; 0: never */
long tv_alloc_requests(void);   /* requests since the last tv_alloc_failat */
long tv_alloc_live(void);       /* blocks currently allocated */
int  tv_alloc_failed(void);     /* 1 if an armed failure has been injected */

#ifdef __cplusplus
}
#endif

#endif

/* sigint_int.h: the abort request count (internal to the library).

   Every SIGINT caught by sighandler and every sig_abort with a non-zero
   state increments it (lock-free, relaxed, so the signal handler may).  The
   entry frame compares the count at the start and the end of a call to tell
   an aborted call from a failed one, however the flag changed meanwhile. */
#ifndef TARVO_SIGINT_INT_H
#define TARVO_SIGINT_INT_H

#include "util/sigint.h"

#ifdef __cplusplus
extern "C" {
#endif

unsigned sig_requests(void);
/* Clears the flag unless a request came after the count seen (one that
   arrives while it clears sets it again). */
void sig_clear(unsigned seen);

#ifdef __cplusplus
}

#include <atomic>

/* Makes flag (null: none) the abort flag of the calls on this thread,
   polled by sig_aborted beside the shared flag, and returns the previous
   one.  A thread that mines for such a call on behalf of another (a worker
   of a parallel miner) installs the caller's flag for the time it works. */
const std::atomic<int> *sig_call_flag(const std::atomic<int> *flag);
/* The abort flag of the calls on this thread, or null. */
const std::atomic<int> *sig_call_flag_get(void);
#endif

#endif

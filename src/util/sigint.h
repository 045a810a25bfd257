/* sigint.h: the process-wide abort flag and the SIGINT handler.

   Long mining runs stop when the abort flag is non-zero: every recursive
   mining function polls sig_aborted() on entry and unwinds with -1.  The flag
   is set by SIGINT while the handler installed by sig_install() is in force
   (value -1), or by sig_abort() with a non-zero state at any time, from any
   thread (the Java abort method).  The entry frame resets it once every
   call that was running at the latest abort request has ended (a program
   of its own may reset it with sig_abort(0)).

   State (the only state that outlives a call): the flag, a lock-free atomic
   int accessed with relaxed loads and stores, initially 0; the SIGINT action
   installed by sig_install and the one it replaced.  The handler does
   nothing but store into the flag, so it is async-signal-safe.

   Calling order in an entry: sig_install after the argument checks,
   sig_remove on every later exit right before returning or throwing.  Calls
   that overlap in time share the flag and the saved action; the previous
   action is restored correctly only if they are serialised (the Java
   entries share one installation among overlapping calls). */
#ifndef TARVO_SIGINT_H
#define TARVO_SIGINT_H

#include "util/export.h"

TARVO_BEGIN_DECLS

/* Installs sighandler for SIGINT (empty mask, no flags), saving the action
   in force; the flag is not touched.  Result of sigaction (0 or -1). */
TARVO_API int  sig_install(void);
/* Reinstalls the SIGINT action saved by the last sig_install. */
TARVO_API int  sig_remove(void);
/* Signal handler: SIGINT sets the flag to -1; other numbers are ignored. */
TARVO_API void sighandler(int type);
/* Stores state into the abort flag (0: run normally). */
TARVO_API void sig_abort(int state);
/* The current value of the abort flag. */
TARVO_API int  sig_aborted(void);

TARVO_END_DECLS

#endif

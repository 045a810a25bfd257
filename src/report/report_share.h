/* report_share.h: one output file written by the worker threads of a
   parallel run (internal; report_text.cpp, used by mining/parpool.cpp).

   Where each worker's decisions about its sets are final, a worker need
   not hand its sets to the calling thread: its own reporter, configured
   like the caller's, formats them into buffers of its own that go to the
   writer thread of the caller's output file, which writes the buffers of
   all of them (whole lines each, so lines never mix).  The order of the
   lines then depends on the threads; the lines are those of the calling
   thread's run.

   The caller's reporter must be set up with its output file open; a
   worker's reporter is attached after its isr_setup and detached by its
   close (isr_close or isr_delete), which hands over its last lines.  A
   worker closes it on its own thread when it ends: a line longer than a
   buffer goes out in pieces, and the writer waits for its rest before it
   writes anything else.  The caller's reporter writes nothing while it is
   shared and takes its file back with share_end once every worker's
   reporter is closed.  Write errors are kept by the writer and reported
   once, by the caller's close. */
#ifndef TARVO_REPORT_SHARE_H
#define TARVO_REPORT_SHARE_H

#include "report/report.h"

namespace tarvo::report {

/* Whether reporters configured like rep (share_attach) write the lines
   rep would for the same reports: an output file, no id file, no set or
   block callback, no spectrum, no rules, no evaluation function but the
   reporter's own. */
bool share_able(const ItemSetReporter *rep);
/* Shares rep's output file with n worker reporters: 0, or -1 if it
   cannot (no memory, no writer thread): nothing changes then. */
int  share_begin(ItemSetReporter *rep, int n);
/* Whether rep's file is shared (share_begin succeeded). */
bool share_on(const ItemSetReporter *rep);
/* Gives the worker reporter wrep (over rep's item base, its target set,
   after isr_setup) rep's limits that act per set (border, evaluation),
   its formats, names and integers, and a place on rep's shared file:
   0, or -1 if memory runs out. */
int  share_attach(ItemSetReporter *wrep, const ItemSetReporter *rep);
/* Ends the sharing of rep's file (nothing if it is not shared); waits
   until the workers' lines are written. */
void share_end(ItemSetReporter *rep);

}  // namespace tarvo::report

#endif

/* status.h: the return codes that the module operations share.

   Operations that can fail return an int: 0 (or a count) on success and a
   negative code on failure.  The codes of the C interface:
     TV_NOMEM    -1   memory ran out
     TV_ABORTED  -1   the abort flag (sigint.h) was set while the call ran
     TV_NOFREQ  -15   no item reaches the minimum support (the data
                      operations of the miners; nothing is mined then)
   Out of memory and abort share the value -1, which C callers have always
   tested for.  One rule tells them apart: a call that ends with a negative
   code while sig_aborted() is nonzero was aborted; any other -1 is memory.
   The entry frame of the Java binding applies that rule in one place
   (frame.cpp). */
#ifndef TARVO_STATUS_H
#define TARVO_STATUS_H

#define TV_OK        0
#define TV_NOMEM   (-1)
#define TV_ABORTED (-1)
#define TV_NOFREQ  (-15)

#endif

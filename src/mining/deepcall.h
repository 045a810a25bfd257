/* deepcall.h: running a deep recursion on a thread with a stack to match
   (internal, C++ only).

   The searches of Carpenter (one level per transaction taken) and the
   intersections of IsTa (one level per item of the longest path) recurse
   as deep as the data is wide or long.  The calling thread may be a Java
   thread with a stack of a megabyte or less, which such a recursion would
   overrun.  deep_call runs the function on a new thread whose stack is
   reserved for the given depth (pages are only committed where they are
   used) and waits for it; the function must not touch Java objects (it
   does not: mining fills the miner's tree, the reporting that calls back
   into Java runs afterwards on the calling thread).  A recursion that
   fits into 256 KiB runs directly on the calling thread. */
#ifndef TARVO_DEEPCALL_H
#define TARVO_DEEPCALL_H

#include <cstddef>

namespace tarvo {

/* fn(arg) with room for `levels` recursion levels of up to `frame` bytes:
   its result, or -1 if the thread cannot be started */
int deep_call(int (*fn)(void *), void *arg, size_t levels, size_t frame);

}  // namespace tarvo

#endif

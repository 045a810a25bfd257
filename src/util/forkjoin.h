/* forkjoin.h: running a few tasks on POSIX threads and waiting for all
   (internal, C++ only).

   fork_join(n, f) calls f(0), ..., f(n - 1), each on a thread of its own
   (f(0) on the calling thread), and returns when all have returned.  When
   a thread cannot be started, or the bookkeeping cannot be allocated, the
   calling thread runs the tasks that found no thread itself: the outcome
   never depends on how many threads there were.  f must not throw. */
#ifndef TARVO_FORKJOIN_H
#define TARVO_FORKJOIN_H

#include <pthread.h>

#include "util/alloc.h"

namespace tarvo {

template <class F>
void fork_join(int n, F &&f)
{
  struct Task { F *f; int i; pthread_t tid; bool started; };
  if (n <= 0) return;
  Task *tasks = n > 1 ? (Task*)tv_malloc((size_t)n * sizeof(Task)) : nullptr;
  if (!tasks) { for (int i = 0; i < n; i++) f(i); return; }
  auto body = [](void *p) -> void* { Task *t = (Task*)p; (*t->f)(t->i); return nullptr; };
  for (int i = 1; i < n; i++) {
    tasks[i] = Task{&f, i, pthread_t{}, false};
    tasks[i].started = pthread_create(&tasks[i].tid, nullptr, body, &tasks[i]) == 0;
  }
  f(0);
  for (int i = 1; i < n; i++) {
    if (tasks[i].started) pthread_join(tasks[i].tid, nullptr);
    else f(i);
  }
  tv_free(tasks);
}

}  // namespace tarvo

#endif

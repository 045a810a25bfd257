/* deepcall.cpp: a deep recursion on a thread of its own with a large
   stack. */
#include "mining/deepcall.h"

#include <pthread.h>

namespace tarvo {

namespace {

struct Call {
  int (*fn)(void *);
  void *arg;
  int result;
};

void *run(void *p)
{
  Call *c = static_cast<Call *>(p);
  c->result = c->fn(c->arg);
  return nullptr;
}

constexpr size_t BASE = (size_t)8 << 20;     /* 8 MiB besides the levels */
constexpr size_t MOST = (size_t)4 << 30;     /* at most 4 GiB reserved */
constexpr size_t SAFE = (size_t)256 << 10;   /* fits any caller's stack */

}  // namespace

int deep_call(int (*fn)(void *), void *arg, size_t levels, size_t frame)
{
  if (levels <= SAFE / frame) return fn(arg);   /* shallow: no thread */
  size_t size = (levels < (MOST - BASE) / frame) ? BASE + levels * frame : MOST;
  Call c{fn, arg, -1};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return -1;
  pthread_t th;
  int r = pthread_attr_setstacksize(&attr, size);
  if (r == 0) r = pthread_create(&th, &attr, run, &c);
  pthread_attr_destroy(&attr);
  if (r != 0) return -1;
  pthread_join(th, nullptr);
  return c.result;
}

}  // namespace tarvo

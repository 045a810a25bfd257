/* sigint.cpp: the abort flag and the SIGINT handler that sets it. */
#include "util/sigint.h"
#include "util/sigint_int.h"

#include <atomic>
#include <csignal>

namespace {

// The flag is read on every recursion level of every miner and written from
// signal handlers and other threads: a lock-free atomic with relaxed order
// gives untorn, signal-safe accesses at the cost of a plain load.
std::atomic<int> aborted{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Counts the abort requests (SIGINT and non-zero states): a call that
// remembers the count it started with knows it was aborted even when the
// flag was cleared again before it looked.
std::atomic<unsigned> requests{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The abort flag of the call running on this thread, besides the shared
// one: a per-call cancellation sets it without stopping other calls.
thread_local const std::atomic<int> *call_flag = nullptr;
struct sigaction signew;   // the action sig_install puts in force
struct sigaction sigold;   // the action it replaced

}  // namespace

extern "C" {

void sighandler(int type) {
  if (type != SIGINT) return;
  aborted.store(-1, std::memory_order_relaxed);
  requests.fetch_add(1, std::memory_order_relaxed);
}

int sig_install(void) {
  signew.sa_handler = sighandler;
  sigemptyset(&signew.sa_mask);
  signew.sa_flags = 0;
  return sigaction(SIGINT, &signew, &sigold);
}

int sig_remove(void) { return sigaction(SIGINT, &sigold, nullptr); }

void sig_abort(int state) {
  aborted.store(state, std::memory_order_relaxed);
  if (state != 0) requests.fetch_add(1, std::memory_order_relaxed);
}

int sig_aborted(void) {
  int a = aborted.load(std::memory_order_relaxed);
  if (a != 0) return a;
  const std::atomic<int> *f = call_flag;
  return f ? f->load(std::memory_order_relaxed) : 0;
}

unsigned sig_requests(void) { return requests.load(std::memory_order_relaxed); }

void sig_clear(unsigned seen) {
  aborted.store(0, std::memory_order_relaxed);
  if (requests.load(std::memory_order_relaxed) != seen)
    aborted.store(-1, std::memory_order_relaxed);
}

}  // extern "C"

const std::atomic<int> *sig_call_flag(const std::atomic<int> *flag) {
  const std::atomic<int> *old = call_flag;
  call_flag = flag;
  return old;
}

const std::atomic<int> *sig_call_flag_get(void) { return call_flag; }

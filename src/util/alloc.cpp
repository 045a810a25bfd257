/* alloc.cpp: allocation through the C runtime, with failure injection and a
   live-block count for the tests. */
#include "util/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t TOUCH = (size_t)64 << 10;   /* tv_calloc clears from here on */

std::atomic<long> live{0};      // blocks handed out and not yet freed
std::atomic<long> requests{0};  // requests since the last arming
std::atomic<long> failat{0};    // request number to fail; 0: none
std::atomic<int>  injected{0};  // 1 once the armed failure happened
std::atomic<int>  persist{0};   // 1: every request from failat on fails

// Decide whether this request is one to fail.
bool fail_now() {
  long target = failat.load(std::memory_order_relaxed);
  long n = requests.fetch_add(1, std::memory_order_relaxed) + 1;
  if (target <= 0 || n < target) return false;
  if (n > target && !persist.load(std::memory_order_relaxed)) return false;
  injected.store(1, std::memory_order_relaxed);
  return true;
}

// Arms the injection: request n fails, and with from every later one.
void arm(long n, int from) {
  requests.store(0, std::memory_order_relaxed);
  injected.store(0, std::memory_order_relaxed);
  persist.store(from, std::memory_order_relaxed);
  failat.store(n, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void *tv_malloc(size_t size) {
  if (fail_now()) return nullptr;
  void *p = std::malloc(size ? size : 1);
  if (p) live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void *tv_calloc(size_t n, size_t size) {
  if (fail_now()) return nullptr;
  if (n == 0) n = 1;
  if (size == 0) size = 1;
  if (n > (size_t)-1 / size) return nullptr;   /* (the size overflows) */
  void *p;
  if (n * size >= TOUCH) {
    if ((p = std::malloc(n * size))) std::memset(p, 0, n * size);
  }
  else p = std::calloc(n, size);
  if (p) live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void *tv_realloc(void *p, size_t size) {
  if (fail_now()) return nullptr;
  void *q = std::realloc(p, size ? size : 1);
  if (q && !p) live.fetch_add(1, std::memory_order_relaxed);
  return q;
}

void tv_free(void *p) {
  if (!p) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

void tv_alloc_failat(long n) { arm(n, 0); }
void tv_alloc_failfrom(long n) { arm(n, 1); }

long tv_alloc_requests(void) { return requests.load(std::memory_order_relaxed); }
long tv_alloc_live(void) { return live.load(std::memory_order_relaxed); }
int tv_alloc_failed(void) { return injected.load(std::memory_order_relaxed); }

}  // extern "C"

// m16: the 16-items machine on 10^6 random masks.
//
// Usage: m16 [runs] [masks]   (defaults 5 and 1000000)
// One row per setting: data, entry, target, support, sets, median wall time
// of the runs (add all masks + mine), peak memory.  Two kinds of data: every
// bit with probability 1/2 (uniform masks) and bit i with probability
// 0.9 * 0.85^i (skewed, like the packed most frequent items of a real data
// set).  The reporter only counts (no callback), so the rows measure the
// machine and the reporter's counting.
#include "mining/tarvo16.h"
#include "report/report.h"
#include "util/symtab.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

uint64_t rng_state = 42;
uint64_t next() {              // splitmix64
  uint64_t z = (rng_state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::vector<unsigned> masks(int n, bool skewed) {
  std::vector<unsigned> m(n);
  for (auto &x : m) {
    if (!skewed) { x = next() & 0xffff; continue; }
    x = 0;
    for (int i = 0; i < 16; i++)
      if ((next() >> 11) * 0x1p-53 < 0.9 * std::pow(0.85, i)) x |= 1u << i;
  }
  return m;
}

long peak_kib() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void row(const char *data, const std::vector<unsigned> &m, int dir,
         int target, int smin, int runs) {
  ItemBase *base = ib_create(IB_OBJNAMES, 0, st_inthash, st_intcmp,
                             nullptr, nullptr);
  for (int v = 0; v < 16; v++) ib_add(base, &v);
  base->wgt = (int)m.size();    // the total the reporter starts from
  std::vector<double> ts;
  uint64_t sets = 0;
  for (int r = 0; r < runs; r++) {
    ItemSetReporter *rep = isr_createx(base, 0);
    isr_settarg(rep, target, 0, dir);
    isr_setsupp(rep, smin, INT32_MAX);
    isr_setsize(rep, 1, INT32_MAX);
    isr_setup(rep);
    SixteenItemsMachine *fim = m16_create(dir, smin, rep);
    auto t0 = std::chrono::steady_clock::now();
    for (unsigned x : m) m16_add(fim, x, 1);
    if (m16_mine(fim) < 0) { std::fprintf(stderr, "mining failed\n"); std::exit(1); }
    auto t1 = std::chrono::steady_clock::now();
    ts.push_back(std::chrono::duration<double>(t1 - t0).count());
    sets = isr_repcnt(rep);
    m16_delete(fim);
    isr_delete(rep, 0);
  }
  ib_delete(base);
  std::sort(ts.begin(), ts.end());
  static const char *names[] = { "frequent", "closed", "maximal" };
  std::printf("%-8s %-12s %-9s %7d %9llu %9.4f s %8ld KiB\n", data,
              dir > 0 ? "m16 (+1)" : "m16 (-1)", names[target], smin,
              (unsigned long long)sets, ts[ts.size() / 2], peak_kib());
}

}  // namespace

int main(int argc, char **argv) {
  int runs = (argc > 1) ? std::atoi(argv[1]) : 5;
  int n    = (argc > 2) ? std::atoi(argv[2]) : 1000000;
  std::printf("%-8s %-12s %-9s %7s %9s %11s %12s\n", "data", "entry",
              "target", "support", "sets", "median", "peak memory");
  for (bool skewed : { false, true }) {
    std::vector<unsigned> m = masks(n, skewed);
    const char *name = skewed ? "skewed" : "uniform";
    int smin = n / 1000;                        // 0.1 %
    row(name, m, +1, TARGET_FREQUENT, smin, runs);
    row(name, m, -1, TARGET_FREQUENT, smin, runs);
    row(name, m, -1, TARGET_CLOSED,   smin, runs);
    row(name, m, -1, TARGET_MAXIMAL,  smin, runs);
  }
  return 0;
}

/* report.cpp: cost of the item set reporter per reported set.

   Reports ten million sets in two ways, each through a set callback that
   does nothing and in count-only mode (no consumer installed):
   - push/report/pop: a two-item set built anew for every report, the way
     a depth-first miner emits its sets;
   - perfect extensions: one item with 20 perfect extensions per report,
     which the reporter expands into 2^20 sets (enumerated with a callback,
     counted by binomial coefficients without one).
   Each row is the median of five runs.  Usage: report [sets] */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "report/report.h"

namespace {

void nothing(ItemSetReporter *, void *) {}

ItemSetReporter* make_reporter(ItemBase *base, bool callback)
{
  ItemSetReporter *rep = isr_createx(base, 0);
  isr_setsupp(rep, 1, INT_MAX);
  isr_setsize(rep, 1, INT_MAX);
  isr_settarg(rep, TARGET_FREQUENT, 0, -1);
  if (callback) isr_setrepo(rep, nothing, nullptr);
  isr_setup(rep);
  return rep;
}

uint64_t push_report_pop(ItemSetReporter *rep, long sets)
{
  for (long i = 0; i < sets; i += 2) {
    isr_add(rep, 40, 100);
    isr_add(rep, (int)(i & 31), 50);
    isr_report(rep);            /* the pair */
    isr_remove(rep, 1);
    isr_report(rep);            /* and the single item */
    isr_remove(rep, 1);
  }
  return isr_repcnt(rep);
}

uint64_t expand_pex(ItemSetReporter *rep, long sets)
{
  const int p = 20;
  for (long done = 0; done < sets; done += 1L << p) {
    isr_add(rep, 40, 100);
    for (int i = 0; i < p; i++) isr_addpex(rep, i);
    isr_report(rep);
    isr_remove(rep, 1);
  }
  return isr_repcnt(rep);
}

void row(const char *entry, bool callback, long sets, ItemBase *base,
         uint64_t (*run)(ItemSetReporter*, long))
{
  std::vector<double> secs;
  uint64_t n = 0;
  for (int r = 0; r < 5; r++) {
    ItemSetReporter *rep = make_reporter(base, callback);
    auto t0 = std::chrono::steady_clock::now();
    n = run(rep, sets);
    auto t1 = std::chrono::steady_clock::now();
    secs.push_back(std::chrono::duration<double>(t1 - t0).count());
    isr_delete(rep, 0);
  }
  std::sort(secs.begin(), secs.end());
  double s = secs[secs.size() / 2];
  printf("%-20s %-11s %12llu %11.6f s %9.4f ns/set\n", entry,
         callback ? "callback" : "count-only", (unsigned long long)n, s,
         s * 1e9 / (double)n);
}

}  // namespace

int main(int argc, char **argv)
{
  long sets = (argc > 1) ? atol(argv[1]) : 10000000L;
  ItemBase *base = ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp,
                             nullptr, nullptr);
  for (int i = 0; i < 64; i++) ib_add(base, &i);
  printf("%-20s %-11s %12s %13s %16s\n", "entry", "mode", "sets", "time",
         "per set");
  for (bool cb : {true, false}) row("push/report/pop", cb, sets, base, push_report_pop);
  for (bool cb : {true, false}) row("perfect extensions", cb, sets, base, expand_pex);
  ib_delete(base);
  return 0;
}

// patspec: pattern spectrum generation and estimation on generated data.
//
// Usage: patspec [surrogates] [transactions...]   (defaults 1000; 1000 10000)
// Data: 100 items of skewed popularity (item i about 0.97^i as likely as
// item 0), transaction sizes 4 to 16, fixed seed; minimum support 1 % of
// the transactions; frequent item sets of at least 2 items.
// Tables (one row each):
//   speed-up   genpsp with swap surrogates on 1, 2, 4, 8 threads and one per
//              processor: wall time (median of 3, the thread counts run
//              alternately so that machine drift hits all alike), time per
//              surrogate, speed-up against 1 thread, speed-up / threads
//   allocs     allocations per surrogate data set of each method: the
//              allocation requests of a run of 10 + n surrogates minus those
//              of a run of 10, divided by n (mining included; the surrogate
//              generation itself allocates nothing after the first: the
//              last column counts its calls alone)
//   estimate   estpsp (1000 samples, equiv = surrogates) against genpsp with
//              random surrogates on one thread, and the ratio
#include "patspec/fpgpsp.h"
#include "patspec/surrogates.h"
#include "util/alloc.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

uint64_t state = 7;
double uniform() {             // splitmix64
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return (double)((z ^ (z >> 31)) >> 11) * 0x1p-53;
}

TransactionBag *make(int n)
{
  state = 7;
  TransactionBag *bag = tbg_create(nullptr);
  ItemBase *base = tbg_base(bag);
  std::vector<double> cum(100);
  double s = 0;
  for (int i = 0; i < 100; i++) cum[i] = (s += std::pow(0.97, i));
  char name[16];
  for (int t = 0; t < n; t++) {
    ib_clear(base);
    int size = 4 + (int)(uniform() * 13), got = 0;
    while (got < size) {
      double u = uniform() * s;
      int i = (int)(std::lower_bound(cum.begin(), cum.end(), u) - cum.begin());
      snprintf(name, sizeof name, "%d", i);
      int k = ib_add2ta(base, name);
      if (k > got) got = k;
    }
    ib_finta(base, 1);
    tbg_addib(bag);
  }
  return bag;
}

double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double genpsp(int n, long long cnt, int surr, int threads, uint64_t *sets = nullptr)
{
  TransactionBag *bag = make(n);
  double t0 = now();
  PatternSpectrum *psp = fpg_genpsp(bag, 0, 2, INT_MAX, 0, 383, 1, cnt, surr, 1, threads,
                                    nullptr, nullptr, nullptr);
  double t = now() - t0;
  if (!psp) { fprintf(stderr, "genpsp failed\n"); exit(1); }
  if (sets) *sets = psp_total(psp);
  psp_delete(psp);
  tbg_delete(bag, 1);
  return t;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
  long long cnt = argc > 1 ? atoll(argv[1]) : 1000;
  std::vector<int> sizes;
  for (int i = 2; i < argc; i++) sizes.push_back(atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};
  int cores = (int)sysconf(_SC_NPROCESSORS_ONLN);
  std::vector<int> threads = {1, 2, 4, 8};
  if (cores != 1 && cores != 2 && cores != 4 && cores != 8) threads.push_back(cores);

  printf("# speed-up: genpsp, swap surrogates, %lld data sets, %d processors online\n", cnt, cores);
  printf("%-8s %-7s %10s %12s %9s %9s\n", "tracts", "threads", "wall_s", "ms/surr", "speedup", "per_thr");
  for (int n : sizes) {
    std::vector<std::vector<double>> t(threads.size());
    for (int rep = 0; rep < 3; rep++)
      for (size_t k = 0; k < threads.size(); k++) t[k].push_back(genpsp(n, cnt, SUR_SWAP, threads[k]));
    double one = median(t[0]);
    for (size_t k = 0; k < threads.size(); k++) {
      double m = median(t[k]);
      printf("%-8d %-7d %10.3f %12.3f %9.2f %9.2f\n", n, threads[k], m, 1000 * m / cnt, one / m,
             one / m / threads[k]);
    }
  }

  printf("# allocs: allocation requests per surrogate data set (mining included)\n");
  printf("%-8s %-9s %12s %14s\n", "tracts", "method", "allocs/surr", "surrogate_only");
  const char *names[] = {"identity", "random", "swap", "shuffle"};
  for (int n : sizes)
    for (int m : {SUR_IDENT, SUR_RANDOM, SUR_SWAP}) {
      long req[2];
      long long extra = 100;
      for (int r = 0; r < 2; r++) {
        tv_alloc_failat(0);
        genpsp(n, 10 + r * extra, m, 1);
        req[r] = tv_alloc_requests();
      }
      /* the surrogate function alone, after its first call */
      TransactionBag *src = make(n);
      RandomGenerator *rng = rng_create(1);
      TransactionBag *dst = sur_tab[m](src, rng, nullptr);
      tv_alloc_failat(0);
      for (int k = 0; k < extra; k++) sur_tab[m](src, rng, dst);
      long own = tv_alloc_requests();
      tbg_delete(dst, 0); rng_delete(rng); tbg_delete(src, 1);
      printf("%-8d %-9s %12.2f %14.2f\n", n, names[m], (double)(req[1] - req[0]) / extra,
             (double)own / extra);
    }

  printf("# estimate: estpsp (1000 samples) against genpsp, random surrogates, 1 thread\n");
  printf("%-8s %12s %12s %10s %12s %12s\n", "tracts", "genpsp_s", "estpsp_s", "ratio", "gen_sets", "est_sets");
  for (int n : sizes) {
    std::vector<double> g, e;
    uint64_t gs = 0, es = 0;
    for (int rep = 0; rep < 3; rep++) {
      g.push_back(genpsp(n, cnt, SUR_RANDOM, 1, &gs));
      TransactionBag *bag = make(n);
      double t0 = now();
      PatternSpectrum *psp = fpg_estpsp(bag, 0, 2, INT_MAX, (uint64_t)cnt, 1000, 1, 1, 1, nullptr);
      e.push_back(now() - t0);
      if (!psp) { fprintf(stderr, "estpsp failed\n"); return 1; }
      es = psp_total(psp);
      psp_delete(psp);
      tbg_delete(bag, 1);
    }
    printf("%-8d %12.3f %12.5f %10.0f %12llu %12llu\n", n, median(g), median(e),
           median(g) / median(e), (unsigned long long)gs, (unsigned long long)es);
  }
  return 0;
}

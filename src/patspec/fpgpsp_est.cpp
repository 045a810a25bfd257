/* fpgpsp_est.cpp: estimation of a pattern spectrum without mining. */
#include "patspec/fpgpsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "mining/fpgrowth/fpgrowth.h"
#include "report/gamma.h"
#include "util/alloc.h"
#include "util/status.h"
#include "util/arrays.h"

namespace {

/* the generator of the running estimation, for the array routines, which
   take a plain function; one per thread, so concurrent calls stay apart */
thread_local RandomGenerator *current = nullptr;
double draw() { return rng_dbl(current); }

double lnchoose(int n, int k)
{ return logGamma(n + 1.0) - logGamma(k + 1.0) - logGamma(n - k + 1.0); }

/* floor(x + 0.5) as a count; NaN and negative values give 0, values
   beyond the unsigned range the largest count */
uint64_t to_count(double x)
{
  if (!(x >= 0.5)) return 0;
  if (x >= 0x1p64) return UINT64_MAX;
  return (uint64_t)std::floor(x + 0.5);
}

/* Probability that k successive draws without replacement, each item drawn
   with a probability proportional to p among the items not yet drawn,
   yield exactly the items p[0..k-1] (n items in all, probabilities
   summing to 1): exact for k <= 4, an average over 16 orders above. */
double setprob(const double *p, int k, int n, double *ord)
{
  if (k == 1) return p[0];
  if (k <= 4) {
    int idx[4] = {0, 1, 2, 3};
    double sum = 0;
    do {
      double prod = 1, rem = 1;
      for (int i = 0; i < k && prod > 0; i++) {
        double q = p[idx[i]];
        double den = std::max(rem, q);
        prod *= (den > 0) ? q / den : 0;
        rem -= q;
      }
      sum += prod;
    } while (std::next_permutation(idx, idx + k));
    return sum;
  }
  memcpy(ord, p, (size_t)k * sizeof(double));
  double sum = 0;
  for (int o = 0; o < 8; o++) {
    if (o == 0) dbl_qsort(ord, (size_t)k, +1);
    else        dbl_shuffle(ord, (size_t)k, draw);
    for (int dir = 0; dir < 2; dir++) {
      double prod = 1, rem = 1;
      for (int i = 0; i < k; i++) {
        double q = ord[dir ? k - 1 - i : i];
        double den = std::max(rem, q);
        prod *= (den > 0) ? q * n / den : 0;
        rem -= q;
      }
      sum += prod;
    }
  }
  if (!(sum > 0)) return 0;
  return std::exp(logGamma(k + 1.0) + std::log(sum / 16) - k * std::log((double)n));
}

struct Buffers {
  double *csub = nullptr;               /* c(k), k = 0 .. n */
  double *prob = nullptr;               /* item probabilities */
  double *ord  = nullptr;               /* one sampled set, reordered */
  double *dist = nullptr;               /* support distribution 0 .. smax */
  ~Buffers() { tv_free(csub); tv_free(prob); tv_free(ord); tv_free(dist); }
};

int estimate(TransactionBag *bag, PatternSpectrum *psp, uint64_t equiv,
             int smpls, double d, Buffers &b)
{
  int n = ib_cnt(tbg_base(bag));
  int wgt = tbg_wgt(bag);
  int smax = std::min(psp_maxsupp(psp), wgt);
  int kmin = std::max(psp_minsize(psp), 1);
  int kmax = std::min(psp_maxsize(psp), n - 1);
  if (n <= 1 || smax < 1 || kmin > kmax) return 0;
  double e = (double)(equiv ? equiv : 1);
  b.csub = (double*)tv_calloc((size_t)n + 1, sizeof(double));
  b.prob = (double*)tv_calloc((size_t)n, sizeof(double));
  if (!b.csub || !b.prob) return TV_NOMEM;
  /* weight of the transactions of each size, then c(k), the total support
     of all k-item sets; weighted item frequencies and extent */
  double ext = 0;
  for (int t = 0; t < tbg_cnt(bag); t++) {
    const Transaction *ta = tbg_tract(bag, t);
    int z = 0;
    for (const int *p = ta->items; *p != TA_END; p++)
      if (*p >= 0 && *p < n) { b.prob[*p] += ta->wgt; z++; }
    b.csub[z] += ta->wgt;
    ext += (double)ta->wgt * z;
  }
  for (int i = 2; i <= n; i++) {        /* (adds only to sizes below i) */
    double w = b.csub[i];
    if (w <= 0) continue;
    double c = 1;                       /* binomial(i, j) */
    for (int j = 1; j < i; j++) { c = c * (i - j + 1) / j; b.csub[j] += w * c; }
  }
  const double *c = b.csub;

  if (d <= 0) {                         /* all items equally likely */
    for (int k = kmin; k <= kmax; k++) {
      if (!(c[k] > 0)) continue;
      double L = lnchoose(n, k), lnl = std::log(c[k]) - L, lambda = std::exp(lnl);
      double t = L - lambda;
      for (int s = 1; s <= smax; s++) {
        t += lnl - std::log((double)s);
        uint64_t f = to_count(e * std::exp(t));
        if (f > 0) { if (psp_incfrq(psp, k, s, f) < 0) return TV_NOMEM; }
        else if (s >= lambda) break;
      }
    }
    return 0;
  }

  double *p = b.prob;                   /* item probabilities */
  double sum = 0;
  for (int i = 0; i < n; i++) {
    p[i] = (ext > 0) ? p[i] / ext : 1.0 / n;
    if (d != 1) p[i] = std::max(0.0, (p[i] - 1.0 / n) * d + 1.0 / n);
    sum += p[i];
  }
  for (int i = 0; i < n; i++) p[i] = (sum > 0) ? p[i] / sum : 1.0 / n;
  b.ord  = (double*)tv_malloc((size_t)n * sizeof(double));
  b.dist = (double*)tv_malloc(((size_t)smax + 1) * sizeof(double));
  if (!b.ord || !b.dist) return TV_NOMEM;
  for (int k = kmin; k <= kmax; k++) {
    if (!(c[k] > 0)) continue;
    std::fill(b.dist, b.dist + smax + 1, 0.0);
    int top = 0;
    double thr = -std::log(e) - (logGamma(n + 1.0) - logGamma(n - k + 1.0)) - 9;
    for (int r = 0; r < smpls; r++) {
      dbl_select(p, (size_t)n, (size_t)k, draw);
      double lambda = c[k] * setprob(p, k, n, b.ord);
      if (!(lambda > 0)) continue;
      double lnl = std::log(lambda), t = -lambda;
      for (int s = 1; s <= smax; s++) {
        t += lnl - std::log((double)s);
        if (t >= thr) { b.dist[s] += std::exp(t); if (s > top) top = s; }
        else if (s >= lambda) break;
      }
    }
    double scale = std::exp(lnchoose(n, k)) / smpls, mass = 0;
    for (int s = 1; s <= top; s++) mass += s * b.dist[s] * scale;
    double norm = (mass > 0) ? c[k] / mass : 1;
    for (int s = std::max(psp_minsupp(psp), 1); s <= top; s++) {
      uint64_t f = to_count(b.dist[s] * scale * norm * e);
      if (f > 0 && psp_incfrq(psp, k, s, f) < 0) return TV_NOMEM;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

int psp_tbgest(TransactionBag *bag, PatternSpectrum *psp, uint64_t equiv,
               int smpls, double factor, RandomGenerator *rng)
{
  if (smpls < 1) smpls = 1;
  RandomGenerator *saved = current;
  current = rng;
  Buffers b;
  int r = estimate(bag, psp, equiv, smpls, factor, b);
  current = saved;
  return r;
}

PatternSpectrum *fpg_estpsp(TransactionBag *bag, int target, int zmin, int zmax,
                            uint64_t equiv, int smpls, double supp,
                            double factor, int seed, int *err)
{
  int e = 0;
  if (!err) err = &e;
  *err = TV_NOMEM;
  FpGrowthMiner *fpg = fpg_create(target, supp, 100, 100, zmin, zmax, 0, 0, 0,
                                  FPG_AUTO, FPG_DEFAULT);
  if (!fpg) return nullptr;
  int r = fpg_data(fpg, bag, FPG_NOPACK, 2);
  int s = fpg_supp(fpg);                /* at least 1 */
  fpg_delete(fpg, 0);
  if (r != 0) { *err = r; return nullptr; }
  RandomGenerator *rng = rng_create((seed > 0) ? seed : (int)time(nullptr));
  PatternSpectrum *psp = rng ? psp_create(zmin, zmax, s, tbg_wgt(bag)) : nullptr;
  if (psp && psp_tbgest(bag, psp, equiv, smpls, factor, rng) < 0) {
    psp_delete(psp); psp = nullptr;
  }
  rng_delete(rng);
  if (psp) *err = 0;
  return psp;
}

}  // extern "C"

// ruleval.cpp: the rule evaluation measures and their table.
#include "report/ruleval.h"

#include "report/chi2.h"
#include "report/gamma.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr double INF   = INFINITY;
constexpr double LN2   = 0.69314718055994530942;
constexpr double LN2X2 = 1.3862943611198906;     // 2 ln 2: bits to G statistic
constexpr double TOL   = 1 - 0x1p-52;            // tolerance of the exact tests
constexpr double ULPS  = 0x1p-40;                // rounding of sums of logs

// Margins usable by the tests on the 2x2 table: neither body nor head may be
// empty or hold every transaction.
bool inner(double b, double h, double n) {
  return (h > 0) && (h < n) && (b > 0) && (b < n);
}

// the lift value; the guards are left to the callers
double lift(double s, double b, double h, double n) {
  return (s * n) / (b * h);
}

// the conviction; n > 0 and s < b are left to the callers
double conviction(double s, double b, double h, double n) {
  return ((n - h) * b) / ((b - s) * n);
}

// 1 - q for q <= 1, else 1 - 1/q: how far a ratio is from 1, in [0, 1)
double quot(double q) {
  return (q <= 1) ? 1 - q : 1 - 1 / q;
}

// the squared difference of the table to independence, divided by the
// product of the margins; the guards are left to the callers
double chi2diff(double d, double b, double h, double n) {
  return (d * d) / ((n - h) * h * b * (n - b));
}

// Mutual information of body and head in bits for the table with rule
// support s (never negative: a value that rounds below 0 is 0, so an
// independent table ties with itself in the exact test).  The four cell terms are summed in ascending order, so that
// tables that are mirror images of each other (the same cells and margins
// in another arrangement) get bitwise equal values; the exact test on the
// information relies on that to treat them alike.
double information(double s, double b, double h, double n) {
  double c[4] = { s, b - s, h - s, n - h - b + s };
  double m[4] = { h * b, (n - h) * b, (n - b) * h, (n - b) * (n - h) };
  double t[4];
  for (int i = 0; i < 4; i++)
    t[i] = (c[i] > 0) ? c[i] * std::log(c[i] / m[i]) : 0;
  for (int i = 1; i < 4; i++)       // insertion sort of four terms
    for (int j = i; j > 0 && t[j] < t[j - 1]; j--) std::swap(t[j], t[j - 1]);
  double sum = ((t[0] + t[1]) + t[2]) + t[3];
  double i = (sum / n + std::log(n)) / LN2;
  return (i > 0) ? i : 0;       // never negative; rounding may suggest so
}

// The hypergeometric distribution of the body-and-head cell k for fixed
// margins b, h, n: P(k) = binom(b,k) binom(n-b,h-k) / binom(n,h) for
// lo <= k <= hi.  ln P(k) is a constant minus the ln factorials of the four
// cells; those are summed in ascending order of the cells, so that tables
// with the same cells in another arrangement get bitwise equal values.
struct Hyper {
  int    b, h, n;
  int    lo, hi;                // range of k
  double com;                   // ln b! (n-b)! h! (n-h)! / n!
};

double lnfact(int k) { return logGamma((double)k + 1); }

Hyper hyper(int b, int h, int n) {
  Hyper d;
  d.b = b; d.h = h; d.n = n;
  d.lo  = (b + h - n > 0) ? b + h - n : 0;
  d.hi  = (b < h) ? b : h;
  d.com = lnfact(b) + lnfact(n - b) + lnfact(h) + lnfact(n - h) - lnfact(n);
  return d;
}

double lnprob(const Hyper &d, int k) {
  int c[4] = { k, d.b - k, d.h - k, d.n - d.b - d.h + k };
  for (int i = 1; i < 4; i++)
    for (int j = i; j > 0 && c[j] < c[j - 1]; j--) std::swap(c[j], c[j - 1]);
  return d.com - (((lnfact(c[0]) + lnfact(c[1])) + lnfact(c[2]))
                  + lnfact(c[3]));
}

double prob(const Hyper &d, int k) { return std::exp(lnprob(d, k)); }

// Slack for comparing computed values of ln P(k) (or of the information)
// of different tables.  Each is a sum of logarithms of the size of ln n!
// (or ln n); tables that are equally probable but have different cells
// (e.g. cells 0,2,2,3 and 1,1,1,4: 2! 2! 3! = 4!) get values that differ by
// the rounding of those sums, far more than the relative tolerance alone
// allows for, and must still count as ties.
double slack(double magnitude) { return ULPS * (1 + magnitude); }

// sum of P(k) for k in [a, z], clipped to the range of k
double psum(const Hyper &d, long a, long z) {
  if (a < d.lo) a = d.lo;
  if (z > d.hi) z = d.hi;
  double sum = 0;
  for (long k = a; k <= z; k++) sum += prob(d, (int)k);
  return sum;
}

// number of values of k in [a, z] within the range of k
long count(const Hyper &d, long a, long z) {
  if (a < d.lo) a = d.lo;
  if (z > d.hi) z = d.hi;
  return (z >= a) ? z - a + 1 : 0;
}

// floor(p / q) for q > 0
long long floordiv(long long p, long long q) {
  long long r = p / q;
  return (p % q != 0 && p < 0) ? r - 1 : r;
}

}  // namespace

double re_none(int s, int b, int h, int n) { return 0; }

double re_supp(int s, int b, int h, int n) { return s; }

double re_conf(int s, int b, int h, int n) {
  return (b > 0) ? (double)s / b : 0;
}

double re_confdiff(int s, int b, int h, int n) {
  if (b <= 0 || n <= 0) return 0;
  return std::fabs((double)s / b - (double)h / n);
}

double re_lift(int s, int b, int h, int n) {
  if (b <= 0 || h <= 0) return 0;
  return lift(s, b, h, n);
}

double re_liftdiff(int s, int b, int h, int n) {
  if (b <= 0 || h <= 0) return 0;
  return std::fabs(lift(s, b, h, n) - 1);
}

double re_liftquot(int s, int b, int h, int n) {
  if (b <= 0 || h <= 0) return 0;
  return quot(lift(s, b, h, n));
}

double re_cvct(int s, int b, int h, int n) {
  if (n <= 0 || s >= b) return 0;
  return conviction(s, b, h, n);
}

double re_cvctdiff(int s, int b, int h, int n) {
  if (n <= 0) return 0;
  if (s >= b) return INF;
  return std::fabs(conviction(s, b, h, n) - 1);
}

double re_cvctquot(int s, int b, int h, int n) {
  if (n <= 0) return 0;
  if (s >= b) return INF;
  return quot(conviction(s, b, h, n));
}

double re_imbal(int s, int b, int h, int n) {
  double u = (double)b + h - s;
  if (u <= 0) return INF;
  return std::fabs((double)h - b) / u;
}

double re_kulc(int s, int b, int h, int n) {
  if (b <= 0 || h <= 0) return INF;
  return (s / 2.0) * (1.0 / b + 1.0 / h);
}

double re_kulcdiff(int s, int b, int h, int n) {
  if (b <= 0 || h <= 0) return INF;
  return std::fabs(s * (1.0 / b + 1.0 / h) - 1);
}

double re_cprob(int s, int b, int h, int n) {
  if (b <= 0 || b >= n || s <= 0) return 0;
  if (s >= h) return INF;
  return ((double)(n - b) * s) / ((double)(h - s) * b);
}

double re_import(int s, int b, int h, int n) {
  double r = re_cprob(s, b, h, n);
  if (std::isinf(r)) return INF;
  return (r > 0) ? std::log2(r) : 0;
}

double re_cert(int s, int b, int h, int n) {
  if (b <= 0 || n <= 0) return 0;
  double p = (double)h / n;
  double d = (double)s / b - p;
  return (d >= 0) ? d / (1 - p) : d / p;
}

double re_chi2(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 0;
  return chi2diff((double)h * b - (double)s * n, b, h, n);
}

double re_chi2pval(int s, int b, int h, int n) {
  return chi2cdfQ((double)n * re_chi2(s, b, h, n), 1);
}

double re_yates(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 0;
  double d = std::fabs((double)h * b - (double)s * n) - n / 2.0;
  return chi2diff(d, b, h, n);
}

double re_yatespval(int s, int b, int h, int n) {
  return chi2cdfQ((double)n * re_yates(s, b, h, n), 1);
}

double re_info(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 0;
  return information(s, b, h, n);
}

double re_infopval(int s, int b, int h, int n) {
  return chi2cdfQ(LN2X2 * n * re_info(s, b, h, n), 1);
}

double re_fetprob(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 1;
  Hyper d = hyper(b, h, n);
  double cut = TOL * lnprob(d, s) + slack(lnfact(n));
  double sum = 0;
  for (int k = d.lo; k <= d.hi; k++) {
    double l = lnprob(d, k);
    if (l <= cut) sum += std::exp(l);
  }
  return sum;
}

double re_fetchi2(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 1;
  Hyper d = hyper(b, h, n);
  // The tables at least as far from the expected cell E = b h / n as the
  // observed one are the two tails k <= lo and k >= hi; the mirror point
  // 2E - s is rounded towards the observed side, with exact integers.
  long long bh2 = 2LL * b * h, sn = (long long)s * n;
  long lo, hi;
  if (sn < (long long)b * h) {          // s < E
    lo = s;
    hi = (long)-floordiv(sn - bh2, n);  // ceil((2bh - sn) / n)
  } else {
    lo = (long)floordiv(bh2 - sn, n);   // floor((2bh - sn) / n)
    hi = s;
  }
  long mid = count(d, lo + 1, hi - 1);
  if (mid <= 0) return 1;
  long tails = count(d, d.lo, lo) + count(d, hi, d.hi);
  if (tails <= mid) return psum(d, d.lo, lo) + psum(d, hi, d.hi);
  return 1 - psum(d, lo + 1, hi - 1);
}

double re_fetinfo(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 1;
  Hyper d = hyper(b, h, n);
  double cut = TOL * information(s, b, h, n) - slack(std::log((double)n));
  double sum = 0;
  for (int k = d.lo; k <= d.hi; k++)
    if (information(k, b, h, n) >= cut) sum += prob(d, k);
  return sum;
}

double re_fetsupp(int s, int b, int h, int n) {
  if (!inner(b, h, n)) return 1;
  Hyper d = hyper(b, h, n);
  if (s > d.hi)  return 0;
  if (s <= d.lo) return 1;
  if (d.hi - s + 1 <= s - d.lo) return psum(d, s, d.hi);
  return 1 - psum(d, d.lo, s - 1);
}

const RuleEvalInfo reinfo[RE_FNCNT] = {
  { re_none,      0, 'x', "no measure" },
  { re_supp,     +1, 'o', "rule support (original def.: body & head)" },
  { re_conf,     +1, 'c', "rule confidence" },
  { re_confdiff, +1, 'd', "absolute confidence difference to prior" },
  { re_lift,     +1, 'l', "lift value (confidence divided by prior)" },
  { re_liftdiff, +1, 'a', "absolute difference of lift value to 1" },
  { re_liftquot, +1, 'q', "difference of lift quotient to 1" },
  { re_cvct,     +1, 'v', "conviction (inverse lift for negated head)" },
  { re_cvctdiff, +1, 'e', "absolute difference of conviction to 1" },
  { re_cvctquot, +1, 'r', "difference of conviction quotient to 1" },
  { re_imbal,    +1, 'b', "imbalance ratio" },
  { re_kulc,     +1, 'k', "Kulczynski measure" },
  { re_kulcdiff, +1, 'w', "difference of Kulczynski measure to 0.5" },
  { re_cprob,    +1, 'u', "conditional probability ratio" },
  { re_import,   +1, 'j', "importance (binary log. of cond. prob. ratio)" },
  { re_cert,     +1, 'z', "certainty factor (relative confidence change)" },
  { re_chi2,     +1, 'n', "normalized chi^2 measure" },
  { re_chi2pval, -1, 'p', "p-value from (unnormalized) chi^2 measure" },
  { re_yates,    +1, 'y', "normalized chi^2 measure with Yates' correction" },
  { re_yatespval,-1, 't', "p-value from Yates-corrected chi^2 measure" },
  { re_info,     +1, 'i', "information difference to prior" },
  { re_infopval, -1, 'g', "p-value from G statistic/information difference" },
  { re_fetprob,  -1, 'f', "Fisher's exact test (table probability)" },
  { re_fetchi2,  -1, 'h', "Fisher's exact test (chi^2 measure)" },
  { re_fetinfo,  -1, 'm', "Fisher's exact test (information gain)" },
  { re_fetsupp,  -1, 's', "Fisher's exact test (support)" },
};

const int remap[26] = {
  /* a */  5, /* b */ 10, /* c */  2, /* d */  3, /* e */  8, /* f */ 22,
  /* g */ 21, /* h */ 23, /* i */ 20, /* j */ 14, /* k */ 11, /* l */  4,
  /* m */ 24, /* n */ 16, /* o */  1, /* p */ 17, /* q */  6, /* r */  9,
  /* s */ 25, /* t */ 19, /* u */ 13, /* v */  7, /* w */ 12, /* x */  0,
  /* y */ 18, /* z */ 15,
};

RuleEvalFn *re_function(int id) { return reinfo[id].fn; }

int re_dir(int id) { return reinfo[id].dir; }

int re_getid(int c) {
  return (c >= 'a' && c <= 'z') ? remap[c - 'a'] : -1;
}

void re_help(void) {
  for (const RuleEvalInfo &r : reinfo) {
    std::printf("  %c   %-48s", r.letter, r.desc);
    if      (r.dir > 0) std::fputs("(+)", stdout);
    else if (r.dir < 0) std::fputs("(-)", stdout);
    std::fputc('\n', stdout);
  }
}

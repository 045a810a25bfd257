// gamma.cpp: ln Gamma with factorial tables, the incomplete gamma functions
// (series for the lower, continued fraction for the upper function) and the
// density of the gamma distribution.
#include "report/gamma.h"

#include <cmath>

namespace {

constexpr int    TABSIZE = 171;                 // k! is finite up to 170
constexpr double EPSILON = 0x1p-52;             // relative precision
constexpr double INTEPS  = 0x1p-50;             // integer/half-int. detection
constexpr double TINY    = 0x1p-156;            // Lentz: guard against 0
constexpr double HUGE_   = 0x1p+156;            // its reciprocal
constexpr int    MAXITER = 1024;                // series/fraction cap
constexpr double LN_SQRT_2PI = 0.9189385332046728;
constexpr double SQRT_PI     = 1.772453850905516;
constexpr double LN_SQRT_PI  = 0.5723649429247001;

// k! and Gamma(k + 1/2) for k = 0 to 170, with their logarithms.  Entry 170
// of the half-integer tables is filled too (Gamma(170.5) is still finite),
// so that every half-integer below 171 is a table read.
struct Tables {
  double facts[TABSIZE];
  double logfs[TABSIZE];
  double halfs[TABSIZE];
  double loghs[TABSIZE];
  Tables() {
    facts[0] = facts[1] = 1; facts[2] = 2;
    logfs[0] = logfs[1] = 0; logfs[2] = std::log(2.0);
    for (int k = 3; k < TABSIZE; k++) {
      facts[k] = facts[k - 1] * k;
      logfs[k] = std::log(facts[k]);
    }
    halfs[0] = SQRT_PI;            loghs[0] = LN_SQRT_PI;
    halfs[1] = 0.886226925452758;  loghs[1] = std::log(halfs[1]);
    for (int k = 2; k < TABSIZE; k++) {
      halfs[k] = halfs[k - 1] * (k - 0.5);
      loghs[k] = std::log(halfs[k]);
    }
  }
};

// Filled on first use; the initialisation of a function-local static is
// guarded, so concurrent first calls see complete tables.
const Tables &tables() {
  static const Tables t;
  return t;
}

// Table index for an integer (kind 1) or half-integer (kind 2) argument below
// 171, or -1 where the Lanczos approximation applies.  Arguments below 1 are
// never taken as integers, arguments below 1/2 never as half-integers.
int tabidx(double x, int *kind) {
  if (!(x < TABSIZE)) return -1;
  double f = std::floor(x);
  if (f >= 1 && x - f < INTEPS) { *kind = 1; return (int)f - 1; }
  double d = std::floor(2 * x);
  if (d >= 1 && 2 * x - d < INTEPS) { *kind = 2; return (int)f; }
  return -1;
}

double lanczos(double x) {
  double s = 0.9999999999998099
           + 676.5203681218851     / (x + 1)
           - 1259.1392167224028    / (x + 2)
           + 771.3234287776531     / (x + 3)
           - 176.6150291621406     / (x + 4)
           + 12.507343278686905    / (x + 5)
           - 0.13857109526572012   / (x + 6)
           + 9.984369578019572e-6  / (x + 7)
           + 1.5056327351493116e-7 / (x + 8);
  return std::log(s / x) + LN_SQRT_2PI - 7
       + (x + 0.5) * std::log((x + 7.5) / 2.718281828459045);
}

// series of the lower incomplete gamma function without exp(a ln x - x)
double series(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < MAXITER; n++) {
    term *= x / (a + n);
    sum  += term;
    if (std::fabs(sum) * EPSILON > std::fabs(term)) break;
  }
  return sum;
}

// continued fraction of the upper incomplete gamma function (modified Lentz)
// without exp(a ln x - x)
double cfrac(double a, double x) {
  double b = x + 1 - a;
  double d = 1 / b, g = HUGE_, f = d;
  for (int i = 1; i < MAXITER; i++) {
    double an = (a - i) * i;
    b += 2;
    double dn = an * d + b;
    double gn = b + an / g;
    if (std::fabs(dn) < TINY && std::fabs(gn) < TINY) break;
    d = (std::fabs(dn) < TINY) ? HUGE_ : 1 / dn;
    g = (std::fabs(gn) < TINY) ? TINY  : gn;
    double q = g * d;
    f *= q;
    if (std::fabs(q - 1) < EPSILON) break;
  }
  return f;
}

}  // namespace

double logGamma(double x) {
  int kind, i = tabidx(x, &kind);
  if (i < 0) return lanczos(x);
  const Tables &t = tables();
  return (kind == 1) ? t.logfs[i] : t.loghs[i];
}

double Gamma(double x) {
  int kind, i = tabidx(x, &kind);
  if (i < 0) return std::exp(logGamma(x));
  const Tables &t = tables();
  return (kind == 1) ? t.facts[i] : t.halfs[i];
}

double lowerGamma(double a, double x) {
  return series(a, x) * std::exp(a * std::log(x) - x);
}

double upperGamma(double a, double x) {
  return cfrac(a, x) * std::exp(a * std::log(x) - x);
}

double GammaP(double a, double x) {
  if (x <= 0) return 0;
  double f = std::exp(a * std::log(x) - x - logGamma(a));
  if (x < a + 1) return series(a, x) * f;
  return 1 - cfrac(a, x) * f;
}

double GammaQ(double a, double x) {
  if (x <= 0) return 1;
  double f = std::exp(a * std::log(x) - x - logGamma(a));
  if (x < a + 1) return 1 - series(a, x) * f;
  return cfrac(a, x) * f;
}

double Gammapdf(double x, double k, double theta) {
  if (x < 0) return 0;
  if (x == 0) return (k == 1) ? 1 / theta : 0;
  if (k == 1) return std::exp(-x / theta) / theta;
  return std::exp((k - 1) * std::log(x / theta) - x / theta - logGamma(k))
       / theta;
}

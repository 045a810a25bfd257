/*
 * Checks the gamma function, its logarithm, the incomplete gamma functions and the densities and
 * tails built on them against values obtained independently: running products, the standard
 * library's lgamma, erf and erfc, and closed forms for small shape parameters. Tolerances are
 * mostly relative where results span many magnitudes and absolute where they stay near 1. The last
 * test calls logGamma from several threads at once and compares their sums.
 */
#include "report/chi2.h"
#include "report/gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

TEST(Gamma, TablesOnIntegersAndHalfIntegers) {
  // (k-1)! and Gamma(k + 1/2) = (2k)! sqrt(pi) / (4^k k!), both as running
  // products in long double
  long double fact = 1, half = sqrtl(3.14159265358979323846264338327950288L);
  for (int k = 1; k <= 170; k++) {
    // At step k, fact is (k-1)! and half is Gamma(k - 1/2). For k = 3 that is 1 * 2 = 2 and
    // sqrt(pi) * 0.5 * 1.5. The first step keeps the start values 0! and Gamma(1/2).
    if (k > 1) fact *= (k - 1);
    if (k > 1) half *= (k - 1.5L);
    SCOPED_TRACE(k);
    // The added 1 keeps the tolerance above zero at k = 1 and 2, where the logarithm is 0.
    EXPECT_NEAR(logGamma(k), (double)logl(fact), 1e-15 * (1 + logl(fact)));
    EXPECT_NEAR(Gamma(k) / (double)fact, 1, 1e-13);
    double x = k - 0.5;
    EXPECT_NEAR(logGamma(x), (double)logl(half), 1e-15 * (1 + fabsl(logl(half))));
    EXPECT_NEAR(Gamma(x) / (double)half, 1, 1e-13);
  }
  EXPECT_EQ(logGamma(1), 0);
  EXPECT_EQ(logGamma(2), 0);
  EXPECT_EQ(logGamma(0.5), 0.5723649429247001);
  EXPECT_EQ(Gamma(0.5), 1.772453850905516);
  // the last half-integer below 171 is a table entry as well
  EXPECT_NEAR(logGamma(170.5), std::lgamma(170.5), 1e-12 * std::lgamma(170.5));
  EXPECT_GT(Gamma(170.5), 1e305);
}

TEST(Gamma, LanczosElsewhere) {
  for (double x : { 1e-300, 1e-17, 0.1, 0.3, 1.25, 2.75, 9.9, 33.3, 170.9,
                    171.0, 171.5, 200.0, 1e4, 1e6 }) {
    SCOPED_TRACE(x);
    double want = std::lgamma(x);
    EXPECT_NEAR(logGamma(x), want, 1e-13 * (1 + std::fabs(want)));
  }
  EXPECT_NEAR(Gamma(4.5) , 11.631728396567448, 1e-12);
  EXPECT_NEAR(Gamma(0.25), 3.625609908221908, 1e-12);
  // 199! is far above the largest double, about 1.8e308, so the result must be infinity.
  EXPECT_EQ(Gamma(200), INFINITY);
}

TEST(Gamma, IncompleteFunctionsAgainstClosedForms) {
  // a = 1: gamma(1, x) = 1 - exp(-x); a = 1/2: P = erf(sqrt(x));
  // a = 3: Q = exp(-x) (1 + x + x^2/2).  Both branches (series below a + 1,
  // continued fraction above) are covered by the range of x.
  for (double x : { 1e-8, 0.01, 0.4, 1.0, 1.4, 2.9, 3.1, 7.5, 20.0, 60.0 }) {
    SCOPED_TRACE(x);
    // the raw series and fraction, each where it converges
    if (x < 2) EXPECT_NEAR(lowerGamma(1, x), -std::expm1(-x), 1e-14);
    else       EXPECT_NEAR(upperGamma(1, x), std::exp(-x), 1e-14);
    EXPECT_NEAR(GammaP(0.5, x), std::erf(std::sqrt(x)), 1e-14);
    EXPECT_NEAR(GammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-14);
    double q3 = std::exp(-x) * (1 + x + x * x / 2);
    EXPECT_NEAR(GammaQ(3, x), q3, 1e-14);
    EXPECT_NEAR(GammaP(3, x), 1 - q3, 1e-14);
    // The raw functions are not divided by Gamma(3) = 2, so the lower one equals 2 P and the two
    // add up to 2.
    EXPECT_NEAR((x < 4) ? lowerGamma(3, x) : 2 - upperGamma(3, x),
                2 * (1 - q3), 1e-13);
  }
  EXPECT_EQ(GammaP(2.5, 0), 0);
  EXPECT_EQ(GammaQ(2.5, 0), 1);
  EXPECT_EQ(GammaP(2.5, -1), 0);
}

TEST(Gamma, Densities) {
  EXPECT_EQ(Gammapdf(-1, 2, 3), 0);
  EXPECT_EQ(Gammapdf(0, 1, 4), 0.25);
  EXPECT_EQ(Gammapdf(0, 2, 4), 0);
  EXPECT_NEAR(Gammapdf(2, 1, 4), std::exp(-0.5) / 4, 1e-16);
  // The arguments are x, shape and scale: 2^2 exp(-2/0.5) / (Gamma(3) * 0.5^3) = 4 exp(-4) / 0.25
  // = 16 exp(-4).
  EXPECT_NEAR(Gammapdf(2, 3, 0.5), 16 * std::exp(-4.0), 1e-15);
  EXPECT_EQ(chi2pdf(0, 3), 0);
  EXPECT_NEAR(chi2pdf(3, 2), std::exp(-1.5) / 2, 1e-16);
  EXPECT_NEAR(chi2pdf(2, 1), std::exp(-1.0) / std::sqrt(2 * M_PI * 2), 1e-15);
  EXPECT_NEAR(chi2pdf(5, 4), 5 * std::exp(-2.5) / 4, 1e-15);
}

TEST(Chi2, QuantilesAndTails) {
  struct { double x, d, q; } qs[] = {
    { 3.841458820694124, 1, 0.05 }, { 6.634896601021214, 1, 0.01 },
    { 10.827566170662733, 1, 0.001 }, { 5.991464547107979, 2, 0.05 },
    { 7.814727903251178, 3, 0.05 }, { 18.307038053275146, 10, 0.05 },
  };
  for (auto &c : qs) {
    EXPECT_NEAR(chi2cdfQ(c.x, c.d), c.q, 1e-12 * (1 + c.q));
    EXPECT_NEAR(chi2cdfP(c.x, c.d), 1 - c.q, 1e-12);
  }
  for (double x : { 0.001, 0.5, 2.0, 9.0, 40.0, 150.0 }) {
    // The tolerance shrinks with the tail, so a Q computed as 1 - P would fail at x = 150, where
    // the difference rounds to 0.
    EXPECT_NEAR(chi2cdfQ(x, 1), std::erfc(std::sqrt(x / 2)),
                1e-13 * std::erfc(std::sqrt(x / 2)) + 1e-300);
    EXPECT_NEAR(chi2cdfQ(x, 2), std::exp(-x / 2), 1e-13 * std::exp(-x / 2));
  }
  EXPECT_EQ(chi2cdfQ(0, 1), 1);
  EXPECT_EQ(chi2cdfP(0, 1), 0);
}

TEST(Gamma, ConcurrentCallsSeeCompleteTables) {
  std::vector<std::thread> ts;
  std::vector<double> got(8);
  for (int t = 0; t < 8; t++)
    ts.emplace_back([&got, t] {
      double s = 0;
      for (int k = 1; k < 171; k++) s += logGamma(k) + logGamma(k - 0.5);
      // Each thread writes only its own element, so got needs no lock. All add the same terms in
      // the same order, which is why the sums can be compared exactly.
      got[t] = s;
    });
  for (auto &t : ts) t.join();
  for (double s : got) EXPECT_EQ(s, got[0]);
}

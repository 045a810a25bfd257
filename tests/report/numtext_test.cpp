/* The reporter's number texts against printf's "%.*g" for every precision
   a line format can give (0 to 32, larger ones clamped): random bit
   patterns over the whole range, the ratios rules and sets print
   (confidence, lift, relative support), values next to rounding halves
   and exact ties, powers of ten and their neighbours, and the extremes. */
#include "report/numtext.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tarvo::report::num_text;
using tarvo::report::NUM_TEXT;

/* values per precision: the precisions with own digits (up to 17) get
   the most */
#if defined(__SANITIZE_ADDRESS__)
constexpr int VALUES = 25000, FEW = 1000;
#else
constexpr int VALUES = 100000, FEW = 5000;
#endif

std::string ours(int prec, double x)
{
  char t[NUM_TEXT + 1];
  memset(t, 'X', sizeof t);
  int n = num_text(t, prec, x);
  EXPECT_LE(n, NUM_TEXT);
  return std::string(t, (size_t)n);
}

std::string printf_g(int prec, double x)
{
  char t[128];
  int p = prec < 1 ? 1 : prec > 32 ? 32 : prec;
  snprintf(t, sizeof t, "%.*g", p, x);
  return t;
}

/* The kinds of values, drawn in turn. */
double draw(std::mt19937_64 &rng, int prec, int i)
{
  std::uniform_int_distribution<int> n(1, 100000), j(-30, 30);
  switch (i % 6) {
    case 0: {                           /* any finite normal double */
      double x;
      do { uint64_t b = rng(); memcpy(&x, &b, sizeof x); }
      while (!isfinite(x) || fabs(x) < DBL_MIN);
      return x;
    }
    case 1: {                           /* 100 * confidence */
      int b = n(rng), s = (int)(rng() % (uint64_t)b) + 1;
      return 100.0 * s / b;
    }
    case 2: {                           /* lift and relative support */
      double N = n(rng), s = n(rng) % 5000 + 1, b = s + n(rng) % 5000,
             h = s + n(rng) % 5000;
      return (i % 12 == 2) ? s * N / (b * h) : s / (N * 10);
    }
    case 3: {                           /* next to a half of the last digit */
      int p = prec < 1 ? 1 : prec > 17 ? 17 : prec;
      double d = (double)(rng() % 1000000000000000000ull) / 1e18 * 9 + 1;
      double half = (floor(d * pow(10, p - 1)) + 0.5) / pow(10, p - 1);
      double x = half * pow(10.0, j(rng));
      int steps = (int)(rng() % 5) - 2;
      for (; steps > 0; steps--) x = nextafter(x, INFINITY);
      for (; steps < 0; steps++) x = nextafter(x, 0);
      return x;
    }
    case 4:                             /* exact ties: binary fractions */
      return (double)(int64_t)(rng() % 100000000) / (double)(1 << (rng() % 20));
    default: {                          /* powers of ten and neighbours */
      double x = pow(10.0, (double)(int)(rng() % 80) - 40);
      int steps = (int)(rng() % 3) - 1;
      return steps > 0 ? nextafter(x, INFINITY) : steps < 0 ? nextafter(x, 0) : x;
    }
  }
}

TEST(NumText, AgreesWithPrintfForEveryPrecision)
{
  std::mt19937_64 rng(20261221);
  for (int prec = 0; prec <= 34; prec++) {
    for (int i = 0; i < (prec <= 17 ? VALUES : FEW); i++) {
      double x = draw(rng, prec, i);
      if (i % 2) x = -x;
      std::string got = ours(prec, x), want = printf_g(prec, x);
      if (got != want) {
        char t[64]; snprintf(t, sizeof t, "%.17g", x);
        FAIL() << "precision " << prec << " value " << t << ": " << got << " instead of " << want;
      }
    }
  }
}

TEST(NumText, ExtremesAndSpecialValues)
{
  /* printf agrees for these */
  const double same[] = { DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 1e308, 1e-307,
                          9.5, 0.95, 99.5, 999999.5, 9999995, 0.00001, 0.0001,
                          0.00009999995, 1e16, 1e17, 123456789012345678.0,
                          0.5, 1.5, 2.5, 1e21, 1e22, 1e23, 4.35, 100, 1 };
  for (int prec : { 0, 1, 2, 3, 6, 10, 15, 16, 17, 18, 32, 40 })
    for (double x : same) EXPECT_EQ(ours(prec, x), printf_g(prec, x)) << prec << " " << x;
  /* the reporter's own choices: no sign for NaN and zero, "0" below the
     smallest normal double */
  struct Case { double x; const char *text; };
  const Case own[] = { { NAN, "nan" }, { -NAN, "nan" }, { INFINITY, "inf" },
                       { -INFINITY, "-inf" }, { 0.0, "0" }, { -0.0, "0" },
                       { 4e-320, "0" }, { -DBL_MIN / 2, "-0" } };
  for (const Case &c : own) EXPECT_EQ(ours(6, c.x), c.text) << c.x;
}

TEST(NumText, IntegerDigits)
{
  const uint64_t values[] = { 0, 1, 9, 10, 99, 100, 12345, 4294967296ull,
                              9999999999999999999ull, UINT64_MAX };
  for (uint64_t v : values) {
    char t[32], want[32];
    int n = tarvo::report::int_digits(t, v);
    snprintf(want, sizeof want, "%llu", (unsigned long long)v);
    EXPECT_EQ(std::string(t, (size_t)n), want);
  }
}

}  // namespace

/*
 * Tests the rule evaluation measures against values obtained independently of them. A table of
 * hand-worked cases covers ordinary values and degenerate supports. Fisher's exact tests are then
 * summed again by brute force, with integer weights for small tables and with log factorials for
 * large ones. The last two tests check the lookup from letter to measure, the directions and the
 * printed list. No state is shared, so the tests can run in any order.
 */
#include "report/ruleval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

const double INF = INFINITY;

// id selects the measure; s is the support of body and head together, b that of the body, h that
// of the head and n the total, in the order the measures take them.
struct Case { int id, s, b, h, n; double want; };

// Expected values worked out by hand from the definitions of the measures
// (p-values through erfc, which is the chi^2 upper tail for one degree of
// freedom: Q(x, 1) = erfc(sqrt(x / 2))).
double q1(double x) { return std::erfc(std::sqrt(x / 2)); }

// In bits: the RE_INFOPVAL row multiplies by ln 2 to get back to nats before it forms the chi^2
// statistic.
const double I3 = 0.12451124978365322;   // information of (3, 4, 5, 10)
// In the first block s n - b h = 30 - 20 = 10. The chi^2 measure is divided by n: 10^2 / (4 * 6 *
// 5 * 5) = 1/6, so its p-value is taken at 10/6. Yates takes n/2 = 5 off the difference first,
// which gives 5^2 / 600 = 1/24.
const Case cases[] = {
  // the body-and-head count above independence: s = 3, b = 4, h = 5, n = 10
  { RE_NONE,      3, 4, 5, 10, 0 },
  { RE_SUPP,      3, 4, 5, 10, 3 },
  { RE_CONF,      3, 4, 5, 10, 0.75 },
  { RE_CONFDIFF,  3, 4, 5, 10, 0.25 },
  { RE_LIFT,      3, 4, 5, 10, 1.5 },
  { RE_LIFTDIFF,  3, 4, 5, 10, 0.5 },
  { RE_LIFTQUOT,  3, 4, 5, 10, 1.0 / 3 },
  { RE_CVCT,      3, 4, 5, 10, 2 },
  { RE_CVCTDIFF,  3, 4, 5, 10, 1 },
  { RE_CVCTQUOT,  3, 4, 5, 10, 0.5 },
  { RE_IMBAL,     3, 4, 5, 10, 1.0 / 6 },
  { RE_KULC,      3, 4, 5, 10, 0.675 },
  { RE_KULCDIFF,  3, 4, 5, 10, 0.35 },
  { RE_CPROB,     3, 4, 5, 10, 2.25 },
  { RE_IMPORT,    3, 4, 5, 10, 1.1699250014423124 },
  { RE_CERT,      3, 4, 5, 10, 0.5 },
  { RE_CHI2,      3, 4, 5, 10, 1.0 / 6 },
  { RE_CHI2PVAL,  3, 4, 5, 10, q1(10.0 / 6) },
  { RE_YATES,     3, 4, 5, 10, 1.0 / 24 },
  { RE_YATESPVAL, 3, 4, 5, 10, q1(10.0 / 24) },
  { RE_INFO,      3, 4, 5, 10, I3 },
  { RE_INFOPVAL,  3, 4, 5, 10, q1(2 * std::log(2.0) * 10 * I3) },
  { RE_FETPROB,   3, 4, 5, 10, 11.0 / 21 },
  { RE_FETCHI2,   3, 4, 5, 10, 11.0 / 21 },
  { RE_FETINFO,   3, 4, 5, 10, 11.0 / 21 },
  { RE_FETSUPP,   3, 4, 5, 10, 11.0 / 42 },
  // below independence: s = 0 (expected 2)
  { RE_LIFTQUOT,  0, 4, 5, 10, 1 },
  { RE_CVCT,      0, 4, 5, 10, 0.5 },
  { RE_CVCTQUOT,  0, 4, 5, 10, 0.5 },
  { RE_IMBAL,     0, 4, 5, 10, 1.0 / 9 },
  { RE_KULCDIFF,  0, 4, 5, 10, 1 },
  { RE_CERT,      0, 4, 5, 10, -1 },
  { RE_CHI2,      0, 4, 5, 10, 2.0 / 3 },
  { RE_YATES,     0, 4, 5, 10, 0.375 },
  { RE_YATESPVAL, 0, 4, 5, 10, q1(3.75) },
  { RE_FETPROB,   0, 4, 5, 10, 1.0 / 21 },
  { RE_FETCHI2,   0, 4, 5, 10, 1.0 / 21 },
  { RE_FETSUPP,   0, 4, 5, 10, 1 },
  // exactly independent: s = 2 = E; every table is at least as far away
  { RE_LIFT,      2, 4, 5, 10, 1 },
  { RE_CHI2,      2, 4, 5, 10, 0 },
  { RE_CHI2PVAL,  2, 4, 5, 10, 1 },
  { RE_YATES,     2, 4, 5, 10, 1.0 / 24 },// corrected difference not clamped
  { RE_INFO,      2, 4, 5, 10, 0 },
  { RE_FETCHI2,   2, 4, 5, 10, 1 },
  { RE_FETINFO,   2, 4, 5, 10, 1 },
  { RE_FETPROB,   2, 4, 5, 10, 1 },
  // guards
  { RE_CONF,      0, 0, 5, 10, 0 },
  { RE_CONFDIFF,  1, 2, 5, 0, 0 },
  { RE_LIFT,      1, 2, 0, 10, 0 },
  { RE_LIFTQUOT,  1, 0, 3, 10, 0 },
  { RE_CVCT,      4, 4, 5, 10, 0 },
  { RE_CVCTDIFF,  4, 4, 5, 10, INF },
  { RE_CVCTQUOT,  4, 4, 5, 10, INF },
  { RE_CVCTDIFF,  4, 4, 5, 0, 0 },
  { RE_IMBAL,     2, 1, 1, 10, INF },
  { RE_KULC,      0, 0, 5, 10, INF },
  { RE_KULCDIFF,  0, 4, 0, 10, INF },
  { RE_CPROB,     5, 6, 5, 10, INF },
  { RE_CPROB,     3, 10, 5, 10, 0 },      // body in every transaction
  { RE_CPROB,     0, 4, 5, 10, 0 },
  { RE_IMPORT,    5, 6, 5, 10, INF },
  { RE_IMPORT,    1, 8, 5, 10, -4 },      // R = 2/32
  { RE_CERT,      1, 0, 5, 10, 0 },
  { RE_CHI2,      3, 4, 10, 10, 0 },
  { RE_YATES,     0, 0, 5, 10, 0 },
  { RE_INFO,      3, 10, 5, 10, 0 },
  { RE_CHI2PVAL,  3, 4, 10, 10, 1 },
  { RE_FETPROB,   3, 4, 10, 10, 1 },
  { RE_FETCHI2,   0, 0, 5, 10, 1 },
  { RE_FETINFO,   3, 10, 5, 10, 1 },
  { RE_FETSUPP,   5, 4, 5, 10, 0 },       // above the largest possible cell
  { RE_FETSUPP,   2, 7, 5, 10, 1 },       // at the smallest possible cell
};

}  // namespace

TEST(Ruleval, MeasureValues) {
  for (const Case &c : cases) {
    double v = re_function(c.id)(c.s, c.b, c.h, c.n);
    SCOPED_TRACE(testing::Message() << "measure " << c.id << " (" << c.s
                 << ", " << c.b << ", " << c.h << ", " << c.n << ")");
    // An infinite value needs plain equality: EXPECT_NEAR would form inf - inf, which is NaN and
    // fails. Finite values get a tolerance that grows with their size but stays above zero when 0
    // is wanted.
    if (std::isinf(c.want)) EXPECT_EQ(v, c.want);
    else EXPECT_NEAR(v, c.want, 1e-14 * (1 + std::fabs(c.want)));
  }
}

namespace {

// Fisher's exact tests with exact integer arithmetic: the tables of margins
// b, h, n are weighted by binom(b, k) binom(n - b, h - k), and the tests
// differ only in which tables count as at least as extreme as the observed.
uint64_t binom(int n, int k) {
  if (k < 0 || k > n) return 0;
  uint64_t r = 1;
  // Multiplying first keeps the division exact, since after step i r is binom(n - k + i, i):
  // binom(4, 2) goes 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
  for (int i = 1; i <= k; i++) r = r * (n - k + i) / i;
  return r;
}

long double info(int s, int b, int h, int n) {   // in nats, long double
  // Cells in the order both, body only, head only, neither; m below must list its margin products
  // in the same order.
  long double c[4] = { (long double)s, (long double)b - s, (long double)h - s,
                       (long double)n - h - b + s };
  long double m[4] = { (long double)h * b, (long double)(n - h) * b,
                       (long double)(n - b) * h, (long double)(n - b) * (n - h) };
  long double sum = 0;
  // An empty cell adds nothing, the limit of x ln x at 0; computed directly it would be 0 * -inf,
  // a NaN.
  for (int i = 0; i < 4; i++) if (c[i] > 0) sum += c[i] * logl(c[i] * n / m[i]);
  return sum / n;
}

// Sums the weights of the tables that extreme accepts. For b = 4, h = 5, n = 10 the tables k =
// 0..4 weigh 6, 60, 120, 60, 6 out of 252; with s = 3, "at most as probable" gives 132/252 = 11/21
// and "k >= s" gives 66/252 = 11/42.
template <class Extreme>
double fisher(int s, int b, int h, int n, Extreme extreme) {
  uint64_t hit = 0;
  // Cell counts possible with these margins: b = 7, h = 5, n = 10 allows 2 to 5, because only 3
  // transactions lie outside the body.
  int lo = std::max(0, b + h - n), hi = std::min(b, h);
  for (int k = lo; k <= hi; k++)
    if (extreme(k)) hit += binom(b, k) * binom(n - b, h - k);
  // The weights of all tables sum to binom(n, h), so nothing is rounded before this division.
  return (double)((long double)hit / binom(n, h));
}

}  // namespace

TEST(Ruleval, FisherTestsAgreeWithExactSumsOnAllSmallTables) {
  for (int n = 2; n <= 24; n++)
    for (int b = 1; b < n; b++)
      for (int h = 1; h < n; h++)
        for (int s = std::max(0, b + h - n); s <= std::min(b, h); s++) {
          SCOPED_TRACE(testing::Message() << "(" << s << ", " << b << ", "
                       << h << ", " << n << ")");
          auto w = [&](int k) { return binom(b, k) * binom(n - b, h - k); };
          // Distance from independence scaled by n^2. With fixed margins chi^2 grows with |d|, so
          // comparing these integers orders the tables without rounding.
          long long d = (long long)s * n - (long long)b * h;
          long double is = info(s, b, h, n);
          double prob = fisher(s, b, h, n, [&](int k) { return w(k) <= w(s); });
          double chi2 = fisher(s, b, h, n, [&](int k) {
            return std::llabs((long long)k * n - (long long)b * h) >= std::llabs(d); });
          double inf = fisher(s, b, h, n, [&](int k) {
            // Mirrored tables have equal information but add their terms in another order, as k =
            // 1 and k = 3 do for b = 4, h = 5, n = 10. The slack keeps such ties in the sum.
            return info(k, b, h, n) >= is - 1e-12L; });
          double supp = fisher(s, b, h, n, [&](int k) { return k >= s; });
          ASSERT_NEAR(re_fetprob(s, b, h, n), prob, 1e-13);
          ASSERT_NEAR(re_fetchi2(s, b, h, n), chi2, 1e-13);
          ASSERT_NEAR(re_fetinfo(s, b, h, n), inf,  1e-13);
          ASSERT_NEAR(re_fetsupp(s, b, h, n), supp, 1e-13);
        }
}

// Tables with margins beyond the factorial tables (ln k! from the Lanczos
// approximation): the hypergeometric probabilities from lgammal in long
// double.
TEST(Ruleval, FisherTestsOnLargeTables) {
  // The first three rows lie above, below and exactly at the expected count, 150 * 120 / 400 = 45.
  struct { int s, b, h, n; } ts[] = {
    { 50, 150, 120, 400 }, { 30, 150, 120, 400 }, { 45, 150, 120, 400 },
    { 2, 300, 5, 1000 }, { 900, 1000, 1500, 2000 }, { 0, 1, 1, 5000 },
  };
  for (auto &c : ts) {
    SCOPED_TRACE(testing::Message() << "(" << c.s << ", " << c.b << ", "
                 << c.h << ", " << c.n << ")");
    auto lf = [](int k) { return lgammal((long double)k + 1); };
    // Logarithm of binom(b, k) binom(n - b, h - k) / binom(n, h), written out in factorials; the
    // binomials themselves would be huge here.
    auto lp = [&](int k) {
      return lf(c.b) + lf(c.n - c.b) + lf(c.h) + lf(c.n - c.h) - lf(c.n)
           - lf(k) - lf(c.b - k) - lf(c.h - k) - lf(c.n - c.b - c.h + k);
    };
    int lo = std::max(0, c.b + c.h - c.n), hi = std::min(c.b, c.h);
    long long d = std::llabs((long long)c.s * c.n - (long long)c.b * c.h);
    long double prob = 0, chi2 = 0, inf = 0, supp = 0;
    for (int k = lo; k <= hi; k++) {
      long double p = expl(lp(k));
      // Compared as logarithms with some slack, so that tables as probable as the observed one are
      // not lost to rounding.
      if (lp(k) <= lp(c.s) + 1e-9L) prob += p;
      if (std::llabs((long long)k * c.n - (long long)c.b * c.h) >= d) chi2 += p;
      if (info(k, c.b, c.h, c.n) >= info(c.s, c.b, c.h, c.n) - 1e-12L) inf += p;
      if (k >= c.s) supp += p;
    }
    // The tolerance is relative because a tail can be tiny, as for s = 900 where 750 is expected;
    // an absolute one would accept 0 there.
    EXPECT_NEAR(re_fetprob(c.s, c.b, c.h, c.n), (double)prob, 1e-9 * prob);
    EXPECT_NEAR(re_fetchi2(c.s, c.b, c.h, c.n), (double)chi2, 1e-9 * chi2);
    EXPECT_NEAR(re_fetinfo(c.s, c.b, c.h, c.n), (double)inf,  1e-9 * inf);
    EXPECT_NEAR(re_fetsupp(c.s, c.b, c.h, c.n), (double)supp, 1e-9 * supp);
  }
}

TEST(Ruleval, TableLettersAndDirections) {
  bool seen[26] = {};
  for (int id = 0; id < RE_FNCNT; id++) {
    int c = reinfo[id].letter;
    // Must stop the test on failure, since the letter indexes seen right below.
    ASSERT_TRUE(c >= 'a' && c <= 'z');
    EXPECT_FALSE(seen[c - 'a']) << (char)c;
    seen[c - 'a'] = true;
    EXPECT_EQ(re_getid(c), id) << (char)c;   // remap inverts the letters
    EXPECT_EQ(re_dir(id), reinfo[id].dir);
  }
  // '`' and '{' are the neighbours of 'a' and 'z', and '\xc8' is negative where char is signed.
  for (int c : { 'A', 'Z', '1', '`', '{', ' ', '\0', '\xc8' }) EXPECT_EQ(re_getid(c), -1);
  EXPECT_EQ(re_getid('x'), 0);
  EXPECT_EQ(re_getid('s'), 25);
  // the p-values and exact tests are the measures where smaller is better
  for (int id : { 17, 19, 21, 22, 23, 24, 25 }) EXPECT_EQ(re_dir(id), -1);
  EXPECT_EQ(re_dir(0), 0);
  EXPECT_EQ(re_function(RE_LIFT), &re_lift);
}

TEST(Ruleval, HelpPrintsOneLinePerMeasure) {
  testing::internal::CaptureStdout();
  re_help();
  std::string out = testing::internal::GetCapturedStdout();
  std::string none = "  x   no measure";
  // Six characters of indent and letter, then a description padded to 48; the entry without a
  // direction ends in blanks.
  none.resize(6 + 48, ' ');
  EXPECT_EQ(out.substr(0, none.size() + 1), none + "\n");
  EXPECT_NE(out.find("  c   rule confidence" + std::string(48 - 15, ' ') + "(+)\n"),
            std::string::npos);
  EXPECT_NE(out.find("  s   Fisher's exact test (support)" + std::string(48 - 29, ' ')
                     + "(-)\n"), std::string::npos);
  // One newline per measure also rules out a heading or a trailing blank line.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), RE_FNCNT);
}

/* numtext.cpp: the texts of numbers in the reporter's line formats.

   A finite x > 0 is m * 2^q with a 53-bit integer m.  For p significant
   digits and the decimal exponent e of x, the digits are x * 10^k rounded,
   k = p - 1 - e.  Both are exact in 128-bit integers while 10^|k| fits in
   64 bits: for k >= 0, m * 10^k shifted right by -q (the bits shifted out
   decide the rounding); for k < 0, m * 2^q divided by 10^-k (the remainder
   decides).  A tie rounds to even, as printf does.  e is first estimated
   from the binary exponent and corrected when the integer part has too
   few or too many digits. */
#include "report/numtext.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace tarvo::report {

namespace {

constexpr int MAX_PREC  = 32;           /* largest precision of a format */
constexpr int FAST_PREC = 17;           /* own digits up to this precision */
constexpr int MAX_POW   = 19;           /* largest power of ten in 64 bits */

constexpr uint64_t POW10[MAX_POW + 1] = {
  1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
  100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
  1000000000000ull, 10000000000000ull, 100000000000000ull,
  1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
  1000000000000000000ull, 10000000000000000000ull };

/* "00" "01" ... "99" */
struct Pairs {
  char t[200];
  constexpr Pairs() : t() {
    for (int i = 0; i < 100; i++) { t[2 * i] = (char)('0' + i / 10); t[2 * i + 1] = (char)('0' + i % 10); }
  }
};
constexpr Pairs PAIRS;

/* Write u as exactly n digits (with leading zeros). */
inline void put_digits(char *d, uint64_t u, int n)
{
  while (n >= 2 && u > UINT32_MAX) {
    unsigned r = (unsigned)(u % 100);
    u /= 100; n -= 2;
    memcpy(d + n, PAIRS.t + 2 * r, 2);
  }
  uint32_t v = (uint32_t)u;             /* the rest in 32 bits: cheaper */
  while (n >= 2) {
    uint32_t r = v % 100;
    v /= 100; n -= 2;
    memcpy(d + n, PAIRS.t + 2 * r, 2);
  }
  if (n) d[0] = (char)('0' + v);
}

/* Write u < 10^8 as exactly 8 digits, without a loop. */
inline void put_8(char *d, uint32_t u)
{
  uint32_t hi = u / 10000, lo = u % 10000;
  memcpy(d,     PAIRS.t + 2 * (hi / 100), 2);
  memcpy(d + 2, PAIRS.t + 2 * (hi % 100), 2);
  memcpy(d + 4, PAIRS.t + 2 * (lo / 100), 2);
  memcpy(d + 6, PAIRS.t + 2 * (lo % 100), 2);
}

inline int digit_count(uint64_t u)
{
  int n = 1;
  while (n <= MAX_POW && u >= POW10[n]) n++;
  return n;
}

/* 10^n as doubles for n = POWD_MIN .. POWD_MAX: the range of decimal
   exponents the exact digits cover (|p - 1 - e| <= MAX_POW) */
constexpr int POWD_MIN = -20, POWD_MAX = 37;
constexpr double POWD[POWD_MAX - POWD_MIN + 1] = {
  1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
  1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1,
  1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
  1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26,
  1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37 };

typedef unsigned __int128 u128;

/* The p (<= FAST_PREC) significant digits of x (normal, finite, > 0),
   correctly rounded, as an integer, and the decimal exponent after
   rounding: true, or false when the scale is out of range. */
bool sig_digits(double x, int p, uint64_t *dig, int *exp)
{
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
  int q = (int)((bits >> 52) & 0x7ff) - 1075;
  /* floor(log10(2^(q+52))) is the exponent of x or one less; the powers
     of ten as doubles decide (off by one only for x next to a power of
     ten, which the loop below corrects) */
  int e = ((q + 52) * 78913) >> 18;
  if (e < POWD_MIN || e >= POWD_MAX) return false;
  if (x >= POWD[e + 1 - POWD_MIN]) e++;
  /* The short way for up to 15 digits: y = x * 10^k in doubles (10^k is
     exact up to 10^22) is within half an ulp of the exact product, so it
     rounds the same unless its fraction lies that close to one half (or
     the digits came out one too few: e was one too high). */
  int k0 = p - 1 - e;
  if (p <= 15 && k0 >= 0 && k0 <= 22) {
    double y = x * POWD[k0 - POWD_MIN];
    uint64_t n = (uint64_t)y;
    double f = y - (double)n;           /* exact: y < 2^53 */
    if (n >= POW10[p - 1] && n < POW10[p] && fabs(f - 0.5) > y * 0x1p-50) {
      n += (f > 0.5);
      if (n == POW10[p]) { n = POW10[p - 1]; e++; }
      *dig = n; *exp = e;
      return true;
    }
  }
  for (int tries = 0; tries < 3; tries++) {
    int k = p - 1 - e;
    u128 I;
    bool up = false;
    if (k >= 0) {
      if (k > MAX_POW) return false;
      u128 P = (u128)m * POW10[k];      /* < 2^117 */
      if (q >= 0) {
        if (q > 10) return false;       /* only with e far off */
        I = P << q;
      }
      else {
        int s = -q;
        if (s >= 127) return false;
        I = P >> s;
        u128 R = P & (((u128)1 << s) - 1), half = (u128)1 << (s - 1);
        up = R > half || (R == half && (I & 1));
      }
    }
    else {
      int j = -k;
      if (j > MAX_POW || q > 74) return false;
      u128 N = (u128)m << (q > 0 ? q : 0);
      if (q < 0 && -q > 52) return false;   /* x < 1 here: e far off */
      u128 D = (u128)POW10[j] << (q < 0 ? -q : 0);
      I = N / D;
      u128 R = N % D;
      up = R > D - R || (R == D - R && (I & 1));
    }
    if (I < POW10[p - 1]) { e--; continue; }
    if (I >= POW10[p])    { e++; continue; }
    uint64_t n = (uint64_t)I + (up ? 1 : 0);
    if (n == POW10[p]) { n = POW10[p - 1]; e++; }
    *dig = n; *exp = e;
    return true;
  }
  return false;
}

}  // namespace

int int_digits(char *dst, uint64_t u)
{
  int n = digit_count(u);
  put_digits(dst, u, n);
  return n;
}

int num_text(char *dst, int prec, double x)
{
  if (isnan(x)) { memcpy(dst, "nan", 3); return 3; }
  int n = 0;
  if (x < 0) { dst[n++] = '-'; x = -x; }
  if (x > DBL_MAX) { memcpy(dst + n, "inf", 3); return n + 3; }
  if (x < DBL_MIN) { dst[n++] = '0'; return n; }
  if (prec > MAX_PREC) prec = MAX_PREC;
  int p = (prec < 1) ? 1 : prec;
  uint64_t v; int e;
  if (x < (double)POW10[p < FAST_PREC ? p : FAST_PREC]) {
    uint64_t u = (uint64_t)x;           /* an integer (confidence 100, */
    if ((double)u == x) return n + int_digits(dst + n, u);   /* lift 1) */
  }
  if (p > FAST_PREC || !sig_digits(x, p, &v, &e))
    return n + snprintf(dst + n, (size_t)(NUM_TEXT - n), "%.*g", p, x);
  int z = p;                            /* digits without trailing zeros */
  if (v % 10 == 0)
    while (z > 1 && v % 10 == 0) { v /= 10; z--; }
  /* the z digits at g, followed by at least 16 readable bytes: below
     10^16 (every precision but 17) in groups of 8 without a loop */
  char t[48];
  const char *g = t;
  if (v < 100000000) { put_8(t, (uint32_t)v); g = t + 8 - z; }
  else if (v < 10000000000000000ull) {
    put_8(t, (uint32_t)(v / 100000000));
    put_8(t + 8, (uint32_t)(v % 100000000));
    g = t + 16 - z;
  }
  else put_digits(t, v, z);
  char *d = dst + n;                    /* room for NUM_TEXT - n bytes, */
  if (e < -4 || e >= p) {               /* z + 6 of them written at most */
    d[0] = g[0];                        /* exponential style: d.ddde+XX */
    if (z > 1) { d[1] = '.'; memcpy(d + 2, g + 1, 16); d += z + 1; }
    else d++;
    *d++ = 'e';
    *d++ = (e < 0) ? '-' : '+';
    int a = (e < 0) ? -e : e;
    if (a >= 100) { *d++ = (char)('0' + a / 100); a %= 100; }
    memcpy(d, PAIRS.t + 2 * a, 2);
    return (int)(d + 2 - dst);
  }
  if (z <= e + 1) {                     /* an integer: digits, zeros */
    memcpy(d, g, 16);
    if (z > 16) memcpy(d + 16, g + 16, (size_t)z - 16);
    memset(d + z, '0', (size_t)(e + 1 - z));
    return n + e + 1;
  }
  if (e >= 0) {                         /* integer part, point, fraction */
    memcpy(d, g, 16);                   /* (e + 1 < z <= 17 digits) */
    d[e + 1] = '.';
    memcpy(d + e + 2, g + e + 1, 16);
    return n + z + 1;
  }
  d[0] = '0'; d[1] = '.';               /* 0.000ddd (at most 4 zeros) */
  memcpy(d + 2, "0000", 4);
  memcpy(d + 1 - e, g, 16);
  if (z > 16) d[17 - e] = g[16];
  return n + 1 - e + z;
}

}  // namespace tarvo::report

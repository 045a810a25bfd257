/* pspformat.h: a pattern spectrum written as the command line tool writes
   it (header only, C++; used by tarvo-mpi).  The frequencies are printed
   as tarvo.cli.SpectrumCommand.number prints them, so the native and the
   Java tool give the same bytes. */
#ifndef TARVO_PSPFORMAT_H
#define TARVO_PSPFORMAT_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/patspec.h"

namespace pspformat {

/* The frequency as the Java tool prints it: an integer as such, otherwise
   rounded to 6 significant digits (half up, on the exact binary value)
   without trailing zeros, never in exponent notation. */
inline std::string number(double v)
{
  if (v == std::rint(v) && std::fabs(v) < 1e15) return std::to_string((long long)v);
  char buf[1200];                       /* every digit of the double */
  std::snprintf(buf, sizeof buf, "%.1100e", v);
  const char *p = buf;
  std::string sign;
  if (*p == '-') { sign = "-"; p++; }
  std::string digits;
  for (; *p != 'e'; p++) if (*p != '.') digits += *p;
  long exp10 = std::strtol(p + 1, nullptr, 10);   /* v = d.ddd x 10^exp10 */
  std::string d = digits.substr(0, 6);
  if (digits[6] >= '5') {               /* half up */
    int k = 5;
    while (k >= 0 && d[k] == '9') d[k--] = '0';
    if (k >= 0) d[k]++;
    else { d.pop_back(); d.insert(d.begin(), '1'); exp10++; }   /* (all nines carried) */
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  long k = (long)d.size();
  long scale = k - 1 - exp10;           /* digits after the point */
  if (scale <= 0) return sign + d + std::string((size_t)-scale, '0');
  if (scale >= k) return sign + "0." + std::string((size_t)(scale - k), '0') + d;
  return sign + d.substr(0, (size_t)(k - scale)) + "." + d.substr((size_t)(k - scale));
}

/* The spectrum's cells as "size support frequency" lines (CSV with a
   header line), frequency = count x scale; false on a write error. */
inline bool write(FILE *f, const PatternSpectrum *psp, double scale, bool csv)
{
  if (csv) std::fputs("size,support,frequency\n", f);
  for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++)
    for (int s = psp_rowmin(psp, z), e = psp_rowmax(psp, z); s <= e; s++) {
      uint64_t n = psp_getfrq(psp, z, s);
      if (n == 0) continue;
      std::fprintf(f, csv ? "%d,%d,%s\n" : "%d %d %s\n", z, s,
                   number(static_cast<double>(n) * scale).c_str());
    }
  return !std::ferror(f);
}

}  // namespace pspformat

#endif

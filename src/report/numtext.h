/* numtext.h: the texts of numbers in the reporter's line formats
   (internal, C++ only, not exported).

   num_text writes exactly what printf("%.*g", prec, x) writes, except that
   a number below the smallest normal double (in magnitude) is written as
   "0" (with its sign).  It finds the digits with exact integer arithmetic
   on the binary value (the 53-bit significand times a power of ten, as a
   128-bit integer), rounding half to even like printf; where the scale
   does not fit (precisions above 17, magnitudes far from the precision's
   range) it calls snprintf.  int_digits writes a nonnegative integer.
   Neither allocates; dst must hold NUM_TEXT characters. */
#ifndef TARVO_NUMTEXT_H
#define TARVO_NUMTEXT_H

#include <stdint.h>

namespace tarvo::report {

constexpr int NUM_TEXT = 64;            /* enough for any number text */

/* The decimal digits of u (no terminator); returns their number. */
int int_digits(char *dst, uint64_t u);

/* Text of a number like printf's "%.*g" (prec 0 counts as 1, prec above 32
   as 32); returns its length (no terminator). */
int num_text(char *dst, int prec, double x);

}  // namespace tarvo::report

#endif

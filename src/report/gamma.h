/* gamma.h: the gamma function and the incomplete gamma functions.

   logGamma and Gamma read k! and Gamma(k + 1/2) from tables for integer and
   half-integer arguments below 171 and use the Lanczos approximation
   otherwise.  The tables are filled once, on first use, under a one-time
   guard, so any thread may call these functions at any time; they never
   change afterwards.  All functions are pure apart from that filling. */
#ifndef TARVO_GAMMA_H
#define TARVO_GAMMA_H

#include "util/export.h"

TARVO_BEGIN_DECLS

TARVO_API double logGamma  (double x);            /* ln Gamma(x), x > 0 */
TARVO_API double Gamma     (double x);            /* Gamma(x), x > 0 */
TARVO_API double lowerGamma(double a, double x);  /* gamma(a,x), not regularized */
TARVO_API double upperGamma(double a, double x);  /* Gamma(a,x), not regularized */
TARVO_API double GammaP    (double a, double x);  /* P(a,x) = gamma(a,x)/Gamma(a) */
TARVO_API double GammaQ    (double a, double x);  /* Q(a,x) = 1 - P(a,x) */
/* density of the gamma distribution with shape k and scale theta */
TARVO_API double Gammapdf  (double x, double k, double theta);

TARVO_END_DECLS

#endif

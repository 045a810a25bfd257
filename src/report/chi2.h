/* chi2.h: the chi-squared distribution with d degrees of freedom, through
   the regularized incomplete gamma functions of gamma.h. */
#ifndef TARVO_CHI2_H
#define TARVO_CHI2_H

#include "util/export.h"

TARVO_BEGIN_DECLS

TARVO_API double chi2pdf (double x, double d);    /* density */
TARVO_API double chi2cdfP(double x, double d);    /* P(d/2, x/2): distribution function */
TARVO_API double chi2cdfQ(double x, double d);    /* Q(d/2, x/2): upper tail, p-value */

TARVO_END_DECLS

#endif

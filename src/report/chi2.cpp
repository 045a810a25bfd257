// chi2.cpp: the chi-squared distribution as a gamma distribution with shape
// d/2 and scale 2.
#include "report/chi2.h"

#include "report/gamma.h"

#include <cmath>

double chi2pdf(double x, double d) {
  if (x <= 0) return 0;
  if (d == 2) return std::exp(-x / 2) / 2;
  return std::exp((d / 2 - 1) * std::log(x / 2) - x / 2 - logGamma(d / 2)) / 2;
}

double chi2cdfP(double x, double d) { return GammaP(d / 2, x / 2); }
double chi2cdfQ(double x, double d) { return GammaQ(d / 2, x / 2); }

/* jfpg.h: the FP-growth parameter block, its checks and the algorithm
   table of the FP-growth entries (internal, C++ only), shared by the entries
   of jnitarvo.cpp and the multi-threaded ones of jparallel.cpp. */
#ifndef TARVO_JFPG_H
#define TARVO_JFPG_H

#include <climits>

#include "binding/frame.h"
#include "binding/jtables.h"
#include "mining/fpgrowth/fpgrowth.h"

namespace tarvo::binding {

/* FP-growth parameters of one call (fpg_create's, then fpg_mine's prune);
   filled with designated initializers, the defaults below otherwise */
struct FpgArgs {
  int target;
  double supp, smax = 100, conf = 100;
  int zmin, zmax, eval = 0, agg = 0;
  double thresh = 0;
  int algo = FPG_SIMPLE, mode = FPG_JAVA_MODE, prune = INT_MIN;
  int threads = 1;                      /* fpg_setthreads */
};

/* create, data, report, mine, delete of an FP-growth miner over FpgArgs */
extern const Algorithm FPGROWTH;

/* The checks and parameters of the fpgrowth entries: null, or the message
   of the IllegalArgumentException. */
const char *fpg_params(FpgArgs *a, int target, int zmin, int zmax, int eval,
                       int agg, int prune, int algo, int mode, double supp,
                       double conf, double thresh);

}  // namespace tarvo::binding

#endif

/* jgeneral.h: the bodies of the Java methods that take the general
   parameter list of the fpgrowth entry (target, sizes, evaluation measure,
   aggregation, pruning, variant, flags, border, item appearance, support,
   confidence, threshold): fpgrowth, eclat, apriori and their file
   companions (internal, C++ only).

   An entry gives its parameter block type, its check function (null or the
   message of the IllegalArgumentException; it fills the block) and its
   algorithm calls; the null check of the transactions comes first, the
   item appearance table is used for rules only.  The entries on several
   threads (fpgrowthThreads, eclatThreads and their file companions) give
   a thread count as well, which goes into the block's threads field after
   the checks (0 or less: one thread per processor). */
#ifndef TARVO_JGENERAL_H
#define TARVO_JGENERAL_H

#include "binding/frame.h"

namespace tarvo::binding {

int thread_count(int threads);          /* (jparallel.cpp) */

/* sets the block's thread count, for the blocks that have one */
template <class Args>
void set_threads(Args *a, int threads) {
  if constexpr (requires { a->threads; }) a->threads = thread_count(threads);
}

template <class Args>
using GeneralCheck = const char *(*)(Args *a, int target, int zmin, int zmax,
                                     int eval, int agg, int prune, int algo,
                                     int mode, double supp, double conf,
                                     double thresh);

template <class Args>
jobjectArray general_entry(JNIEnv *env, GeneralCheck<Args> check,
                           const Algorithm &calls, jobjectArray tracts,
                           jintArray wgts, int target, int zmin, int zmax,
                           jstring report, int eval, int agg, int prune,
                           int algo, int mode, jintArray border,
                           jobjectArray appear, double supp, double conf,
                           double thresh, int threads = 1) {
  if (!tracts) return null_tracts(env);
  Args a;
  const char *msg = check(&a, target, zmin, zmax, eval, agg, prune, algo,
                          mode, supp, conf, thresh);
  if (msg) return bad_argument(env, msg);
  set_threads(&a, threads);
  return run_entry(env, {tracts, wgts, target == TARGET_RULES ? appear : nullptr,
                         report, border, target}, calls, &a);
}

template <class Args>
jlong general_file_entry(JNIEnv *env, GeneralCheck<Args> check,
                         const Algorithm &calls, jobjectArray tracts,
                         jintArray wgts, int target, int zmin, int zmax,
                         int eval, int agg, int prune, int algo, int mode,
                         jintArray border, jobjectArray appear, double supp,
                         double conf, double thresh, const TextOutput &out,
                         int threads = 1) {
  if (!tracts) { null_tracts(env); return -1; }
  Args a;
  const char *msg = check(&a, target, zmin, zmax, eval, agg, prune, algo,
                          mode, supp, conf, thresh);
  if (msg) { bad_argument(env, msg); return -1; }
  set_threads(&a, threads);
  return run_file_entry(env, {tracts, wgts, target == TARGET_RULES ? appear : nullptr,
                              nullptr, border, target}, out, calls, &a);
}

}  // namespace tarvo::binding

#endif

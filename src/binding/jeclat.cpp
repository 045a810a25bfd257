/* jeclat.cpp: the native methods of tarvo.JNITARVO that mine with Eclat:
   eclat and eclatToFile (the results written to a text file), and
   eclatThreads and eclatThreadsToFile, the same with a thread count as the
   last mining parameter.  All share one check and parameter function;
   everything else is the common entry frame (frame.h).  Eclat's workers
   never touch Java: the calling thread replays their results into the
   reporter, and through it into the collector or the file. */
#include <climits>

#include "binding/frame.h"
#include "binding/jgeneral.h"
#include "binding/jtables.h"
#include "mining/eclat/eclat.h"

#include "binding/jtool.h"

using namespace tarvo::binding;

namespace {

struct EclatArgs {
  int target;
  double supp, smax, conf;
  int zmin, zmax, eval, agg;
  double thresh;
  int algo, mode, prune;
  int threads = 1;                      /* ecl_setthreads */
};

void *ecl_new(const void *p) {
  const EclatArgs &a = *static_cast<const EclatArgs *>(p);
  EclatMiner *ecl = eclat_create(a.target, a.supp, a.smax, a.conf, a.zmin, a.zmax,
                                 a.eval, a.agg, a.thresh, a.algo, a.mode);
  if (ecl) ecl_setthreads(ecl, a.threads);
  return ecl;
}
int ecl_prep(void *m, TransactionBag *bag) {
  return eclat_data(static_cast<EclatMiner *>(m), bag, 0, 2);
}
int ecl_conf(void *m, ItemSetReporter *rep) {
  return eclat_report(static_cast<EclatMiner *>(m), rep);
}
int ecl_run(void *m, const void *p) {
  return eclat_mine(static_cast<EclatMiner *>(m),
                    static_cast<const EclatArgs *>(p)->prune, 0);
}
void ecl_free(void *m) { eclat_delete(static_cast<EclatMiner *>(m), 1); }

constexpr Algorithm ECLAT = { ecl_new, ecl_prep, ecl_conf, ecl_run, ecl_free };

constexpr unsigned EXPECTED_SUPPORT = 0x80000000u;   /* measure flag */

/* The checks and parameters of the eclat entries: null, or the message of
   the IllegalArgumentException. */
const char *ecl_params(EclatArgs *a, int target, int zmin, int zmax, int eval,
                       int agg, int prune, int algo, int mode, double supp,
                       double conf, double thresh) {
  const char *msg = check_target(target, ALL_TARGETS);
  if (!msg) msg = check_conf(conf);
  if (!msg) msg = check_sizes(zmin, &zmax);
  int measure = java_measure(eval);
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg && static_cast<unsigned>(agg) >= static_cast<unsigned>(count(AGGREGATIONS)))
    msg = "invalid aggregation mode";
  if (!msg && static_cast<unsigned>(algo) >= static_cast<unsigned>(count(ECL_VARIANTS)))
    msg = "invalid Eclat algorithm variant";
  if (!msg) msg = check_supp(supp);
  if (msg) return msg;
  *a = {target, supp, 100, conf, zmin, zmax,
        measure ? static_cast<int>(measure | EXPECTED_SUPPORT) : 0, agg,
        thresh, ECL_VARIANTS[algo].variant, ecl_java_mode(mode),
        measure ? prune : INT_MIN};
  return nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_eclat(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg, jint prune,
    jint algo, jint mode, jintArray border, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh) {
  return general_entry(env, ecl_params, ECLAT, tracts, wgts, target, zmin, zmax, report,
                       eval, agg, prune, algo, mode, border, appear, supp, conf,
                       thresh);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_eclatToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint agg, jint prune, jint algo,
    jint mode, jintArray border, jobjectArray appear, jdouble supp,
    jdouble conf, jdouble thresh, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  return general_file_entry(env, ecl_params, ECLAT, tracts, wgts, target, zmin, zmax,
                            eval, agg, prune, algo, mode, border, appear, supp,
                            conf, thresh,
                            {file, names, first, title, header, sep, imp, info});
}

/* Object[] eclatThreads(int[][] tracts, int[] wgts, int target, int zmin,
   int zmax, String report, int eval, int agg, int prune, int algo, int mode,
   int[] border, Object[] appear, double supp, double conf, double thresh,
   int threads) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_eclatThreads(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg, jint prune,
    jint algo, jint mode, jintArray border, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh, jint threads) {
  return general_entry(env, ecl_params, ECLAT, tracts, wgts, target, zmin, zmax, report,
                       eval, agg, prune, algo, mode, border, appear, supp, conf,
                       thresh, threads);
}

/* long eclatThreadsToFile(int[][] tracts, int[] wgts, int target, int zmin,
   int zmax, int eval, int agg, int prune, int algo, int mode, int[] border,
   Object[] appear, double supp, double conf, double thresh, int threads,
   String file, String[] names, int first, String title, String header,
   String sep, String imp, String info) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_eclatThreadsToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint agg, jint prune, jint algo,
    jint mode, jintArray border, jobjectArray appear, jdouble supp,
    jdouble conf, jdouble thresh, jint threads, jstring file,
    jobjectArray names, jint first, jstring title, jstring header,
    jstring sep, jstring imp, jstring info) {
  return general_file_entry(env, ecl_params, ECLAT, tracts, wgts, target, zmin, zmax,
                            eval, agg, prune, algo, mode, border, appear, supp,
                            conf, thresh,
                            {file, names, first, title, header, sep, imp, info}, threads);
}

}  // extern "C"

/* The tool's request for eclat. */
const char *tarvo::binding::tool_eclat(const TrRequest &r, ToolCall *c) {
  c->algo = &ECLAT;
  c->target = r.target;
  EclatArgs *a = c->block<EclatArgs>();
  const char *msg = ecl_params(a, r.target, r.zmin, r.zmax, r.eval, r.agg, INT_MIN,
                               r.variant, r.mode, r.supp, r.conf, r.thresh);
  if (!msg) a->threads = thread_count(r.threads);
  return msg;
}

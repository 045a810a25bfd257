/* japriori.cpp: the native methods of tarvo.JNITARVO that mine with
   Apriori: apriori, apriacc (maximal sets whose items depend on each other
   by a statistical test) and their companions aprioriToFile and
   apriaccToFile (the results written to a text file).  Each checks its
   arguments in its own order and maps them onto the miner's parameters;
   everything else is the common entry frame (frame.h). */
#include <climits>

#include "binding/frame.h"
#include "binding/jgeneral.h"
#include "binding/jtables.h"
#include "mining/apriori.h"

#include "binding/jtool.h"

using namespace tarvo::binding;

namespace {

/* Apriori parameters of one call */
struct AprArgs {
  int target, zmin, zmax, eval, agg;
  double supp, conf, thresh;
  int mode, prune;
};

/* the filtering factor of the entries: shrink the transactions when the
   share of items that fell away, weighted by 1 %, times the last counting
   time exceeds the last shrinking time */
constexpr double FILTER = 0.01;

void *apr_new(const void *p) {
  const AprArgs &a = *static_cast<const AprArgs *>(p);
  return apriori_create(a.target, a.zmin, a.zmax, a.eval, a.agg, 0, a.supp,
                        100, a.conf, a.thresh, a.mode);
}
int apr_prep(void *m, TransactionBag *bag) {
  return apriori_data(static_cast<AprioriMiner *>(m), bag, 0, 2);
}
int apr_conf(void *m, ItemSetReporter *rep) {
  return apriori_report(static_cast<AprioriMiner *>(m), rep);
}
int apr_run(void *m, const void *p) {
  return apriori_mine(static_cast<AprioriMiner *>(m),
                      static_cast<const AprArgs *>(p)->prune, 0, FILTER);
}
void apr_free(void *m) { apriori_delete(static_cast<AprioriMiner *>(m), 1); }

constexpr Algorithm APRIORI = { apr_new, apr_prep, apr_conf, apr_run, apr_free };

/* The checks and parameters of the apriori entries: null, or the message
   of the IllegalArgumentException. */
const char *apr_params(AprArgs *a, int target, int zmin, int zmax, int eval,
                       int agg, int prune, int algo, int mode, double supp,
                       double conf, double thresh) {
  const char *msg = check_target(target, ALL_TARGETS);
  if (!msg) msg = check_conf(conf);
  if (!msg) msg = check_sizes(zmin, &zmax);
  int measure = java_measure(eval);
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg && static_cast<unsigned>(agg) >= static_cast<unsigned>(count(AGGREGATIONS)))
    msg = "invalid aggregation mode";
  if (!msg && static_cast<unsigned>(algo) >= static_cast<unsigned>(count(APR_VARIANTS)))
    msg = "invalid Apriori algorithm variant";
  if (msg) return msg;
  *a = {target, zmin, zmax, measure, agg, supp, conf, thresh,
        apr_java_mode(mode), measure ? prune : INT_MIN};   /* (no variant: the
                                                            miner has one) */
  return nullptr;
}

constexpr int EXPECTED_SUPPORT = IST_INVBXS;   /* measure flag (bit 31) */

/* The checks and parameters of the apriacc entries. */
const char *acc_params(AprArgs *a, int zmin, int zmax, int stat, int prune,
                       int mode, double supp, double siglvl) {
  const char *msg = check_sizes(zmin, &zmax);
  int measure = java_statistic(stat);
  if (!msg && measure < 0) msg = "invalid statistic";
  if (!msg && !(siglvl > 0)) msg = "siglvl must be > 0";
  if (msg) return msg;
  if (mode & ACC_FLAGS[0].value) measure |= EXPECTED_SUPPORT;
  *a = {TARGET_MAXIMAL, zmin, zmax, measure, IST_MAX, supp, 100, siglvl,
        APR_JAVA_MODE, prune};
  return nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_apriori(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg, jint prune,
    jint algo, jint mode, jintArray border, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh) {
  return general_entry(env, apr_params, APRIORI, tracts, wgts, target, zmin, zmax, report,
                       eval, agg, prune, algo, mode, border, appear, supp, conf,
                       thresh);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_aprioriToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint agg, jint prune, jint algo,
    jint mode, jintArray border, jobjectArray appear, jdouble supp,
    jdouble conf, jdouble thresh, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  return general_file_entry(env, apr_params, APRIORI, tracts, wgts, target, zmin, zmax,
                            eval, agg, prune, algo, mode, border, appear, supp,
                            conf, thresh,
                            {file, names, first, title, header, sep, imp, info});
}

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_apriacc(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint zmin,
    jint zmax, jstring report, jint stat, jint prune, jint mode,
    jintArray border, jdouble supp, jdouble siglvl) {
  if (!tracts) return null_tracts(env);
  AprArgs a;
  const char *msg = acc_params(&a, zmin, zmax, stat, prune, mode, supp, siglvl);
  if (msg) return bad_argument(env, msg);
  return run_entry(env, {tracts, wgts, nullptr, report, border, TARGET_MAXIMAL},
                   APRIORI, &a);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_apriaccToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint zmin,
    jint zmax, jint stat, jint prune, jint mode, jintArray border,
    jdouble supp, jdouble siglvl, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  if (!tracts) { null_tracts(env); return -1; }
  AprArgs a;
  const char *msg = acc_params(&a, zmin, zmax, stat, prune, mode, supp, siglvl);
  if (msg) { bad_argument(env, msg); return -1; }
  return run_file_entry(env, {tracts, wgts, nullptr, nullptr, border,
                              TARGET_MAXIMAL},
                        {file, names, first, title, header, sep, imp, info},
                        APRIORI, &a);
}

}  // extern "C"

/* The tool's request for apriori and apriacc. */
const char *tarvo::binding::tool_apriori(const TrRequest &r, ToolCall *c) {
  AprArgs *a = c->block<AprArgs>();
  c->algo = &APRIORI;
  if (r.entry[4] == 'a') {                      /* apriacc */
    c->target = TARGET_MAXIMAL;
    return acc_params(a, r.zmin, r.zmax, r.stat, 0, 0, r.supp, r.siglvl);
  }
  c->target = r.target;
  return apr_params(a, r.target, r.zmin, r.zmax, r.eval, r.agg, INT_MIN, r.variant, r.mode,
                    r.supp, r.conf, r.thresh);
}

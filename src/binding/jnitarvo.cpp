/* jnitarvo.cpp: the native methods of tarvo.JNITARVO that mine with
   FP-growth: tarvo, xtarvo, fpgrowth, fpgrowthToFile (the results written
   to a text file) and arules.  Each checks its arguments
   in its own order and maps them onto the miner's parameters; everything
   else is the common entry frame (frame.h). */
#include <climits>

#include "binding/frame.h"
#include "binding/jgeneral.h"
#include "binding/jfpg.h"
#include "binding/jtables.h"
#include "binding/jtool.h"
#include "mining/fpgrowth/fpgrowth.h"

using namespace tarvo::binding;

namespace {

void *fpg_new(const void *p) {
  const FpgArgs &a = *static_cast<const FpgArgs *>(p);
  FpGrowthMiner *fpg = fpg_create(a.target, a.supp, a.smax, a.conf, a.zmin,
                                  a.zmax, a.eval, a.agg, a.thresh, a.algo, a.mode);
  if (fpg) fpg_setthreads(fpg, a.threads);
  return fpg;
}
/* Every call's bag is mined once: the tree takes each transaction over and
   frees it (FPG_DISCARD), so the data and the tree are not both held. */
int fpg_prep(void *m, TransactionBag *bag) {
  return fpg_data(static_cast<FpGrowthMiner *>(m), bag, FPG_DISCARD, 2);
}
int fpg_conf(void *m, ItemSetReporter *rep) {
  return fpg_report(static_cast<FpGrowthMiner *>(m), rep);
}
int fpg_run(void *m, const void *p) {
  return fpg_mine(static_cast<FpGrowthMiner *>(m),
                  static_cast<const FpgArgs *>(p)->prune, 0);
}
void fpg_free(void *m) { fpg_delete(static_cast<FpGrowthMiner *>(m), 1); }


constexpr unsigned ITEMSETS = ITEMSET_TARGETS;

constexpr unsigned EXPECTED_SUPPORT = 0x80000000u;   /* measure flag */

/* the item set tree's measure flag: expected support counts as worst */
static_assert(EXPECTED_SUPPORT == static_cast<unsigned>(IST_INVBXS));

/* checks shared by the entries: null, or the message */
const char *check_agg(int agg) {
  return static_cast<unsigned>(agg) >= static_cast<unsigned>(count(AGGREGATIONS))
    ? "invalid aggregation mode" : nullptr;
}

jobjectArray mine_fpg(JNIEnv *env, const EntryInput &in, const FpgArgs &a) {
  return run_entry(env, in, FPGROWTH, &a);
}

}  // namespace

const Algorithm tarvo::binding::FPGROWTH = { fpg_new, fpg_prep, fpg_conf, fpg_run,
                                             fpg_free };

/* The checks and parameters of the fpgrowth entries: null, or the message
   of the IllegalArgumentException. */
const char *tarvo::binding::fpg_params(FpgArgs *a, int target, int zmin, int zmax, int eval,
                       int agg, int prune, int algo, int mode, double supp,
                       double conf, double thresh) {
  const char *msg = check_target(target, ALL_TARGETS);
  if (!msg) msg = check_conf(conf);
  if (!msg) msg = check_supp(supp);
  if (!msg) msg = check_sizes(zmin, &zmax);
  int measure = java_measure(eval);
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg) msg = check_agg(agg);
  if (!msg && static_cast<unsigned>(algo) >= static_cast<unsigned>(count(FPG_VARIANTS)))
    msg = "invalid FP-growth algorithm variant";
  if (msg) return msg;
  *a = {.target = target, .supp = supp, .conf = conf, .zmin = zmin,
        .zmax = zmax,
        .eval = measure ? static_cast<int>(measure | EXPECTED_SUPPORT) : 0,
        .agg = agg, .thresh = thresh, .algo = FPG_VARIANTS[algo].variant,
        .mode = fpg_java_mode(mode), .prune = measure ? prune : INT_MIN};
  return nullptr;
}

extern "C" {

/* Object[] tarvo(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   String report, int[] border, double supp) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_tarvo(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jintArray border, jdouble supp) {
  if (!tracts) return null_tracts(env);
  const char *msg = check_target(target, ITEMSETS);
  if (!msg) msg = check_sizes(zmin, &zmax);
  if (!msg) msg = check_supp(supp);
  if (msg) return bad_argument(env, msg);
  FpgArgs a{.target = target, .supp = supp, .zmin = zmin, .zmax = zmax};
  return mine_fpg(env, {tracts, wgts, nullptr, report, border, target}, a);
}

/* Object[] xtarvo(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   String report, int eval, int agg, int[] border, double supp, double thresh) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_xtarvo(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg,
    jintArray border, jdouble supp, jdouble thresh) {
  if (!tracts) return null_tracts(env);
  const char *msg = check_target(target, ITEMSETS);
  if (!msg) msg = check_sizes(zmin, &zmax);
  int measure = java_measure(eval);
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg) msg = check_agg(agg);
  if (!msg) msg = check_supp(supp);
  if (msg) return bad_argument(env, msg);
  FpgArgs a{.target = target, .supp = supp, .zmin = zmin, .zmax = zmax,
            .eval = measure, .agg = agg, .thresh = thresh};
  return mine_fpg(env, {tracts, wgts, nullptr, report, border, target}, a);
}

/* Object[] fpgrowth(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   String report, int eval, int agg, int prune, int algo, int mode, int[] border,
   Object[] appear, double supp, double conf, double thresh) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_fpgrowth(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg, jint prune,
    jint algo, jint mode, jintArray border, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh) {
  return general_entry(env, fpg_params, FPGROWTH, tracts, wgts, target, zmin, zmax, report,
                       eval, agg, prune, algo, mode, border, appear, supp, conf,
                       thresh);
}

/* long fpgrowthToFile(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   int eval, int agg, int prune, int algo, int mode, int[] border, Object[] appear,
   double supp, double conf, double thresh, String file, String[] names,
   int first, String title, String header, String sep, String imp, String info) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_fpgrowthToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint agg, jint prune, jint algo,
    jint mode, jintArray border, jobjectArray appear, jdouble supp,
    jdouble conf, jdouble thresh, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  return general_file_entry(env, fpg_params, FPGROWTH, tracts, wgts, target, zmin, zmax,
                            eval, agg, prune, algo, mode, border, appear, supp,
                            conf, thresh,
                            {file, names, first, title, header, sep, imp, info});
}

/* Object[] arules(int[][] tracts, int[] wgts, int zmin, int zmax, String report,
   int eval, int mode, Object[] appear, double supp, double conf, double thresh) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_arules(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint zmin,
    jint zmax, jstring report, jint eval, jint mode, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh) {
  if (!tracts) return null_tracts(env);
  const char *msg = check_conf(conf);
  if (!msg && zmin <= 0) msg = "zmin must be > 0";
  if (!msg && zmax <= 0) zmax = INT_MAX;
  if (!msg && zmax < zmin) msg = "zmax must be >= zmin";
  int measure = java_measure(eval);
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg) msg = check_supp(supp);
  if (msg) return bad_argument(env, msg);
  FpgArgs a{.target = TARGET_RULES, .supp = supp, .conf = conf, .zmin = zmin,
            .zmax = zmax, .eval = measure, .thresh = thresh, .algo = FPG_SINGLE,
            .mode = fpg_java_mode(mode & ORIGSUPP_FLAG)};
  return mine_fpg(env, {tracts, wgts, appear, report, nullptr, TARGET_RULES}, a);
}

}  // extern "C"

/* The tool's request for fpgrowth, arules, tarvo and xtarvo, mapped as
   their Java methods map their parameters. */
const char *tarvo::binding::tool_fpgrowth(const TrRequest &r, ToolCall *c) {
  FpgArgs *a = c->block<FpgArgs>();
  c->algo = &FPGROWTH;
  c->target = r.target;
  int zmin = r.zmin, zmax = r.zmax;
  const char *msg;
  if (r.entry[0] == 'f') {                      /* fpgrowth */
    msg = fpg_params(a, r.target, zmin, zmax, r.eval, r.agg, INT_MIN, r.variant, r.mode,
                     r.supp, r.conf, r.thresh);
    if (!msg) a->threads = thread_count(r.threads);
    return msg;
  }
  if (r.entry[0] == 'a') {                      /* arules */
    zmin = (zmin > 1) ? zmin : 1;
    zmax = (zmax < 0) ? INT_MAX : (zmax == 0) ? INT_MAX : zmax;
    msg = check_conf(r.conf);
    if (!msg && zmax < zmin) msg = "zmax must be >= zmin";
    int measure = java_measure(r.eval);
    if (!msg && measure < 0) msg = "invalid evaluation measure";
    if (!msg) msg = check_supp(r.supp);
    if (msg) return msg;
    c->target = TARGET_RULES;
    *a = {.target = TARGET_RULES, .supp = r.supp, .conf = r.conf, .zmin = zmin,
          .zmax = zmax, .eval = measure, .thresh = r.thresh, .algo = FPG_SINGLE,
          .mode = fpg_java_mode(r.mode & ORIGSUPP_FLAG)};
    return nullptr;
  }
  msg = check_target(r.target, ITEMSETS);
  if (!msg) msg = check_sizes(zmin, &zmax);
  if (r.entry[1] == 'a') {                      /* tarvo */
    if (!msg) msg = check_supp(r.supp);
    if (msg) return msg;
    *a = {.target = r.target, .supp = r.supp, .zmin = zmin, .zmax = zmax};
    return nullptr;
  }
  int measure = java_measure(r.eval);           /* xtarvo */
  if (!msg && measure < 0) msg = "invalid evaluation measure";
  if (!msg) msg = check_agg(r.agg);
  if (!msg) msg = check_supp(r.supp);
  if (msg) return msg;
  *a = {.target = r.target, .supp = r.supp, .zmin = zmin, .zmax = zmax,
        .eval = measure, .agg = r.agg, .thresh = r.thresh};
  return nullptr;
}

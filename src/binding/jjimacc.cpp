/* jjimacc.cpp: the native methods of tarvo.JNITARVO that mine with JIM
   (jim, jimToFile) and with Accretion (accretion, accretionToFile).  Each
   pair shares one check and parameter function; everything else is the
   common entry frame (frame.h). */
#include <climits>

#include "binding/frame.h"
#include "binding/jtables.h"
#include "mining/accretion.h"
#include "mining/jim.h"

#include "binding/jtool.h"

using namespace tarvo::binding;

namespace {

constexpr unsigned SETS = target_bit(TARGET_FREQUENT) | target_bit(TARGET_CLOSED)
                        | target_bit(TARGET_MAXIMAL);

/* the Java mode flag that switches perfect extension pruning off */
constexpr int NOPERFECT_FLAG = [] {
  for (const FlagRow &f : FPG_FLAGS)
    if (f.clear == FPG_PERFECT) return f.flag;
  return 0;
}();

/* jim's evaluation setting for a Java eval index, or -1 */
int jim_eval(int eval) {
  for (const JimEvalRow &r : JIM_EVALS)
    if (r.index == eval) return r.setting;
  return -1;
}

/*----------------------------------------------------------------------------
  JIM
----------------------------------------------------------------------------*/
struct JimArgs {
  int target, zmin, zmax, eval, simid;
  double coeffs[8];
  double supp, thresh, simthr;
  int mode;
};

void *jim_new(const void *p) {
  const JimArgs &a = *static_cast<const JimArgs *>(p);
  return jim_create(a.target, a.zmin, a.zmax, a.eval, a.simid, a.coeffs, a.supp,
                    a.thresh, a.simthr, 0, a.mode);
}
int jim_prep(void *m, TransactionBag *bag) {
  return jim_data(static_cast<JimMiner *>(m), bag, 2);
}
int jim_conf(void *m, ItemSetReporter *rep) {
  return jim_report(static_cast<JimMiner *>(m), rep);
}
int jim_run(void *m, const void *) { return jim_mine(static_cast<JimMiner *>(m)); }
void jim_free(void *m) { jim_delete(static_cast<JimMiner *>(m), 1); }

constexpr Algorithm JIM = { jim_new, jim_prep, jim_conf, jim_run, jim_free };

/* The checks and parameters of the jim entries: null, or the message of
   the IllegalArgumentException.  The coefficients default to the generic
   form of s / c; with measure 12 the caller's (up to eight) replace them,
   the rest 0. */
const char *jim_params(JNIEnv *env, JimArgs *a, int target, int zmin, int zmax,
                       int eval, int simidx, jdoubleArray coeffs, int algo,
                       int mode, double supp, double thresh, double simthr) {
  const char *msg = check_target(target, SETS);
  if (!msg) msg = check_sizes(zmin, &zmax);
  int setting = jim_eval(eval);
  if (!msg && setting < 0) msg = "invalid evaluation measure";
  if (!msg && static_cast<unsigned>(simidx) >= static_cast<unsigned>(count(SIMILARITIES)))
    msg = "invalid cover similarity";
  if (!msg && !(simthr >= 0)) msg = "invalid similarity threshold";   /* also NaN */
  if (!msg && static_cast<unsigned>(algo) > 1) msg = "invalid JIM algorithm variant";
  if (!msg) msg = check_supp(supp);
  if (msg) return msg;
  *a = {target, zmin, zmax, setting, SIMILARITIES[simidx].code, {1, 0, 0, 0, 0, -1, 1, 0},
        supp, thresh, simthr, (mode & NOPERFECT_FLAG) ? 0 : JIM_PERFECT};
  if (a->simid == JIM_GENERIC && coeffs) {
    jsize n = env->GetArrayLength(coeffs);
    for (double &g : a->coeffs) g = 0;
    env->GetDoubleArrayRegion(coeffs, 0, (n < 8) ? n : 8, a->coeffs);
  }
  return nullptr;
}

/*----------------------------------------------------------------------------
  Accretion
----------------------------------------------------------------------------*/
struct AccArgs {
  int zmin, zmax, stat;
  double supp, siglvl;
  int maxext;
};

void *acc_new(const void *p) {
  const AccArgs &a = *static_cast<const AccArgs *>(p);
  return accret_create(TARGET_MAXIMAL, a.zmin, a.zmax, a.stat, 0, a.supp, 100, a.siglvl);
}
int acc_prep(void *m, TransactionBag *bag) {
  return accret_data(static_cast<AccretionMiner *>(m), bag, 2);
}
int acc_conf(void *m, ItemSetReporter *rep) {
  return accret_report(static_cast<AccretionMiner *>(m), rep);
}
int acc_run(void *m, const void *p) {
  return accret_mine(static_cast<AccretionMiner *>(m), static_cast<const AccArgs *>(p)->maxext);
}
void acc_free(void *m) { accret_delete(static_cast<AccretionMiner *>(m), 1); }

constexpr Algorithm ACCRETION = { acc_new, acc_prep, acc_conf, acc_run, acc_free };

const char *acc_params(AccArgs *a, int zmin, int zmax, int stat, int maxext,
                       double supp, double siglvl) {
  const char *msg = check_sizes(zmin, &zmax);
  int measure = java_statistic(stat);
  if (!msg && measure < 0) msg = "invalid statistic";
  if (!msg && !(siglvl > 0)) msg = "siglvl must be > 0";   /* also NaN */
  if (!msg) msg = check_supp(supp);
  if (msg) return msg;
  *a = {zmin, zmax, measure, supp, siglvl, (maxext < 0) ? INT_MAX : maxext};
  return nullptr;
}

}  // namespace

extern "C" {

/* Object[] jim(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   String report, int eval, int simidx, double[] coeffs, int algo, int mode,
   int[] border, double supp, double thresh, double simthr) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_jim(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint simidx,
    jdoubleArray coeffs, jint algo, jint mode, jintArray border, jdouble supp,
    jdouble thresh, jdouble simthr) {
  if (!tracts) return null_tracts(env);
  JimArgs a;
  const char *msg = jim_params(env, &a, target, zmin, zmax, eval, simidx, coeffs,
                               algo, mode, supp, thresh, simthr);
  if (msg) return bad_argument(env, msg);
  return run_entry(env, {tracts, wgts, nullptr, report, border, target}, JIM, &a);
}

/* long jimToFile(int[][] tracts, int[] wgts, int target, int zmin, int zmax,
   int eval, int simidx, double[] coeffs, int algo, int mode, int[] border,
   double supp, double thresh, double simthr, String file, String[] names,
   int first, String title, String header, String sep, String imp, String info) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_jimToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint simidx, jdoubleArray coeffs,
    jint algo, jint mode, jintArray border, jdouble supp, jdouble thresh,
    jdouble simthr, jstring file, jobjectArray names, jint first,
    jstring title, jstring header, jstring sep, jstring imp, jstring info) {
  if (!tracts) { null_tracts(env); return -1; }
  JimArgs a;
  const char *msg = jim_params(env, &a, target, zmin, zmax, eval, simidx, coeffs,
                               algo, mode, supp, thresh, simthr);
  if (msg) { bad_argument(env, msg); return -1; }
  return run_file_entry(env, {tracts, wgts, nullptr, nullptr, border, target},
                        {file, names, first, title, header, sep, imp, info}, JIM, &a);
}

/* Object[] accretion(int[][] tracts, int[] wgts, int zmin, int zmax,
   String report, int stat, int maxext, int mode, int[] border, double supp,
   double siglvl) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_accretion(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint zmin,
    jint zmax, jstring report, jint stat, jint maxext, jint mode,
    jintArray border, jdouble supp, jdouble siglvl) {
  if (!tracts) return null_tracts(env);
  AccArgs a;
  const char *msg = acc_params(&a, zmin, zmax, stat, maxext, supp, siglvl);
  if (msg) return bad_argument(env, msg);
  return run_entry(env, {tracts, wgts, nullptr, report, border, TARGET_MAXIMAL},
                   ACCRETION, &a);
}

/* long accretionToFile(int[][] tracts, int[] wgts, int zmin, int zmax,
   int stat, int maxext, int mode, int[] border, double supp, double siglvl,
   String file, String[] names, int first, String title, String header,
   String sep, String imp, String info) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_accretionToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint zmin,
    jint zmax, jint stat, jint maxext, jint mode, jintArray border,
    jdouble supp, jdouble siglvl, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  if (!tracts) { null_tracts(env); return -1; }
  AccArgs a;
  const char *msg = acc_params(&a, zmin, zmax, stat, maxext, supp, siglvl);
  if (msg) { bad_argument(env, msg); return -1; }
  return run_file_entry(env, {tracts, wgts, nullptr, nullptr, border, TARGET_MAXIMAL},
                        {file, names, first, title, header, sep, imp, info}, ACCRETION, &a);
}

}  // extern "C"

/* The tool's request for jim and accretion. */
const char *tarvo::binding::tool_jimacc(const TrRequest &r, ToolCall *c) {
  if (r.entry[0] == 'a') {                      /* accretion */
    c->algo = &ACCRETION;
    c->target = TARGET_MAXIMAL;
    return acc_params(c->block<AccArgs>(), r.zmin, r.zmax, r.stat, r.maxext, r.supp,
                      r.siglvl);
  }
  JimArgs *a = c->block<JimArgs>();
  c->algo = &JIM;
  c->target = r.target;
  const char *msg = jim_params(nullptr, a, r.target, r.zmin, r.zmax, r.eval, r.simidx,
                               nullptr, 0, 0, r.supp, r.thresh, r.minsim);
  if (!msg && a->simid == JIM_GENERIC && r.coeffs) {
    for (int k = 0; k < 8; k++) a->coeffs[k] = (k < r.ncoeffs) ? r.coeffs[k] : 0;
  }
  return msg;
}

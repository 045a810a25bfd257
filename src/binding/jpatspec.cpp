/* jpatspec.cpp: the native methods of tarvo.JNITARVO for pattern spectra:
   genpsp (mined from surrogate data sets on worker threads) and estpsp
   (estimated without mining).  Both have a flow of their own (no reporter
   reaches Java): checks, SIGINT scope, transactions in, the spectrum
   function of src/patspec, the spectrum as Java objects or arrays.

   Threads: fpg_genpsp calls the progress function on the calling thread
   only, so progress_fn uses this call's JNIEnv legitimately.  The last
   printed count belongs to the call, not to the process. */
#include <cmath>
#include <cstdio>

#include "binding/frame.h"
#include "binding/jni_util.h"
#include "binding/jtables.h"
#include "binding/jtool.h"
#include "patspec/fpgpsp.h"
#include "util/sigint.h"
#include "util/status.h"

using namespace tarvo::binding;
using namespace tarvo::jni;

namespace {

struct Progress {
  JNIEnv   *env;
  jintArray array;                      /* element 0 gets the count, or null */
  long long printed;                    /* last count printed */
};

/* Writes the count of finished data sets into progress[0] and prints every
   multiple of 20 reached to standard error (counts may jump while the
   workers run, so the multiple just passed is printed). */
void progress_fn(long long done, void *data)
{
  auto *p = static_cast<Progress*>(data);
  if (p->array && p->env->GetArrayLength(p->array) > 0) {
    jint n = (jint)done;
    p->env->SetIntArrayRegion(p->array, 0, 1, &n);
  }
  long long mult = done - done % 20;
  if (mult > p->printed) {
    p->printed = mult;
    fprintf(stderr, "%10lld\b\b\b\b\b\b\b\b\b\b", mult);
    fflush(stderr);
  }
}

int report_char(JNIEnv *env, jstring report)
{
  jint c = 0;
  if (env->GetStringLength(report) > 0) {
    jchar ch;
    env->GetStringRegion(report, 0, 1, &ch);
    c = ch;
  }
  return c;
}

/* The result of a spectrum function: null spectrum → null (no frequent
   item), the abort exception or the out-of-memory one; else the spectrum
   in its Java form.  Deletes the spectrum and the bag. */
jobject finish(JNIEnv *env, const SigintScope &sigint, PatternSpectrum *psp, int err,
               TransactionBag *bag, double scale, int fmt)
{
  jobject res = nullptr;
  if (psp && !sigint.aborted()) res = psp_toJObj(env, psp, scale, fmt);
  if (psp) psp_delete(psp);
  tbg_delete(bag, 1);
  if (sigint.aborted()) {               /* the scope resets the flag */
    if (res) env->DeleteLocalRef(res);
    return jthrow(env, INTR, "user abort");
  }
  if (!psp && err != TV_NOFREQ) return nomem(env);
  return res;                           /* null with psp_toJObj's exception */
}

}  // namespace

extern "C" {

JNIEXPORT jobject JNICALL Java_tarvo_JNITARVO_genpsp(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint cnt, jint surr, jint seed,
    jint threads, jintArray progress, jdouble supp) {
  if (!tracts) return null_tracts(env);
  const char *msg = check_target(target, SPECTRUM_TARGETS);
  if (!msg) msg = check_sizes(zmin, &zmax);
  if (!msg && static_cast<unsigned>(surr) >= static_cast<unsigned>(count(SURROGATES)))
    msg = "invalid surrogate method";
  if (!msg) msg = check_supp(supp);
  if (msg) return bad_argument(env, msg);
  if (!report) return jthrow(env, NPE, "report");
  SigintScope sigint;
  TransactionBag *bag = tbg_fromJObj(env, tracts, wgts, nullptr);
  if (!bag) return nullptr;
  int method = SURROGATES[surr].method;
  long long m = (method == SUR_IDENT) ? 1 : (cnt > 1 ? cnt : 1);
  /* (fewer than two transactions form a table, if a trivial one) */
  if (method == SUR_SHUFFLE && tbg_cnt(bag) >= 2 && !tbg_istab(bag)) {
    tbg_delete(bag, 1);
    return bad_argument(env, "for shuffle surrogates transactions must form a table");
  }
  Progress p{env, progress, 0};
  int err = 0;
  PatternSpectrum *psp = fpg_genpsp(bag, target, zmin, zmax, FPG_SIMPLE, FPG_DEFAULT,
                                    supp, m, method, seed, threads, progress_fn, &p, &err);
  return finish(env, sigint, psp, err, bag, 1.0 / (double)m, report_char(env, report));
}

JNIEXPORT jobject JNICALL Java_tarvo_JNITARVO_estpsp(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint equiv, jint smpls, jint seed,
    jdouble supp, jdouble factor) {
  if (!tracts) return null_tracts(env);
  const char *msg = (target != 0) ? "invalid target type" : nullptr;
  if (!msg) msg = check_sizes(zmin, &zmax);
  if (!msg && smpls <= 0) msg = "smpls must be > 0";
  if (!msg && !std::isfinite(factor)) msg = "invalid dispersion factor";
  if (!msg) msg = check_supp(supp);
  if (msg) return bad_argument(env, msg);
  if (!report) return jthrow(env, NPE, "report");
  SigintScope sigint;
  TransactionBag *bag = tbg_fromJObj(env, tracts, wgts, nullptr);
  if (!bag) return nullptr;
  uint64_t e = (equiv > 1) ? (uint64_t)equiv : 1;
  int err = 0;
  PatternSpectrum *psp = fpg_estpsp(bag, 0, zmin, zmax, e, smpls, supp, factor,
                                    seed, &err);
  return finish(env, sigint, psp, err, bag, 1.0 / (double)e, report_char(env, report));
}

}  // extern "C"

/* The spectrum commands of the tools on a transaction file: the checks of
   genpsp and estpsp, their spectrum functions, the cells to fn. */
extern "C" TARVO_API long long tr_spectrum(const TaFile *data, int target, int zmin, int zmax,
                                           int cnt, int surr, int seed, int threads,
                                           double supp, int estimate, int smpls, double factor,
                                           TrCellFn fn, void *fdata, TrError *err) {
  auto fail = [err](int code, const char *msg) {
    err->code = code;
    snprintf(err->msg, sizeof err->msg, "%s", msg);
    return -1;
  };
  err->code = TR_OK;
  err->msg[0] = '\0';
  const char *msg;
  if (estimate) {
    msg = (target != 0) ? "invalid target type" : nullptr;
    if (!msg) msg = check_sizes(zmin, &zmax);
    if (!msg && smpls <= 0) msg = "smpls must be > 0";
    if (!msg && !std::isfinite(factor)) msg = "invalid dispersion factor";
  } else {
    msg = check_target(target, SPECTRUM_TARGETS);
    if (!msg) msg = check_sizes(zmin, &zmax);
    if (!msg && static_cast<unsigned>(surr) >= static_cast<unsigned>(count(SURROGATES)))
      msg = "invalid surrogate method";
  }
  if (!msg) msg = check_supp(supp);
  if (msg) return fail(TR_EARG, msg);
  SigintScope sigint;
  bool aborted = false;
  TransactionBag *bag = tool_bag(data, &aborted);
  if (!bag) return (aborted || sigint.aborted()) ? fail(TR_EABORT, "user abort")
                                                 : fail(TR_ENOMEM, "not enough memory");
  int e = 0;
  double scale;
  PatternSpectrum *psp;
  if (estimate) {
    uint64_t eq = (cnt > 1) ? (uint64_t)cnt : 1;
    scale = 1.0 / (double)eq;
    psp = fpg_estpsp(bag, 0, zmin, zmax, eq, smpls, supp, factor, seed, &e);
  } else {
    int method = SURROGATES[surr].method;
    long long m = (method == SUR_IDENT) ? 1 : (cnt > 1 ? cnt : 1);
    if (method == SUR_SHUFFLE && tbg_cnt(bag) >= 2 && !tbg_istab(bag)) {
      tbg_delete(bag, 1);
      return fail(TR_EARG, "for shuffle surrogates transactions must form a table");
    }
    scale = 1.0 / (double)m;
    Progress p{nullptr, nullptr, 0};
    psp = fpg_genpsp(bag, target, zmin, zmax, FPG_SIMPLE, FPG_DEFAULT, supp, m, method, seed,
                     threads, progress_fn, &p, &e);
  }
  long long n = 0;
  if (psp && !sigint.aborted()) {
    for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++)
      for (int s = psp_rowmin(psp, z), end = psp_rowmax(psp, z); s <= end; s++) {
        unsigned long long f = psp_getfrq(psp, z, s);
        if (f != 0) { fn(fdata, z, s, static_cast<double>(f) * scale); n++; }
      }
  }
  if (psp) psp_delete(psp);
  tbg_delete(bag, 1);
  if (sigint.aborted()) return fail(TR_EABORT, "user abort");
  if (!psp && e != TV_NOFREQ) return fail(TR_ENOMEM, "not enough memory");
  return n;
}

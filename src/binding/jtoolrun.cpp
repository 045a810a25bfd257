/* jtoolrun.cpp: the Java tool's mining runs (JNITARVO.toolMine and
   toolMineArrays): the tool's settings, the entry's checks and mapping
   (jtool.h, the same as the native tool's), the transactions of a file
   the library holds open (openFile), and the lines into a file or the
   results as Java arrays.

   The settings come as two arrays, in this order:
     ints: target, zmin, zmax, eval, agg, variant, mode, threads, simidx,
           stat, maxext, ft, tnorm
     dbls: supp, conf, thresh, minsim, siglvl, penalty, minwgt, limit
   followed by the coefficients of jim's generic measure and the per-item
   penalties (each null when not given). */
#include <cstdio>
#include <jni.h>

#include "binding/frame.h"
#include "binding/jni_util.h"
#include "binding/jtool.h"
#include "util/alloc.h"

using namespace tarvo::binding;
using namespace tarvo::jni;

namespace {

constexpr int NINTS = 13, NDBLS = 8;

/* The held file and the request of one call; ok() false with a Java
   exception pending. */
class Call {
 public:
  Call(JNIEnv *env, jlong file, jstring entry, jintArray ints, jdoubleArray dbls,
       jdoubleArray coeffs, jintArray pitems, jdoubleArray pvals)
    : env_(env), id_(file) {
    if (!entry || !ints || !dbls) { jthrow(env, NPE, !entry ? "entry" : !ints ? "ints" : "dbls"); return; }
    if (env->GetArrayLength(ints) < NINTS || env->GetArrayLength(dbls) < NDBLS) {
      jthrow(env, IAE, "too few settings");
      return;
    }
    if ((pitems == nullptr) != (pvals == nullptr)
    ||  (pitems && env->GetArrayLength(pitems) != env->GetArrayLength(pvals))) {
      jthrow(env, IAE, "items and penalties differ in length");
      return;
    }
    const char *e = env->GetStringUTFChars(entry, nullptr);
    if (!e) { nomem(env); return; }
    snprintf(entry_, sizeof entry_, "%s", e);
    env->ReleaseStringUTFChars(entry, e);
    jint iv[NINTS];
    jdouble dv[NDBLS];
    env->GetIntArrayRegion(ints, 0, NINTS, iv);
    env->GetDoubleArrayRegion(dbls, 0, NDBLS, dv);
    tr_init(&r_);
    r_.entry = entry_;
    r_.target = iv[0]; r_.zmin = iv[1]; r_.zmax = iv[2]; r_.eval = iv[3]; r_.agg = iv[4];
    r_.variant = iv[5]; r_.mode = iv[6]; r_.threads = iv[7]; r_.simidx = iv[8];
    r_.stat = iv[9]; r_.maxext = iv[10]; r_.ft = iv[11]; r_.tnorm = iv[12];
    r_.supp = dv[0]; r_.conf = dv[1]; r_.thresh = dv[2]; r_.minsim = dv[3];
    r_.siglvl = dv[4]; r_.penalty = dv[5]; r_.minwgt = dv[6]; r_.limit = dv[7];
    if (coeffs) {
      jsize n = env->GetArrayLength(coeffs);
      r_.ncoeffs = n < 8 ? n : 8;
      env->GetDoubleArrayRegion(coeffs, 0, r_.ncoeffs, coeffs_);
      r_.coeffs = coeffs_;
    }
    if (pitems) {
      jsize n = env->GetArrayLength(pitems);
      pen_ = static_cast<double *>(tv_malloc((size_t)n * (sizeof(double) + sizeof(int)) + 1));
      if (!pen_) { nomem(env); return; }
      int *items = reinterpret_cast<int *>(pen_ + n);
      env->GetIntArrayRegion(pitems, 0, n, items);
      env->GetDoubleArrayRegion(pvals, 0, n, pen_);
      r_.penitems = items; r_.penvals = pen_; r_.npen = n;
    }
    if (!(file_ = tool_acquire(id_))) { jthrow(env, IAE, "invalid file handle"); return; }
    TrError err;
    if (tool_prepare(r_, file_, &call_, &err) < 0) {
      if (err.code == TR_EARG) jthrow(env, IAE, err.msg); else nomem(env);
      tool_release(id_);
      file_ = nullptr;
    }
  }
  ~Call() {
    if (file_) tool_release(id_);
    tv_free(pen_);
  }
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;
  bool ok() const { return file_ != nullptr; }
  EntryInput input(jstring report) const {
    return {nullptr, nullptr, nullptr, report, nullptr, call_.target, file_};
  }
  const Algorithm &algo() const { return *call_.algo; }
  const void *args() const { return call_.args(); }
 private:
  JNIEnv *env_;
  jlong id_;
  const TaFile *file_ = nullptr;
  char entry_[64];
  TrRequest r_;
  double coeffs_[8];
  double *pen_ = nullptr;
  ToolCall call_;
};

}  // namespace

extern "C" {

/* long toolMine(long file, String entry, int[] ints, double[] dbls,
   double[] coeffs, int[] penItems, double[] penVals, String path,
   String[] names, int first, String title, String header, String sep,
   String imp, String info): the lines written (as fpgrowthToFile) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_toolMine(
    JNIEnv *env, jclass, jlong file, jstring entry, jintArray ints, jdoubleArray dbls,
    jdoubleArray coeffs, jintArray pitems, jdoubleArray pvals, jstring path,
    jobjectArray names, jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  Call c(env, file, entry, ints, dbls, coeffs, pitems, pvals);
  if (!c.ok()) return -1;
  return run_file_entry(env, c.input(nullptr), {path, names, first, title, header, sep, imp, info},
                        c.algo(), c.args());
}

/* Object[] toolMineArrays(long file, String entry, int[] ints, double[] dbls,
   double[] coeffs, int[] penItems, double[] penVals, String report): the
   result arrays of the entry's Java method */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_toolMineArrays(
    JNIEnv *env, jclass, jlong file, jstring entry, jintArray ints, jdoubleArray dbls,
    jdoubleArray coeffs, jintArray pitems, jdoubleArray pvals, jstring report) {
  Call c(env, file, entry, ints, dbls, coeffs, pitems, pvals);
  if (!c.ok()) return nullptr;
  return run_entry(env, c.input(report), c.algo(), c.args());
}

}  // extern "C"

namespace {

/* The cells of a spectrum in library memory. */
struct Cells {
  int *sizes = nullptr, *supps = nullptr;
  double *frqs = nullptr;
  int n = 0, cap = 0;
  bool failed = false;
  ~Cells() { tv_free(sizes); tv_free(supps); tv_free(frqs); }
};

void add_cell(void *c, int size, int supp, double frq) {
  Cells *s = static_cast<Cells *>(c);
  if (s->failed) return;
  if (s->n == s->cap) {
    int cap = s->cap ? 2 * s->cap : 256;
    int *z = static_cast<int *>(tv_realloc(s->sizes, (size_t)cap * sizeof(int)));
    if (z) s->sizes = z;
    int *u = z ? static_cast<int *>(tv_realloc(s->supps, (size_t)cap * sizeof(int))) : nullptr;
    if (u) s->supps = u;
    double *f = u ? static_cast<double *>(tv_realloc(s->frqs, (size_t)cap * sizeof(double))) : nullptr;
    if (!f) { s->failed = true; return; }
    s->frqs = f;
    s->cap = cap;
  }
  s->sizes[s->n] = size; s->supps[s->n] = supp; s->frqs[s->n++] = frq;
}

}  // namespace

extern "C" {

/* Object[] toolSpectrum(long file, int target, int zmin, int zmax, int cnt,
   int surr, int seed, int threads, double supp, boolean estimate, int smpls,
   double factor): the spectrum of the spectrum commands (tr_spectrum) as
   {int[] sizes, int[] supports, double[] frequencies} */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_toolSpectrum(
    JNIEnv *env, jclass, jlong file, jint target, jint zmin, jint zmax, jint cnt, jint surr,
    jint seed, jint threads, jdouble supp, jboolean estimate, jint smpls, jdouble factor) {
  const TaFile *f = tool_acquire(file);
  if (!f) return jthrow(env, IAE, "invalid file handle");
  Cells cells;
  TrError err;
  long long n = tr_spectrum(f, target, zmin, zmax, cnt, surr, seed, threads, supp,
                            estimate ? 1 : 0, smpls, factor, add_cell, &cells, &err);
  tool_release(file);
  if (n < 0) {
    if (err.code == TR_EARG) return jthrow(env, IAE, err.msg);
    if (err.code == TR_EABORT) return jthrow(env, INTR, err.msg);
    return nomem(env);
  }
  if (cells.failed) return nomem(env);
  LocalRef ocls(env, env->FindClass("java/lang/Object"));
  if (!ocls) return nullptr;
  LocalRef out(env, env->NewObjectArray(3, (jclass)ocls.get(), nullptr));
  LocalRef z(env, env->NewIntArray(cells.n));
  LocalRef s(env, env->NewIntArray(cells.n));
  LocalRef q(env, env->NewDoubleArray(cells.n));
  if (!out || !z || !s || !q) return nomem(env);
  if (cells.n > 0) {
    env->SetIntArrayRegion((jintArray)z.get(), 0, cells.n, cells.sizes);
    env->SetIntArrayRegion((jintArray)s.get(), 0, cells.n, cells.supps);
    env->SetDoubleArrayRegion((jdoubleArray)q.get(), 0, cells.n, cells.frqs);
  }
  env->SetObjectArrayElement((jobjectArray)out.get(), 0, z.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 1, s.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 2, q.get());
  return (jobjectArray)env->NewLocalRef(out.get());
}

}  // extern "C"

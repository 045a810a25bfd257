/* jsamrelim.cpp: the native methods of tarvo.JNITARVO that mine with SaM and
   RElim: sam, relim, their file forms samToFile and relimToFile, and the
   fault-tolerant entries faulttol and faulttolToFile (insertion penalties
   per item, a t-norm, a minimum weighted support and an insertion limit,
   which the plain entries cannot carry).  Each checks its arguments and
   maps them onto the miner's parameters; the rest is the entry frame. */
#include <climits>
#include <cmath>

#include "binding/frame.h"
#include "binding/jni_util.h"
#include "binding/jtables.h"
#include "mining/relim.h"
#include "mining/sam.h"
#include "util/alloc.h"

using namespace tarvo::binding;
using namespace tarvo::jni;

#include "binding/jtool.h"

namespace {

/* insertion penalties of a call: the default for every item, then the
   table (item value, penalty) */
struct Penalties {
  double dflt = 0;
  int n = 0;
  int *items = nullptr;                 /* n values, then the n penalties */
  double *pens = nullptr;               /* (one block) */
  ~Penalties() { tv_free(pens); }
};

/* parameters of one SaM or RElim call */
struct SrArgs {
  bool relim;
  int target;
  double supp, wsupp, limit;
  int zmin, zmax, tnorm, eval;
  double thresh;
  int variant, mode;
  const Penalties *pen;                 /* fault-tolerant entries, or null */
};

void *sam_new(const void *p) {
  const SrArgs &a = *static_cast<const SrArgs *>(p);
  return sam_create(a.target, a.supp, a.wsupp, a.limit, a.zmin, a.zmax, a.tnorm,
                    a.eval, a.thresh, a.variant, a.mode);
}
int sam_prep(void *m, TransactionBag *bag) {
  return sam_data(static_cast<SamMiner *>(m), bag, 2);
}
int sam_conf(void *m, ItemSetReporter *rep) {
  return sam_report(static_cast<SamMiner *>(m), rep);
}

void *relim_new(const void *p) {
  const SrArgs &a = *static_cast<const SrArgs *>(p);
  return relim_create(a.target, a.supp, a.wsupp, a.limit, a.zmin, a.zmax, a.tnorm,
                      a.eval, a.thresh, a.variant, a.mode);
}
int relim_prep(void *m, TransactionBag *bag) {
  return relim_data(static_cast<RelimMiner *>(m), bag, 2);
}
int relim_conf(void *m, ItemSetReporter *rep) {
  return relim_report(static_cast<RelimMiner *>(m), rep);
}

/* The penalties go into the item base after the preparation (the item
   values stay its keys through the recoding). */
void set_penalties(TransactionBag *bag, const Penalties *pen) {
  if (!pen) return;
  ItemBase *base = tbg_base(bag);
  for (int i = 0; i < ib_cnt(base); i++) ib_setpen(base, i, pen->dflt);
  for (int k = 0; k < pen->n; k++) {
    int id = idm_getid(base->idmap, &pen->items[k]);
    if (id >= 0) ib_setpen(base, id, pen->pens[k]);
  }
}

int sam_run(void *m, const void *p) {
  SamMiner *sam = static_cast<SamMiner *>(m);
  set_penalties(sam->bag, static_cast<const SrArgs *>(p)->pen);
  return sam_mine(sam, 8192);
}
int relim_run(void *m, const void *p) {
  RelimMiner *rm = static_cast<RelimMiner *>(m);
  set_penalties(rm->bag, static_cast<const SrArgs *>(p)->pen);
  return relim_mine(rm, 32);
}
void sam_free(void *m) { sam_delete(static_cast<SamMiner *>(m), 1); }
void relim_free(void *m) { relim_delete(static_cast<RelimMiner *>(m), 1); }

constexpr Algorithm SAM = { sam_new, sam_prep, sam_conf, sam_run, sam_free };
constexpr Algorithm RELIM = { relim_new, relim_prep, relim_conf, relim_run, relim_free };

constexpr unsigned SR_TARGETS = target_bit(TARGET_FREQUENT) | target_bit(TARGET_CLOSED)
                              | target_bit(TARGET_MAXIMAL);

/* Java mode flags -> mode word: 0x1 no packing, 0x2 no perfect extensions */
int java_mode(int flags, bool relim) {
  int mode = relim ? RELIM_PREFMT : 0;
  if (!(flags & 0x1)) mode |= SAM_FIM16;
  if (!(flags & 0x2)) mode |= SAM_PERFECT;
  return mode;
}

/* the one evaluation of these entries: the Java index of the log ratio */
constexpr int LDRATIO = count(MEASURES) - 1;
static_assert(MEASURES[LDRATIO].measure == SAM_LOGRATIO);

/* the checks the entries share; the evaluation setting into *eval */
const char *check_common(int target, int zmin, int *zmax, int *eval) {
  const char *msg = check_target(target, SR_TARGETS);
  if (!msg) msg = check_sizes(zmin, zmax);
  if (!msg && (*eval != 0) && (*eval != LDRATIO)) msg = "invalid evaluation measure";
  *eval = (*eval == LDRATIO) ? SAM_LOGRATIO : 0;
  return msg;
}

/* The checks and parameters of sam and relim (and their file forms). */
const char *sr_params(SrArgs *a, bool relim, int target, int zmin, int zmax,
                      int eval, int algo, int mode, double supp, double thresh) {
  const char *msg = check_common(target, zmin, &zmax, &eval);
  int n = relim ? count(RELIM_VARIANTS) : count(SAM_VARIANTS);
  if (!msg && static_cast<unsigned>(algo) >= static_cast<unsigned>(n))
    msg = relim ? "invalid RElim algorithm variant" : "invalid SaM algorithm variant";
  if (!msg) msg = check_supp(supp);
  if (msg) return msg;
  /* relim: algo 1 selects the prefix tree variant */
  int variant = relim ? RELIM_VARIANTS[algo].variant : SAM_VARIANTS[algo].variant;
  *a = {relim, target, supp, 100, -1, zmin, zmax, 0, eval, thresh, variant,
        java_mode(mode, relim), nullptr};
  return nullptr;
}

/* The checks and parameters of the fault-tolerant entries; the penalty
   table is copied into pen (a Java exception may be pending afterwards
   when the virtual machine fails: then "" is returned). */
const char *ft_params(JNIEnv *env, SrArgs *a, Penalties *pen, int target, int zmin,
                      int zmax, int eval, int algo, int tnorm, int mode,
                      jintArray items, jdoubleArray pens, double supp,
                      double wsupp, double limit, double dflt, double thresh) {
  const char *msg = check_common(target, zmin, &zmax, &eval);
  if (!msg && static_cast<unsigned>(algo) >= static_cast<unsigned>(count(FT_ALGORITHMS)))
    msg = "invalid fault-tolerant algorithm";
  if (!msg && static_cast<unsigned>(tnorm) >= static_cast<unsigned>(count(TNORMS)))
    msg = "invalid t-norm";
  if (!msg && !(limit >= 0 && limit <= 1)) msg = "invalid insertion limit";
  if (!msg && !(dflt >= 0 && dflt <= 1)) msg = "invalid insertion penalty";
  if (!msg) msg = check_supp(supp);
  if (!msg && wsupp != wsupp) msg = "invalid support";
  jsize n = items ? env->GetArrayLength(items) : 0;
  if (!msg && (!items != !pens || (pens && env->GetArrayLength(pens) != n)))
    msg = "items and penalties differ in length";
  if (msg) return msg;
  if (n > 0) {
    pen->pens = static_cast<double *>(tv_malloc((size_t)n * (sizeof(double) + sizeof(int))));
    if (!pen->pens) { nomem(env); return ""; }
    pen->items = reinterpret_cast<int *>(pen->pens + n);
    env->GetIntArrayRegion(items, 0, n, pen->items);
    env->GetDoubleArrayRegion(pens, 0, n, pen->pens);
    if (env->ExceptionCheck()) return "";
    for (jsize k = 0; k < n; k++)
      if (!(pen->pens[k] >= 0 && pen->pens[k] <= 1)) return "invalid insertion penalty";
  }
  pen->n = n;
  pen->dflt = dflt;
  *a = {algo == 1, target, supp, wsupp, limit, zmin, zmax, tnorm, eval, thresh,
        0, java_mode(mode | 0x1, algo == 1) & ~RELIM_PREFMT, pen};
  return nullptr;
}

jobjectArray mine_arrays(JNIEnv *env, jobjectArray tracts, jintArray wgts, jstring report,
                         jintArray border, const SrArgs &a) {
  return run_entry(env, {tracts, wgts, nullptr, report, border, a.target},
                   a.relim ? RELIM : SAM, &a);
}

jlong mine_file(JNIEnv *env, jobjectArray tracts, jintArray wgts, jintArray border,
                const SrArgs &a, const TextOutput &out) {
  return run_file_entry(env, {tracts, wgts, nullptr, nullptr, border, a.target}, out,
                        a.relim ? RELIM : SAM, &a);
}

/* a failed check: the exception (unless one is pending already) */
void refuse(JNIEnv *env, const char *msg) {
  if (*msg) bad_argument(env, msg);
}

/* the sam and relim entries (arrays and file) */
jobjectArray sr_arrays(JNIEnv *env, bool relim, jobjectArray tracts, jintArray wgts,
                       int target, int zmin, int zmax, jstring report, int eval, int algo,
                       int mode, jintArray border, double supp, double thresh) {
  if (!tracts) return null_tracts(env);
  SrArgs a;
  const char *msg = sr_params(&a, relim, target, zmin, zmax, eval, algo, mode, supp, thresh);
  if (msg) return bad_argument(env, msg);
  return mine_arrays(env, tracts, wgts, report, border, a);
}

jlong sr_file(JNIEnv *env, bool relim, jobjectArray tracts, jintArray wgts, int target,
              int zmin, int zmax, int eval, int algo, int mode, jintArray border,
              double supp, double thresh, const TextOutput &out) {
  if (!tracts) { null_tracts(env); return -1; }
  SrArgs a;
  const char *msg = sr_params(&a, relim, target, zmin, zmax, eval, algo, mode, supp, thresh);
  if (msg) { bad_argument(env, msg); return -1; }
  return mine_file(env, tracts, wgts, border, a, out);
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_sam(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint algo, jint mode,
    jintArray border, jdouble supp, jdouble thresh) {
  return sr_arrays(env, false, tracts, wgts, target, zmin, zmax, report, eval, algo, mode,
                   border, supp, thresh);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_samToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint algo, jint mode, jintArray border,
    jdouble supp, jdouble thresh, jstring file, jobjectArray names, jint first,
    jstring title, jstring header, jstring sep, jstring imp, jstring info) {
  return sr_file(env, false, tracts, wgts, target, zmin, zmax, eval, algo, mode, border, supp,
                 thresh, {file, names, first, title, header, sep, imp, info});
}

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_relim(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint algo, jint mode,
    jintArray border, jdouble supp, jdouble thresh) {
  return sr_arrays(env, true, tracts, wgts, target, zmin, zmax, report, eval, algo, mode,
                   border, supp, thresh);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_relimToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint algo, jint mode, jintArray border,
    jdouble supp, jdouble thresh, jstring file, jobjectArray names, jint first,
    jstring title, jstring header, jstring sep, jstring imp, jstring info) {
  return sr_file(env, true, tracts, wgts, target, zmin, zmax, eval, algo, mode, border, supp,
                 thresh, {file, names, first, title, header, sep, imp, info});
}

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_faulttol(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint algo, jint tnorm,
    jint mode, jintArray border, jintArray items, jdoubleArray pens,
    jdouble supp, jdouble wsupp, jdouble limit, jdouble pen, jdouble thresh) {
  if (!tracts) return null_tracts(env);
  SrArgs a;
  Penalties p;
  const char *msg = ft_params(env, &a, &p, target, zmin, zmax, eval, algo, tnorm, mode,
                              items, pens, supp, wsupp, limit, pen, thresh);
  if (msg) { refuse(env, msg); return nullptr; }
  return mine_arrays(env, tracts, wgts, report, border, a);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_faulttolToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint algo, jint tnorm, jint mode,
    jintArray border, jintArray items, jdoubleArray pens, jdouble supp,
    jdouble wsupp, jdouble limit, jdouble pen, jdouble thresh, jstring file,
    jobjectArray names, jint first, jstring title, jstring header, jstring sep,
    jstring imp, jstring info) {
  if (!tracts) { null_tracts(env); return -1; }
  SrArgs a;
  Penalties p;
  const char *msg = ft_params(env, &a, &p, target, zmin, zmax, eval, algo, tnorm, mode,
                              items, pens, supp, wsupp, limit, pen, thresh);
  if (msg) { refuse(env, msg); return -1; }
  return mine_file(env, tracts, wgts, border, a,
                   {file, names, first, title, header, sep, imp, info});
}

}  // extern "C"

/* The tool's request for sam and relim, fault-tolerant when a
   fault-tolerant setting was given; the penalty table is copied. */
const char *tarvo::binding::tool_samrelim(const TrRequest &r, ToolCall *c) {
  struct Block { SrArgs a; Penalties p; };
  Block *b = c->block<Block>();
  bool relim = r.entry[0] == 'r';
  c->target = r.target;
  if (!r.ft) {
    c->algo = relim ? &RELIM : &SAM;
    return sr_params(&b->a, relim, r.target, r.zmin, r.zmax, r.eval, r.variant, 0, r.supp,
                     r.thresh);
  }
  const char *msg = ft_params(nullptr, &b->a, &b->p, r.target, r.zmin, r.zmax, r.eval,
                              relim ? 1 : 0, r.tnorm, 0, nullptr, nullptr, r.supp, r.minwgt,
                              r.limit, r.penalty, r.thresh);
  if (msg) return msg;
  c->algo = b->a.relim ? &RELIM : &SAM;
  if (r.npen > 0) {
    Penalties &p = b->p;
    p.pens = static_cast<double *>(tv_malloc((size_t)r.npen * (sizeof(double) + sizeof(int))));
    if (!p.pens) return "";
    p.items = reinterpret_cast<int *>(p.pens + r.npen);
    for (int k = 0; k < r.npen; k++) {
      if (!(r.penvals[k] >= 0 && r.penvals[k] <= 1)) return "invalid insertion penalty";
      p.items[k] = r.penitems[k];
      p.pens[k] = r.penvals[k];
    }
    p.n = r.npen;
  }
  return nullptr;
}

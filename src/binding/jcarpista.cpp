/* jcarpista.cpp: the native methods of tarvo.JNITARVO that mine closed and
   maximal item sets of wide data: carpenter and ista, each with its file
   writing companion (carpenterToFile, istaToFile).  The array entry and the
   file entry of an algorithm share one check and parameter function; the
   rest is the common entry frame (frame.h). */
#include "binding/frame.h"
#include "binding/jtables.h"
#include "mining/carpenter.h"
#include "mining/ista.h"

#include "binding/jtool.h"

using namespace tarvo::binding;

namespace {

/* parameters of one call, for both miners */
struct WideArgs {
  // eval holds the measure number, not the Java index. algo first holds the Java variant index and
  // mode 0; params then replaces both with the miner's own values.
  int target, zmin, zmax, eval, algo, mode;
  double supp, thresh;
};

/* frequent (0) and closed (1) both give closed sets, maximal (2) maximal */
constexpr unsigned TARGETS = target_bit(TARGET_FREQUENT) | target_bit(TARGET_CLOSED)
                           | target_bit(TARGET_MAXIMAL);

/* The checks shared by both entries: null, or the message. */
const char *wide_params(WideArgs *a, int target, int zmin, int zmax, int eval,
                        int algo, double supp, double thresh,
                        const char *variant_msg)
{
  const char *msg = check_target(target, TARGETS);
  // zmax is this function's own copy: a negative limit becomes INT_MAX here and reaches the miner
  // through *a, while the caller's value is unchanged.
  if (!msg) msg = check_sizes(zmin, &zmax);
  /* no evaluation, or the reporter's log support ratio (LDRATIO) */
  int measure = java_measure(eval);
  if (!msg && (measure != RE_NONE) && (measure != FPG_LOGRATIO))
    msg = "invalid evaluation measure";
  if (!msg && (static_cast<unsigned>(algo) >= static_cast<unsigned>(count(CARP_VARIANTS))))
    msg = variant_msg;
  if (!msg) msg = check_supp(supp);
  // *a is written only past this point, so a caller that gets a message must not read its block.
  if (msg) return msg;
  *a = {target, zmin, zmax, measure, algo, 0, supp, thresh};
  return nullptr;
}

/* The life cycle calls of a miner with the shared creation parameters
   (both miners take the same ones in the same order). */
template <class M, M *(*Create)(int, int, int, int, int, int, double, double, double),
          int (*Data)(M *, TransactionBag *, int), int (*Report)(M *, ItemSetReporter *),
          int (*Mine)(M *), void (*Delete)(M *, int)>
struct Calls {
  static void *create(const void *p) {
    // The cast is unchecked, so this table may only be run with a WideArgs block; the entries
    // below pair the two.
    const WideArgs &a = *static_cast<const WideArgs *>(p);
    return Create(a.target, a.zmin, a.zmax, a.eval, a.algo, a.mode, a.supp, 100, a.thresh);
  }
  static int data(void *m, TransactionBag *bag) { return Data(static_cast<M *>(m), bag, 2); }
  static int report(void *m, ItemSetReporter *rep) { return Report(static_cast<M *>(m), rep); }
  // The parameter block is ignored because create has already passed the settings to the miner.
  static int mine(void *m, const void *) { return Mine(static_cast<M *>(m)); }
  // run_bag relies on this call to free the bag and the reporter along with the miner; once the
  // miner has taken them, it deletes neither itself.
  static void destroy(void *m) { Delete(static_cast<M *>(m), 1); }
  static constexpr Algorithm ALGORITHM = { create, data, report, mine, destroy };
};

// A reference to the static table, not a copy, so its address stays valid while the program runs;
// tool_carpista hands it out by pointer.
constexpr const Algorithm &CARPENTER =
    Calls<CarpenterMiner, carp_create, carp_data, carp_report, carp_mine, carp_delete>::ALGORITHM;
constexpr const Algorithm &ISTA =
    Calls<IstaMiner, ista_create, ista_data, ista_report, ista_mine, ista_delete>::ALGORITHM;

/* the Java variant code and flags through the entry's tables */
template <size_t V, size_t F>
const char *params(WideArgs *a, int target, int zmin, int zmax, int eval, int algo,
                   int mode, double supp, double thresh, const char *variant_msg,
                   const VariantRow (&variants)[V], const FlagRow (&flags)[F], int base)
{
  // Must run first: it fills the whole block, so an algo or mode set earlier would be overwritten
  // with the Java index and 0.
  const char *msg = wide_params(a, target, zmin, zmax, eval, algo, supp, thresh, variant_msg);
  if (msg) return msg;
  // algo is still the Java row index here: with algo 1 the block gets the variant field of row 1
  // in the entry's own table.
  a->algo = variants[algo].variant;
  a->mode = java_mode(flags, base, mode);
  return nullptr;
}

// A plain function with the Carpenter tables bound in, so that its type matches Params and both
// array_entry and file_entry can take it as a pointer.
const char *carp_params(WideArgs *a, int target, int zmin, int zmax, int eval,
                        int algo, int mode, double supp, double thresh)
{
  return params(a, target, zmin, zmax, eval, algo, mode, supp, thresh,
                "invalid Carpenter algorithm variant", CARP_VARIANTS, CARP_FLAGS,
                CARP_JAVA_MODE);
}

const char *ista_params(WideArgs *a, int target, int zmin, int zmax, int eval,
                        int algo, int mode, double supp, double thresh)
{
  return params(a, target, zmin, zmax, eval, algo, mode, supp, thresh,
                "invalid IsTa algorithm variant", ISTA_VARIANTS, ISTA_FLAGS, ISTA_JAVA_MODE);
}

using Params = const char *(WideArgs *, int, int, int, int, int, int, double, double);

jobjectArray array_entry(JNIEnv *env, jobjectArray tracts, jintArray wgts,
                         int target, int zmin, int zmax, jstring report,
                         int eval, int algo, int mode, jintArray border,
                         double supp, double thresh, Params *params,
                         const Algorithm &algorithm)
{
  // Tested before the parameters, so that null tracts give the NullPointerException even when
  // other arguments are bad.
  if (!tracts) return null_tracts(env);
  WideArgs a;
  const char *msg = params(&a, target, zmin, zmax, eval, algo, mode, supp, thresh);
  if (msg) return bad_argument(env, msg);
  // The null is the appearance table, which the entries here do not take. The block a lives on
  // this stack frame, which is enough because run_entry finishes the mining before it returns.
  return run_entry(env, {tracts, wgts, nullptr, report, border, target},
                   algorithm, &a);
}

jlong file_entry(JNIEnv *env, jobjectArray tracts, jintArray wgts, int target,
                 int zmin, int zmax, int eval, int algo, int mode,
                 jintArray border, double supp, double thresh,
                 const TextOutput &out, Params *params,
                 const Algorithm &algorithm)
{
  // 0 is a valid number of written sets, so it cannot signal a failure the way null does in
  // array_entry; -1 marks the pending exception.
  if (!tracts) { null_tracts(env); return -1; }
  WideArgs a;
  const char *msg = params(&a, target, zmin, zmax, eval, algo, mode, supp, thresh);
  if (msg) { bad_argument(env, msg); return -1; }
  return run_file_entry(env, {tracts, wgts, nullptr, nullptr, border, target},
                        out, algorithm, &a);
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_carpenter(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint algo, jint mode,
    jintArray border, jdouble supp, jdouble thresh) {
  return array_entry(env, tracts, wgts, target, zmin, zmax, report, eval, algo,
                     mode, border, supp, thresh, carp_params, CARPENTER);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_carpenterToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint algo, jint mode, jintArray border,
    jdouble supp, jdouble thresh, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  // The braces fill TextOutput by position. header, sep, imp and info share one type, so swapping
  // two of them would still compile.
  return file_entry(env, tracts, wgts, target, zmin, zmax, eval, algo, mode,
                    border, supp, thresh,
                    {file, names, first, title, header, sep, imp, info},
                    carp_params, CARPENTER);
}

JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_ista(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint algo, jint mode,
    jintArray border, jdouble supp, jdouble thresh) {
  // ista_params and ISTA belong together: the first translates variant and flags into IsTa's own
  // codes. Both miners take a WideArgs block, so a mixed pair would compile without complaint.
  return array_entry(env, tracts, wgts, target, zmin, zmax, report, eval, algo,
                     mode, border, supp, thresh, ista_params, ISTA);
}

JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_istaToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint algo, jint mode, jintArray border,
    jdouble supp, jdouble thresh, jstring file, jobjectArray names,
    jint first, jstring title, jstring header, jstring sep, jstring imp,
    jstring info) {
  return file_entry(env, tracts, wgts, target, zmin, zmax, eval, algo, mode,
                    border, supp, thresh,
                    {file, names, first, title, header, sep, imp, info},
                    ista_params, ISTA);
}

}  // extern "C"

/* The tool's request for carpenter and ista. */
const char *tarvo::binding::tool_carpista(const TrRequest &r, ToolCall *c) {
  // Only the first letter is looked at: 'c' selects Carpenter, and any other name selects IsTa.
  bool carp = r.entry[0] == 'c';
  c->algo = carp ? &CARPENTER : &ISTA;
  c->target = r.target;
  // The block comes from c and not from a local variable, because this function returns before the
  // mining starts. The 0 in the mode position passes no Java flag bits.
  return (carp ? carp_params : ista_params)(c->block<WideArgs>(), r.target, r.zmin, r.zmax,
                                            r.eval, r.variant, 0, r.supp, r.thresh);
}

/* frame.cpp: the common frame of the mining entries. */
#include <climits>
#include <mutex>

#include "binding/frame.h"
#include "binding/jstream.h"
#include "binding/jni_util.h"
#include "binding/jtables.h"
#include "binding/jtool.h"
#include "util/sigint.h"
#include "util/sigint_int.h"
#include "util/status.h"

using namespace tarvo::jni;

namespace tarvo::binding {

namespace {

/* Calls that overlap in time share one SIGINT installation and the abort
   flag (SigintScope): the running calls, newest first. */
std::mutex sigint_lock;
// Null also means that no handler is installed: the constructor installs on an empty list, and the
// destructor removes once the list is empty again. Read and change it only under sigint_lock.
SigintScope *sigint_calls = nullptr;

/* Collector buffers, freed when the frame is left. */
class Collector {
 public:
  // Zeroing the struct gives repfree a defined state even when the frame is left before repinit
  // has run.
  Collector() : col_{} {}
  ~Collector() { repfree(&col_); }
  Collector(const Collector &) = delete;
  Collector &operator=(const Collector &) = delete;
  ResultCollector *get() { return &col_; }
 private:
  ResultCollector col_;
};

}  // namespace

SigintScope::SigintScope() {
  std::lock_guard<std::mutex> lock(sigint_lock);
  if (!sigint_calls) sig_install();
  next_ = sigint_calls;
  sigint_calls = this;
  start_ = sig_requests();
  flagged_ = sig_aborted() != 0;
}

SigintScope::~SigintScope() {
  std::lock_guard<std::mutex> lock(sigint_lock);
  // p points at the link that leads to a scope, so the head and a middle entry are unlinked alike;
  // overlapping calls may end in any order.
  SigintScope **p = &sigint_calls;
  while (*p != this) p = &(*p)->next_;
  *p = next_;
  if (!sigint_calls) sig_remove();
  if (!sig_aborted()) return;
  /* clear the flag once every call running at the latest request is done */
  unsigned now = sig_requests();
  // Say A and B started at count 0, one abort request came, and C started at count 1. When B ends,
  // A still has 0 != 1 and the flag stays; when A ends, only C with 1 is left and the flag is
  // cleared.
  for (SigintScope *c = sigint_calls; c; c = c->next_)
    if (c->start_ != now) return;
  sig_clear(now);
}

bool SigintScope::aborted() const {
  return flagged_ || sig_aborted() != 0 || sig_requests() != start_;
}

const char *check_target(int target, unsigned allowed) {
  // The range test must come first, since shifting by a negative or too large count is undefined.
  // With allowed = 5 (bits 0 and 2), target 2 passes and target 1 fails.
  bool ok = target >= 0 && target <= TARGET_MAX && (allowed >> target & 1u);
  return ok ? nullptr : "invalid target type";
}

const char *check_sizes(int zmin, int *zmax) {
  if (zmin < 0) return "zmin must be >= 0";
  if (*zmax < 0) *zmax = INT_MAX;
  return *zmax < zmin ? "zmax must be >= zmin" : nullptr;
}

const char *check_conf(double conf) {
  return (conf >= 0 && conf <= 100) ? nullptr : "invalid confidence";
}

/* A NaN support would compare false with every count and mine nothing. */
const char *check_supp(double supp) {
  return (supp == supp) ? nullptr : "invalid support";
}

int java_measure(int eval) {
  if (static_cast<unsigned>(eval) >= static_cast<unsigned>(count(MEASURES)))
    return -1;
  return MEASURES[eval].measure;
}

jobjectArray bad_argument(JNIEnv *env, const char *msg) {
  return jthrow(env, IAE, msg);
}

jobjectArray null_tracts(JNIEnv *env) { return jthrow(env, NPE, "tracts"); }

int run_bag(JNIEnv *env, TransactionBag *bag, jintArray border, const Algorithm &algo,
            const void *args, const Sink &sink, const SigintScope &sigint) {
  void *miner = algo.create(args);
  if (!miner) { tbg_delete(bag, 1); return FRAME_NOMEM; }
  int r = algo.data(miner, bag);               /* the miner owns the bag */
  if (r != TV_OK) {
    algo.destroy(miner);
    return (sigint.aborted()) ? FRAME_ABORTED : (r == TV_NOFREQ) ? FRAME_NOFREQ : FRAME_NOMEM;
  }
  ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
  // The operands run in order and the first failure stops the chain. A sink result of 1 makes none
  // of them true: r < 0 fails and r == 0 skips isr_setup, so control goes on to the r > 0 test
  // below.
  if (!rep
  ||  algo.report(miner, rep) != 0             /* the miner owns rep */
  ||  isr_Jborder(env, rep, border) < 0
  ||  (r = sink.attach(env, sink.self, rep)) < 0
  ||  (r == 0 && isr_setup(rep) < 0)) {
    algo.destroy(miner);
    return FRAME_NOMEM;
  }
  if (r > 0) { algo.destroy(miner); return FRAME_PENDING; }
  r = algo.mine(miner, args);
  // finish needs the reporter, so it runs before destroy. Its result replaces the miner's code,
  // and a negative mining code skips it.
  if (r >= 0) r = sink.finish(env, sink.self, rep);
  algo.destroy(miner);
  // An abort wins even over r >= 0, so that a result cut short is not handed out as complete.
  if (r < 0 || sigint.aborted())
    return (sigint.aborted()) ? FRAME_ABORTED
         : (r == TV_NOFREQ) ? FRAME_NOFREQ : FRAME_NOMEM;
  return r ? FRAME_PENDING : FRAME_OK;
}

int run_frame(JNIEnv *env, const EntryInput &in, const Algorithm &algo,
              const void *args, const Sink &sink) {
  // Declared before the bag is built so that an abort during the input conversion counts too; it
  // ends only after frame_outcome has thrown.
  SigintScope sigint;
  TransactionBag *bag;
  if (in.file) {                               /* a file read natively */
    bool aborted = false;
    bag = tool_bag(in.file, &aborted);
    if (!bag) return frame_outcome(env, aborted || sigint.aborted() ? FRAME_ABORTED : FRAME_NOMEM);
  }
  else if (!(bag = tbg_fromJObj(env, in.tracts, in.wgts, in.appear)))
    return 1;                                  /* exception thrown */
  return frame_outcome(env, run_bag(env, bag, in.border, algo, args, sink, sigint));
}

int frame_outcome(JNIEnv *env, int r) {
  switch (r) {
    case FRAME_OK:      return 0;
    case FRAME_NOFREQ:  return 1;              /* no frequent item: null, nothing thrown */
    case FRAME_ABORTED: jthrow(env, INTR, "user abort"); return 1;
    case FRAME_NOMEM:   nomem(env); return 1;
    default:            return 1;              /* pending already */
  }
}

namespace {

struct CollectorSink {
  Collector col;
  jstring report;
  int target;
};

int collector_attach(JNIEnv *env, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<CollectorSink *>(self);
  return repinit(env, s->col.get(), rep, s->report, s->target) < 0 ? -1 : 0;
}

int collector_finish(JNIEnv *env, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<CollectorSink *>(self);
  return repterm(env, s->col.get(), rep, s->report, s->target);
}

}  // namespace

jobjectArray run_entry(JNIEnv *env, const EntryInput &in,
                       const Algorithm &algo, const void *args) {
  if (!in.report) return jthrow(env, NPE, "report");
  if (stream_entry(env, in, algo, args)) return nullptr;   /* sets went to the stream */
  CollectorSink sink{{}, in.report, in.target};
  if (run_frame(env, in, algo, args,
                {collector_attach, collector_finish, &sink}) != 0)
    return nullptr;
  // The reference is copied out before the destructor of sink frees the native buffers; the Java
  // array itself belongs to the virtual machine.
  return sink.col.get()->res;
}

}  // namespace tarvo::binding

/* frame.cpp: the common frame of the mining entries. */
#include <climits>
#include <mutex>

#include "binding/frame.h"
#include "binding/jni_util.h"
#include "util/sigint.h"

using namespace tarvo::jni;

namespace tarvo::binding {

namespace {

/* Java measure index -> measure number; 10 to 12 are not offered to Java,
   26 is the reporter's own log-ratio evaluation. */
constexpr int MEASURES[24] = {
  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14,
  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26 };

/* Calls that overlap in time share one SIGINT installation (SigintScope). */
std::mutex sigint_lock;
int sigint_users = 0;

/* Collector buffers, freed when the frame is left. */
class Collector {
 public:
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
  if (sigint_users++ == 0) sig_install();
}

SigintScope::~SigintScope() {
  std::lock_guard<std::mutex> lock(sigint_lock);
  if (--sigint_users == 0) sig_remove();
}

const char *check_target(int target, unsigned allowed) {
  bool ok = target >= 0 && target <= 8 && (allowed >> target & 1u);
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

int java_measure(int eval) {
  if (static_cast<unsigned>(eval) >= sizeof(MEASURES) / sizeof(*MEASURES))
    return -1;
  return MEASURES[eval];          /* a negative entry would reject it too */
}

jobjectArray bad_argument(JNIEnv *env, const char *msg) {
  return jthrow(env, IAE, msg);
}

jobjectArray null_tracts(JNIEnv *env) { return jthrow(env, NPE, "tracts"); }

jobjectArray run_entry(JNIEnv *env, const EntryInput &in,
                       const Algorithm &algo, const void *args) {
  if (!in.report) return jthrow(env, NPE, "report");
  SigintScope sigint;
  TransactionBag *bag = tbg_fromJObj(env, in.tracts, in.wgts, in.appear);
  if (!bag) return nullptr;                    /* exception thrown */
  void *miner = algo.create(args);
  if (!miner) { tbg_delete(bag, 1); return nomem(env); }
  int r = algo.data(miner, bag);               /* the miner owns the bag */
  if (r != 0) {
    algo.destroy(miner);
    return r == -1 ? nomem(env) : nullptr;     /* no frequent item: null */
  }
  Collector col;
  ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
  if (!rep
  ||  algo.report(miner, rep) != 0             /* the miner owns rep */
  ||  isr_Jborder(env, rep, in.border) < 0
  ||  repinit(env, col.get(), rep, in.report, in.target) < 0
  ||  isr_setup(rep) < 0) {
    algo.destroy(miner);
    return nomem(env);
  }
  r = algo.mine(miner, args);
  if (r >= 0) r = repterm(env, col.get(), rep, in.report, in.target);
  jobjectArray res = col.get()->res;
  algo.destroy(miner);
  if (sig_aborted()) {
    sig_abort(0);
    return jthrow(env, INTR, "user abort");
  }
  if (r < 0) return nomem(env);
  return res;           /* null with a pending exception when r > 0 */
}

}  // namespace tarvo::binding

/* jcall.cpp: tarvo.NativeCall, the abort flag of one mining call.

   The typed Java API gives every call a flag of its own: open() allocates
   it, enter() makes it the flag of the calling thread's mining calls (the
   miners poll it beside the shared flag through sig_aborted), cancel() sets
   it from any thread, leave() detaches it and close() frees it.  The Java
   side guarantees that cancel and close of one flag never overlap. */
#include <jni.h>

#include <atomic>
#include <new>

#include "binding/jni_util.h"
#include "util/alloc.h"
#include "util/sigint_int.h"

using namespace tarvo::jni;

namespace {
std::atomic<int> *flag_of(jlong h) { return reinterpret_cast<std::atomic<int> *>(h); }
}  // namespace

extern "C" {

// long open(): a cleared flag, or 0 with OutOfMemoryError pending
JNIEXPORT jlong JNICALL Java_tarvo_NativeCall_open(JNIEnv *env, jclass) {
  void *p = tv_malloc(sizeof(std::atomic<int>));
  if (!p) { jthrow(env, OOM, NOMEM); return 0; }
  return reinterpret_cast<jlong>(new (p) std::atomic<int>(0));
}

// void enter(long flag): the calling thread's calls poll flag from now on
JNIEXPORT void JNICALL Java_tarvo_NativeCall_enter(JNIEnv *, jclass, jlong h) {
  sig_call_flag(flag_of(h));
}

// void leave(): the calling thread's calls poll the shared flag only
JNIEXPORT void JNICALL Java_tarvo_NativeCall_leave(JNIEnv *, jclass) {
  sig_call_flag(nullptr);
}

// void cancel(long flag): stops the call that polls flag (any thread)
JNIEXPORT void JNICALL Java_tarvo_NativeCall_cancel(JNIEnv *, jclass, jlong h) {
  flag_of(h)->store(-1, std::memory_order_relaxed);
}

// void close(long flag): frees the flag (no call polls it any more)
JNIEXPORT void JNICALL Java_tarvo_NativeCall_close(JNIEnv *, jclass, jlong h) {
  std::atomic<int> *f = flag_of(h);
  f->~atomic();
  tv_free(f);
}

}  // extern "C"

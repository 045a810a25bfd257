/* jni_util.h: small helpers of the JNI binding layer (internal, C++ only).

   - jthrow() throws a Java exception by class name and message; an exception
     that is already pending (for instance the virtual machine's own
     OutOfMemoryError after a failed NewIntArray) is cleared first, so that
     the caller always sees the library's documented exception and no JNI
     function is ever called with an exception pending.
   - PinnedInts pins the elements of an int[] for reading and releases them
     without copying back when it goes out of scope.
   - LocalRef deletes a local reference when it goes out of scope.
   None of them allocates native memory or throws C++ exceptions. */
#ifndef TARVO_JNI_UTIL_H
#define TARVO_JNI_UTIL_H

#include <jni.h>

namespace tarvo::jni {

inline constexpr const char *NPE = "java/lang/NullPointerException";
inline constexpr const char *IAE = "java/lang/IllegalArgumentException";
inline constexpr const char *OOM = "java/lang/OutOfMemoryError";
inline constexpr const char *INTR = "java/lang/InterruptedException";
inline constexpr const char *CNFE = "java/lang/ClassNotFoundException";
inline constexpr const char *NOMEM = "not enough memory";

/* Throws cls(msg); always returns null, so callers can write
   `return jthrow(env, IAE, "...");` in a function returning a reference. */
inline jobjectArray jthrow(JNIEnv *env, const char *cls, const char *msg) {
  if (env->ExceptionCheck()) env->ExceptionClear();
  jclass c = env->FindClass(cls);
  if (!c) return nullptr;        /* FindClass has thrown NoClassDefFoundError */
  env->ThrowNew(c, msg);
  env->DeleteLocalRef(c);
  return nullptr;
}

inline jobjectArray nomem(JNIEnv *env) { return jthrow(env, OOM, NOMEM); }

class LocalRef {
 public:
  LocalRef(JNIEnv *env, jobject ref) : env_(env), ref_(ref) {}
  ~LocalRef() { if (ref_) env_->DeleteLocalRef(ref_); }
  LocalRef(const LocalRef &) = delete;
  LocalRef &operator=(const LocalRef &) = delete;
  jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
 private:
  JNIEnv *env_;
  jobject ref_;
};

/* Elements of an int[] (null array: no elements); ok() is false when the
   virtual machine could not provide them (OutOfMemoryError pending). */
class PinnedInts {
 public:
  PinnedInts(JNIEnv *env, jintArray arr)
      : env_(env), arr_(arr),
        p_(arr ? env->GetIntArrayElements(arr, nullptr) : nullptr),
        n_(p_ ? env->GetArrayLength(arr) : 0) {}
  ~PinnedInts() { release(); }
  PinnedInts(const PinnedInts &) = delete;
  PinnedInts &operator=(const PinnedInts &) = delete;
  void release() {
    if (p_) env_->ReleaseIntArrayElements(arr_, p_, JNI_ABORT);
    p_ = nullptr;
  }
  bool ok() const { return !arr_ || p_; }
  const jint *data() const { return p_; }
  jsize size() const { return n_; }
  jint operator[](jsize i) const { return p_[i]; }
 private:
  JNIEnv *env_;
  jintArray arr_;
  jint *p_;
  jsize n_;
};

}  // namespace tarvo::jni

#endif

/* jtfile.cpp: the reader of transaction files for Java (JNITARVO.readFile).
   The file is read and parsed natively; Java gets the transactions, the
   weights and the names' bytes. */
#include <cstring>
#include <jni.h>

#include "binding/jni_util.h"
#include "data/tfile.h"

using namespace tarvo::jni;

namespace {

struct FileGuard {
  TaFile *f;
  ~FileGuard() { tf_delete(f); }
};

/* {int[][] tracts, int[] weights or null, byte[][] names, int[] {first}} */
jobjectArray result(JNIEnv *env, const TaFile *f)
{
  LocalRef ocls(env, env->FindClass("java/lang/Object"));
  LocalRef icls(env, env->FindClass("[I"));
  LocalRef bcls(env, env->FindClass("[B"));
  if (!ocls || !icls || !bcls) return nullptr;
  int n = tf_cnt(f), k = tf_namecnt(f);
  LocalRef out(env, env->NewObjectArray(4, (jclass)ocls.get(), nullptr));
  LocalRef tracts(env, env->NewObjectArray(n, (jclass)icls.get(), nullptr));
  LocalRef names(env, env->NewObjectArray(k, (jclass)bcls.get(), nullptr));
  LocalRef first(env, env->NewIntArray(1));
  if (!out || !tracts || !names || !first) return nomem(env);
  for (int t = 0; t < n; t++) {
    LocalRef a(env, env->NewIntArray(tf_size(f, t)));
    if (!a) return nomem(env);
    env->SetIntArrayRegion((jintArray)a.get(), 0, tf_size(f, t), tf_items(f, t));
    env->SetObjectArrayElement((jobjectArray)tracts.get(), t, a.get());
  }
  for (int i = 0; i < k; i++) {
    size_t len;
    const char *p = tf_name(f, tf_first(f) + i, &len);
    LocalRef b(env, env->NewByteArray((jsize)len));
    if (!b) return nomem(env);
    env->SetByteArrayRegion((jbyteArray)b.get(), 0, (jsize)len, (const jbyte *)p);
    env->SetObjectArrayElement((jobjectArray)names.get(), i, b.get());
  }
  if (tf_weighted(f)) {
    LocalRef w(env, env->NewIntArray(n));
    if (!w) return nomem(env);
    for (int t = 0; t < n; t++) {
      jint v = tf_weight(f, t);
      env->SetIntArrayRegion((jintArray)w.get(), t, 1, &v);
    }
    env->SetObjectArrayElement((jobjectArray)out.get(), 1, w.get());
  }
  jint fst = tf_first(f);
  env->SetIntArrayRegion((jintArray)first.get(), 0, 1, &fst);
  env->SetObjectArrayElement((jobjectArray)out.get(), 0, tracts.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 2, names.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 3, first.get());
  return (jobjectArray)env->NewLocalRef(out.get());
}

/* {long[] {code, line}, byte[] message}: the message may quote a name's
   bytes, which need not be UTF-8 */
jobjectArray failure(JNIEnv *env, const TfError &err)
{
  if (err.code == TF_ENOMEM) return nomem(env);
  LocalRef ocls(env, env->FindClass("java/lang/Object"));
  if (!ocls) return nullptr;
  LocalRef out(env, env->NewObjectArray(2, (jclass)ocls.get(), nullptr));
  LocalRef nums(env, env->NewLongArray(2));
  jsize len = (jsize)std::strlen(err.msg);
  LocalRef msg(env, env->NewByteArray(len));
  if (!out || !nums || !msg) return nomem(env);
  env->SetByteArrayRegion((jbyteArray)msg.get(), 0, len, (const jbyte *)err.msg);
  jlong v[2] = {err.code, err.line};
  env->SetLongArrayRegion((jlongArray)nums.get(), 0, 2, v);
  env->SetObjectArrayElement((jobjectArray)out.get(), 0, nums.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 1, msg.get());
  return (jobjectArray)env->NewLocalRef(out.get());
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL
Java_tarvo_JNITARVO_readFile(JNIEnv *env, jclass, jstring path, jbyteArray data, jint wgtcol)
{
  if (!path && !data) return jthrow(env, NPE, "path and data are null");
  if (wgtcol < TF_NOWGT || wgtcol > TF_WGTLAST) return jthrow(env, IAE, "invalid weight column");
  TfError err{};
  FileGuard g{nullptr};
  if (path) {
    const char *p = env->GetStringUTFChars(path, nullptr);
    if (!p) return nomem(env);
    g.f = tf_read(p, wgtcol, &err);
    env->ReleaseStringUTFChars(path, p);
  }
  else {
    jsize n = env->GetArrayLength(data);
    jbyte *b = (jbyte *)env->GetPrimitiveArrayCritical(data, nullptr);
    if (!b) return nomem(env);
    g.f = tf_parse(b, (size_t)n, wgtcol, &err);
    env->ReleasePrimitiveArrayCritical(data, b, JNI_ABORT);
  }
  return g.f ? result(env, g.f) : failure(env, err);
}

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

/* The file at path, or the bytes of data: true with g.f set or with err
   filled in; false with an exception pending. */
bool read_input(JNIEnv *env, jstring path, jbyteArray data, jint wgtcol, FileGuard &g,
                TfError &err, int threads = 1)
{
  if (!path && !data) return jthrow(env, NPE, "path and data are null"), false;
  if (wgtcol < TF_NOWGT || wgtcol > TF_WGTLAST) return jthrow(env, IAE, "invalid weight column"), false;
  if (path) {
    const char *p = env->GetStringUTFChars(path, nullptr);
    if (!p) return nomem(env), false;
    g.f = tf_readx(p, wgtcol, threads, &err);
    env->ReleaseStringUTFChars(path, p);
  }
  else {
    jsize n = env->GetArrayLength(data);
    jbyte *b = (jbyte *)env->GetPrimitiveArrayCritical(data, nullptr);
    if (!b) return nomem(env), false;
    g.f = tf_parsex(b, (size_t)n, wgtcol, threads, &err);
    env->ReleasePrimitiveArrayCritical(data, b, JNI_ABORT);
  }
  return true;
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL
Java_tarvo_JNITARVO_readFile(JNIEnv *env, jclass, jstring path, jbyteArray data, jint wgtcol)
{
  TfError err{};
  FileGuard g{nullptr};
  if (!read_input(env, path, data, wgtcol, g, err)) return nullptr;
  return g.f ? result(env, g.f) : failure(env, err);
}

/*----------------------------------------------------------------------------
  Files held open by handle, for the Java tool: the transactions stay in
  native memory and the entries mine them there (jtoolrun.cpp).  A handle
  is a number, not an address, so that a stale or made-up one is refused
  rather than followed; a file closed while a call uses it is deleted when
  that call ends.
----------------------------------------------------------------------------*/
#include <mutex>

#include "binding/jtool.h"
#include "util/alloc.h"

namespace {

struct Open {
  long long id;
  TaFile *f;
  int uses;
  bool closed;
  Open *next;
};

std::mutex open_lock;
Open *open_files = nullptr;
long long next_id = 1;

Open **find_open(long long id) {
  Open **p = &open_files;
  while (*p && (*p)->id != id) p = &(*p)->next;
  return p;
}

/* drops the entry *p when it is closed and unused (lock held) */
void drop(Open **p) {
  Open *o = *p;
  if (!o->closed || o->uses > 0) return;
  *p = o->next;
  tf_delete(o->f);
  tv_free(o);
}

}  // namespace

const TaFile *tarvo::binding::tool_acquire(long long id) {
  std::lock_guard<std::mutex> l(open_lock);
  Open *o = *find_open(id);
  if (!o || o->closed) return nullptr;
  o->uses++;
  return o->f;
}

void tarvo::binding::tool_release(long long id) {
  std::lock_guard<std::mutex> l(open_lock);
  Open **p = find_open(id);
  if (!*p) return;
  (*p)->uses--;
  drop(p);
}

/* Object[] openFile(String path, byte[] data, int wgtcol): as readFile,
   but the transactions stay in native memory: {long[] {handle, count},
   byte[][] names, int[] {first}}, or readFile's failure form. */
namespace {

jobjectArray open_file(JNIEnv *env, jstring path, jbyteArray data, jint wgtcol, int threads)
{
  TfError err{};
  FileGuard g{nullptr};
  if (!read_input(env, path, data, wgtcol, g, err, threads)) return nullptr;
  if (!g.f) return failure(env, err);
  LocalRef ocls(env, env->FindClass("java/lang/Object"));
  LocalRef bcls(env, env->FindClass("[B"));
  if (!ocls || !bcls) return nullptr;
  int k = tf_namecnt(g.f);
  LocalRef out(env, env->NewObjectArray(3, (jclass)ocls.get(), nullptr));
  LocalRef nums(env, env->NewLongArray(2));
  LocalRef names(env, env->NewObjectArray(k, (jclass)bcls.get(), nullptr));
  LocalRef first(env, env->NewIntArray(1));
  if (!out || !nums || !names || !first) return nomem(env);
  for (int i = 0; i < k; i++) {
    size_t len;
    const char *p = tf_name(g.f, tf_first(g.f) + i, &len);
    LocalRef b(env, env->NewByteArray((jsize)len));
    if (!b) return nomem(env);
    env->SetByteArrayRegion((jbyteArray)b.get(), 0, (jsize)len, (const jbyte *)p);
    env->SetObjectArrayElement((jobjectArray)names.get(), i, b.get());
  }
  jint fst = tf_first(g.f);
  env->SetIntArrayRegion((jintArray)first.get(), 0, 1, &fst);
  Open *o = static_cast<Open *>(tv_malloc(sizeof(Open)));
  if (!o) return nomem(env);
  jlong v[2];
  {
    std::lock_guard<std::mutex> l(open_lock);
    *o = {next_id++, g.f, 0, false, open_files};
    open_files = o;
    v[0] = o->id;
  }
  v[1] = tf_cnt(g.f);
  g.f = nullptr;                        /* the table owns it now */
  env->SetLongArrayRegion((jlongArray)nums.get(), 0, 2, v);
  env->SetObjectArrayElement((jobjectArray)out.get(), 0, nums.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 1, names.get());
  env->SetObjectArrayElement((jobjectArray)out.get(), 2, first.get());
  return (jobjectArray)env->NewLocalRef(out.get());
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL
Java_tarvo_JNITARVO_openFile(JNIEnv *env, jclass, jstring path, jbyteArray data, jint wgtcol)
{
  return open_file(env, path, data, wgtcol, 1);
}

/* Object[] openFileThreads(String path, byte[] data, int wgtcol, int
   threads): openFile read on up to threads threads (0: one per processor). */
extern "C" JNIEXPORT jobjectArray JNICALL
Java_tarvo_JNITARVO_openFileThreads(JNIEnv *env, jclass, jstring path, jbyteArray data,
                                    jint wgtcol, jint threads)
{
  return open_file(env, path, data, wgtcol, tarvo::binding::thread_count(threads));
}

/* void closeFile(long handle): frees the file (once no call uses it);
   unknown and closed handles are ignored. */
extern "C" JNIEXPORT void JNICALL
Java_tarvo_JNITARVO_closeFile(JNIEnv *, jclass, jlong id)
{
  std::lock_guard<std::mutex> l(open_lock);
  Open **p = find_open(id);
  if (!*p) return;
  (*p)->closed = true;
  drop(p);
}

/* Object[] fileTransactions(long handle): the transactions of an open file
   as readFile gives them ({int[][] tracts, int[] weights or null, byte[][]
   names, int[] {first}}), for the entries that take Java arrays. */
extern "C" JNIEXPORT jobjectArray JNICALL
Java_tarvo_JNITARVO_fileTransactions(JNIEnv *env, jclass, jlong id)
{
  const TaFile *f = tarvo::binding::tool_acquire(id);
  if (!f) return jthrow(env, IAE, "invalid file handle");
  jobjectArray r = result(env, f);
  tarvo::binding::tool_release(id);
  return r;
}

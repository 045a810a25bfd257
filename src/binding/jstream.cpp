/* jstream.cpp: tarvo.NativeStream, item sets handed to Java in chunks while
   the mining runs.

   enter() gives the calling thread a stream: the next mining entry called
   on that thread (any of JNITARVO's array entries) sends its item sets to
   the stream instead of collecting them, and returns null.  The stream
   gathers up to `chunk` sets in native buffers and, whenever they are full
   and at the end, calls the Java sink's
     boolean chunk(int n, int[] items, int[] offsets, int[] supports,
                   double[] evals)
   on the calling thread: set i has the item values items[offsets[i] ..
   offsets[i+1]).  A sink that returns false (its consumer threw) stops the
   mining through the call's abort flag; so does an exhausted Java heap.
   leave() ends the stream, frees its buffers and tells how it went. */
#include <jni.h>

#include <atomic>

#include "binding/frame.h"
#include "binding/jbinding.h"
#include "binding/jni_util.h"
#include "binding/jstream.h"
#include "util/alloc.h"

using namespace tarvo::jni;

namespace {

enum { ST_OK = 0, ST_STOPPED = 1, ST_NOMEM = 2 };

struct Stream {
  jobject sink;                 /* the Java sink (global reference) */
  jmethodID chunk_m;
  std::atomic<int> *flag;       /* the call's abort flag */
  int cap;                      /* sets per chunk */
  int n;                        /* sets gathered */
  int nitems, icap;             /* items gathered, room */
  int *items, *offs, *supps;
  double *evals;
  const int *values;            /* item value by code (reporter attached), or null */
  int *valbuf;
  int state;
  JNIEnv *env;
};

thread_local Stream *current = nullptr;

void stop(Stream *s, int state) {
  if (s->state == ST_OK) s->state = state;
  s->flag->store(-1, std::memory_order_relaxed);
}

/* Hands the gathered sets to the Java sink. */
void flush(Stream *s) {
  if (s->n == 0 || s->state != ST_OK) { s->n = s->nitems = 0; return; }
  JNIEnv *env = s->env;
  jintArray it = env->NewIntArray(s->nitems);
  jintArray of = it ? env->NewIntArray(s->n + 1) : nullptr;
  jintArray su = of ? env->NewIntArray(s->n) : nullptr;
  jdoubleArray ev = su ? env->NewDoubleArray(s->n) : nullptr;
  if (!ev) {
    env->ExceptionClear();
    stop(s, ST_NOMEM);
  } else {
    env->SetIntArrayRegion(it, 0, s->nitems, s->items);
    env->SetIntArrayRegion(of, 0, s->n + 1, s->offs);
    env->SetIntArrayRegion(su, 0, s->n, s->supps);
    env->SetDoubleArrayRegion(ev, 0, s->n, s->evals);
    jboolean ok = env->CallBooleanMethod(s->sink, s->chunk_m, s->n, it, of, su, ev);
    if (env->ExceptionCheck()) { env->ExceptionClear(); ok = JNI_FALSE; }
    if (!ok) stop(s, ST_STOPPED);
  }
  if (it) env->DeleteLocalRef(it);
  if (of) env->DeleteLocalRef(of);
  if (su) env->DeleteLocalRef(su);
  if (ev) env->DeleteLocalRef(ev);
  s->n = s->nitems = 0;
}

void stream_set(ItemSetReporter *rep, void *data) {
  Stream *s = static_cast<Stream *>(data);
  if (s->state != ST_OK) return;
  int k = isr_cnt(rep);
  if (s->nitems + k > s->icap) {
    int cap = s->icap;
    while (s->nitems + k > cap) cap *= 2;
    void *p = tv_realloc(s->items, static_cast<size_t>(cap) * sizeof(int));
    if (!p) { stop(s, ST_NOMEM); return; }
    s->items = static_cast<int *>(p);
    s->icap = cap;
  }
  int *dst = s->items + s->nitems;
  for (int i = 0; i < k; i++) dst[i] = s->values[isr_itemx(rep, i)];
  s->nitems += k;
  s->supps[s->n] = isr_supp(rep);
  s->evals[s->n] = isr_eval(rep);
  s->offs[++s->n] = s->nitems;
  if (s->n == s->cap) flush(s);
}

int stream_attach(JNIEnv *env, void *self, ItemSetReporter *rep) {
  Stream *s = static_cast<Stream *>(self);
  ItemBase *base = isr_base(rep);
  int n = ib_cnt(base);
  s->valbuf = static_cast<int *>(tv_malloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(int)));
  if (!s->valbuf) return -1;
  for (int i = 0; i < n; i++) s->valbuf[i] = *static_cast<const int *>(ib_name(base, i));
  s->values = s->valbuf;
  s->env = env;
  isr_setrepo(rep, stream_set, s);
  return 0;
}

int stream_finish(JNIEnv *, void *self, ItemSetReporter *) {
  flush(static_cast<Stream *>(self));
  return 0;
}

void free_stream(Stream *s) {
  tv_free(s->items); tv_free(s->offs); tv_free(s->supps); tv_free(s->evals);
  tv_free(s->valbuf);
  tv_free(s);
}

}  // namespace

namespace tarvo::binding {

bool stream_entry(JNIEnv *env, const EntryInput &in, const Algorithm &algo, const void *args) {
  Stream *s = current;
  if (!s) return false;
  current = nullptr;           /* one entry per stream */
  s->n = s->nitems = 0;
  s->offs[0] = 0;
  run_frame(env, in, algo, args, {stream_attach, stream_finish, s});
  tv_free(s->valbuf);
  s->valbuf = nullptr;
  current = s;
  return true;
}

}  // namespace tarvo::binding

extern "C" {

// long enter(Object sink, int chunk, long flag): a stream for the next entry
// on this thread; 0 with OutOfMemoryError pending
JNIEXPORT jlong JNICALL Java_tarvo_NativeStream_enter(JNIEnv *env, jclass, jobject sink,
                                                     jint chunk, jlong flag) {
  jclass c = env->GetObjectClass(sink);
  jmethodID m = c ? env->GetMethodID(c, "chunk", "(I[I[I[I[D)Z") : nullptr;
  if (c) env->DeleteLocalRef(c);
  if (!m) return 0;            /* NoSuchMethodError pending */
  Stream *s = static_cast<Stream *>(tv_calloc(1, sizeof(Stream)));
  int cap = chunk > 0 ? chunk : 1;
  if (s) {
    s->cap = cap;
    s->icap = 4 * cap;
    s->items = static_cast<int *>(tv_malloc(static_cast<size_t>(s->icap) * sizeof(int)));
    s->offs = static_cast<int *>(tv_malloc((static_cast<size_t>(cap) + 1) * sizeof(int)));
    s->supps = static_cast<int *>(tv_malloc(static_cast<size_t>(cap) * sizeof(int)));
    s->evals = static_cast<double *>(tv_malloc(static_cast<size_t>(cap) * sizeof(double)));
  }
  if (!s || !s->items || !s->offs || !s->supps || !s->evals) {
    if (s) free_stream(s);
    jthrow(env, OOM, NOMEM);
    return 0;
  }
  s->sink = env->NewGlobalRef(sink);
  if (!s->sink) {
    free_stream(s);
    jthrow(env, OOM, NOMEM);
    return 0;
  }
  s->chunk_m = m;
  s->flag = reinterpret_cast<std::atomic<int> *>(flag);
  current = s;
  return reinterpret_cast<jlong>(s);
}

// int leave(long stream): ends the stream; 0 fine, 1 the sink stopped it,
// 2 the Java heap ran out
JNIEXPORT jint JNICALL Java_tarvo_NativeStream_leave(JNIEnv *env, jclass, jlong h) {
  Stream *s = reinterpret_cast<Stream *>(h);
  current = nullptr;
  env->DeleteGlobalRef(s->sink);
  int st = s->state;
  free_stream(s);
  return st;
}

}  // extern "C"

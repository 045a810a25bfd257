/* jstream.cpp: tarvo.NativeStream, item sets handed to Java in chunks while
   the mining runs.

   enter() gives the calling thread a stream: the next mining entry called
   on that thread (any of JNITARVO's array entries) sends its item sets to
   the stream instead of collecting them, and returns null.  The stream
   gathers up to `chunk` sets in native buffers and, whenever they are full
   and at the end, copies them into Java arrays it keeps for the whole
   stream and calls the Java sink's
     boolean chunk(int n, int[] sizes, int[] items, int[] offsets,
                   int[] supports, double[] evals)
   on the calling thread.  The sets share prefixes: set i has sizes[i]
   items, the first sizes[i] - (offsets[i+1] - offsets[i]) of them are the
   first items of set i - 1 and the rest are items[offsets[i] ..
   offsets[i+1]); set 0 of a chunk is given in full.  A flat stream gives
   every set in full (and leaves sizes alone).  Sets come in depth
   first order, so most carry one new item or none.  The arrays are refilled
   for every chunk (only their first n, n + 1 and offsets[n] entries are
   current).  A sink that returns false
   (its consumer threw) stops the mining through the call's abort flag; so
   does an exhausted Java heap.  leave() ends the stream, frees its buffers
   and tells how it went.

   Most sets arrive as blocks (isr_setblock): a reported set with its
   perfect extensions, which the stream expands itself in the reporter's
   order in one array of the current item values; a set costs its new
   items and four stores. */
#include <jni.h>

#include <atomic>
#include <bit>
#include <cstdint>

#include "binding/frame.h"
#include "binding/jbinding.h"
#include "binding/jni_util.h"
#include "binding/jstream.h"
#include "util/alloc.h"
#include "util/sigint.h"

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
  int *sizes, *items, *offs, *supps;
  double *evals;
  bool evnz;                    /* an evaluation other than +0 gathered */
  bool evdirty;                 /* the Java evals hold such a value */
  jintArray jsizes, jitems, joffs, jsupps;   /* the Java arrays (global references) */
  jdoubleArray jevals;
  int jicap;                    /* length of jitems */
  const int *values;            /* item value by code (reporter attached), or null */
  int *valbuf;
  int *cur, *pexv;              /* values of the set being expanded, of its extensions */
  int *kpos;                    /* the expansion's stack */
  int same;                     /* cur[0 .. same) starts the last gathered set */
  bool flat;                    /* every set in full (no shared prefixes) */
  int zmin, zmax, bsupp;        /* limits and support of the block */
  double beval;                 /* its evaluation */
  bool halt;                    /* stopped or aborted: expand no further */
  int state;
  JNIEnv *env;
};

thread_local Stream *current = nullptr;

void stop(Stream *s, int state) {
  if (s->state == ST_OK) s->state = state;
  s->halt = true;
  s->flag->store(-1, std::memory_order_relaxed);
}

/* Replaces a Java array (global reference) by a new one of the given
   length; false (array unchanged, no exception pending) if the heap is
   exhausted. */
template <class A, class New>
bool renew(JNIEnv *env, A &arr, jsize len, New make) {
  A a = (env->*make)(len);
  jobject g = a ? env->NewGlobalRef(a) : nullptr;
  if (a) env->DeleteLocalRef(a);
  if (!g) { env->ExceptionClear(); return false; }
  if (arr) env->DeleteGlobalRef(arr);
  arr = static_cast<A>(g);
  return true;
}

/* Hands the gathered sets to the Java sink. */
void flush(Stream *s) {
  if (s->n == 0 || s->state != ST_OK) { s->n = s->nitems = 0; return; }
  JNIEnv *env = s->env;
  if (s->nitems > s->jicap) {
    if (!renew(env, s->jitems, s->icap, &JNIEnv::NewIntArray)) { stop(s, ST_NOMEM); return; }
    s->jicap = s->icap;
  }
  if (!s->flat) env->SetIntArrayRegion(s->jsizes, 0, s->n, s->sizes);
  env->SetIntArrayRegion(s->jitems, 0, s->nitems, s->items);
  env->SetIntArrayRegion(s->joffs, 0, s->n + 1, s->offs);
  env->SetIntArrayRegion(s->jsupps, 0, s->n, s->supps);
  if (s->evnz || s->evdirty) {         /* else the Java evals are all 0 */
    env->SetDoubleArrayRegion(s->jevals, 0, s->n, s->evals);
    s->evdirty = s->evnz;
  }
  jboolean ok = env->CallBooleanMethod(s->sink, s->chunk_m, s->n, s->jsizes, s->jitems,
                                       s->joffs, s->jsupps, s->jevals);
  if (env->ExceptionCheck()) { env->ExceptionClear(); ok = JNI_FALSE; }
  if (!ok) stop(s, ST_STOPPED);
  else if (sig_aborted()) s->halt = true;   /* a long block ends soon */
  s->n = s->nitems = 0;
  s->same = 0;                          /* the next chunk starts in full */
  s->evnz = false;
}

/* Makes room for k more items; false when memory ran out (stopped). */
bool grow(Stream *s, int k) {
  int cap = s->icap;
  while (s->nitems + k > cap) cap *= 2;
  void *p = tv_realloc(s->items, static_cast<size_t>(cap) * sizeof(int));
  if (!p) { stop(s, ST_NOMEM); return false; }
  s->items = static_cast<int *>(p);
  s->icap = cap;
  return true;
}

/* Writes v at position i of the current values. */
inline void setcur(Stream *s, int i, int v) {
  if (i < s->same && s->cur[i] != v) s->same = i;
  s->cur[i] = v;
}

/* Gathers the set cur[0 .. k): its items after the prefix it shares. */
inline void put(Stream *s, int k, int supp, double eval) {
  int from = s->flat ? 0 : s->same < k ? s->same : k;
  if (s->nitems + (k - from) > s->icap && !grow(s, k - from)) return;
  for (int i = from; i < k; i++) s->items[s->nitems++] = s->cur[i];
  s->same = k;
  s->sizes[s->n] = k;
  s->supps[s->n] = supp;
  s->evals[s->n] = eval;
  s->offs[++s->n] = s->nitems;
  if (s->n == s->cap) flush(s);
}

/* Gathers the current values cur[0 .. c) extended by every subset of the
   p extension values pexv[0 .. p) that fits the size limits, supersets
   before their subsets (the order in which the reporter calls the set
   callback: the children of a set, the extensions from the most recent
   one down, then the set itself).  An explicit stack of loop positions
   (kpos[d]: the extensions still to try at depth d) and the gathering
   state in locals keep the loop tight; the state goes back to the stream
   only around a flush. */
void expand(Stream *s, int c, int p) {
  int *cur = s->cur, *kpos = s->kpos;
  const int *pexv = s->pexv;
  const int zmin = s->zmin, zmax = s->zmax, supp = s->bsupp, cap = s->cap;
  const double eval = s->beval;
  const bool flat = s->flat;
  int n = s->n, nitems = s->nitems, same = s->same;
  int *sizes = s->sizes, *items = s->items, *offs = s->offs, *supps = s->supps;
  double *evals = s->evals;
  int d = 0, cnt = c;
  kpos[0] = p;
  for (;;) {
    int k = kpos[d] - 1;
    if (k >= 0 && cnt < zmax && cnt + 1 + k >= zmin) {
      kpos[d] = k;                      /* next: child with extension k */
      int v = pexv[k];
      if (cnt < same && cur[cnt] != v) same = cnt;
      cur[cnt++] = v;
      kpos[++d] = k;                    /* its children: extensions below k */
      continue;
    }
    if (cnt >= zmin) {                  /* the children are done: the set */
      int from = same < cnt ? same : cnt;
      if (flat) from = 0;
      if (nitems + (cnt - from) > s->icap) {
        s->nitems = nitems;
        if (!grow(s, cnt - from)) return;
        items = s->items;
      }
      for (int i = from; i < cnt; i++) items[nitems++] = cur[i];
      same = cnt;
      sizes[n] = cnt;
      supps[n] = supp;
      evals[n] = eval;
      offs[++n] = nitems;
      if (n == cap) {
        s->n = n; s->nitems = nitems; s->same = same;
        flush(s);
        if (s->halt) return;
        n = nitems = same = 0;
      }
    }
    if (d == 0) break;
    d--; cnt--;
  }
  s->n = n; s->nitems = nitems; s->same = same;
}

void stream_block(ItemSetReporter *rep, void *data, int p) {
  Stream *s = static_cast<Stream *>(data);
  if (s->halt) return;
  int c = isr_cnt(rep);
  const int *items = isr_items(rep), *pexs = isr_pexs(rep);
  for (int i = 0; i < c; i++) setcur(s, i, s->values[items[i]]);
  for (int i = 0; i < p; i++) s->pexv[i] = s->values[pexs[i]];
  s->zmin = isr_zmin(rep);
  s->zmax = isr_zmax(rep);
  s->bsupp = isr_supp(rep);
  s->beval = isr_eval(rep);
  if (std::bit_cast<uint64_t>(s->beval) != 0) s->evnz = true;
  expand(s, c, p);
}

void stream_set(ItemSetReporter *rep, void *data) {
  Stream *s = static_cast<Stream *>(data);
  if (s->halt) return;
  int k = isr_cnt(rep);
  const int *items = isr_items(rep);
  for (int i = 0; i < k; i++) setcur(s, i, s->values[items[i]]);
  double e = isr_eval(rep);
  if (std::bit_cast<uint64_t>(e) != 0) s->evnz = true;
  put(s, k, isr_supp(rep), e);
}

int stream_attach(JNIEnv *env, void *self, ItemSetReporter *rep) {
  Stream *s = static_cast<Stream *>(self);
  ItemBase *base = isr_base(rep);
  int n = ib_cnt(base), z = isr_capacity(rep) + 1;
  s->valbuf = static_cast<int *>(tv_malloc((static_cast<size_t>(n > 0 ? n : 1) + 3 * z)
                                           * sizeof(int)));
  if (!s->valbuf) return -1;
  for (int i = 0; i < n; i++) s->valbuf[i] = *static_cast<const int *>(ib_name(base, i));
  s->values = s->valbuf;
  s->cur = s->valbuf + (n > 0 ? n : 1);
  s->pexv = s->cur + z;
  s->kpos = s->pexv + z;
  s->env = env;
  isr_setrepo(rep, stream_set, s);
  isr_setblock(rep, stream_block, s);
  return 0;
}

int stream_finish(JNIEnv *, void *self, ItemSetReporter *) {
  flush(static_cast<Stream *>(self));
  return 0;
}

void free_stream(JNIEnv *env, Stream *s) {
  if (s->sink) env->DeleteGlobalRef(s->sink);
  if (s->jsizes) env->DeleteGlobalRef(s->jsizes);
  if (s->jitems) env->DeleteGlobalRef(s->jitems);
  if (s->joffs) env->DeleteGlobalRef(s->joffs);
  if (s->jsupps) env->DeleteGlobalRef(s->jsupps);
  if (s->jevals) env->DeleteGlobalRef(s->jevals);
  tv_free(s->sizes); tv_free(s->items); tv_free(s->offs); tv_free(s->supps); tv_free(s->evals);
  tv_free(s->valbuf);
  tv_free(s);
}

}  // namespace

namespace tarvo::binding {

bool stream_entry(JNIEnv *env, const EntryInput &in, const Algorithm &algo, const void *args) {
  Stream *s = current;
  if (!s) return false;
  current = nullptr;           /* one entry per stream */
  s->n = s->nitems = s->same = 0;
  s->offs[0] = 0;
  run_frame(env, in, algo, args, {stream_attach, stream_finish, s});
  tv_free(s->valbuf);
  s->valbuf = nullptr;
  current = s;
  return true;
}

}  // namespace tarvo::binding

extern "C" {

// long enter(Object sink, int chunk, long flag, boolean flat): a stream for
// the next entry on this thread; 0 with OutOfMemoryError pending
JNIEXPORT jlong JNICALL Java_tarvo_NativeStream_enter(JNIEnv *env, jclass, jobject sink,
                                                     jint chunk, jlong flag, jboolean flat) {
  jclass c = env->GetObjectClass(sink);
  jmethodID m = c ? env->GetMethodID(c, "chunk", "(I[I[I[I[I[D)Z") : nullptr;
  if (c) env->DeleteLocalRef(c);
  if (!m) return 0;            /* NoSuchMethodError pending */
  Stream *s = static_cast<Stream *>(tv_calloc(1, sizeof(Stream)));
  int cap = chunk > 0 ? chunk : 1;
  if (s) {
    s->cap = cap;
    s->icap = cap;
    s->sizes = static_cast<int *>(tv_malloc(static_cast<size_t>(cap) * sizeof(int)));
    s->items = static_cast<int *>(tv_malloc(static_cast<size_t>(s->icap) * sizeof(int)));
    s->offs = static_cast<int *>(tv_malloc((static_cast<size_t>(cap) + 1) * sizeof(int)));
    s->supps = static_cast<int *>(tv_malloc(static_cast<size_t>(cap) * sizeof(int)));
    s->evals = static_cast<double *>(tv_malloc(static_cast<size_t>(cap) * sizeof(double)));
  }
  if (!s || !s->sizes || !s->items || !s->offs || !s->supps || !s->evals) {
    if (s) free_stream(env, s);
    jthrow(env, OOM, NOMEM);
    return 0;
  }
  s->jicap = s->icap;
  s->sink = env->NewGlobalRef(sink);
  if (!s->sink || !renew(env, s->jitems, s->icap, &JNIEnv::NewIntArray)
      || !renew(env, s->jsizes, cap, &JNIEnv::NewIntArray)
      || !renew(env, s->joffs, cap + 1, &JNIEnv::NewIntArray)
      || !renew(env, s->jsupps, cap, &JNIEnv::NewIntArray)
      || !renew(env, s->jevals, cap, &JNIEnv::NewDoubleArray)) {
    env->ExceptionClear();
    free_stream(env, s);
    jthrow(env, OOM, NOMEM);
    return 0;
  }
  s->chunk_m = m;
  s->flat = flat;
  s->flag = reinterpret_cast<std::atomic<int> *>(flag);
  current = s;
  return reinterpret_cast<jlong>(s);
}

// int leave(long stream): ends the stream; 0 fine, 1 the sink stopped it,
// 2 the Java heap ran out
JNIEXPORT jint JNICALL Java_tarvo_NativeStream_leave(JNIEnv *env, jclass, jlong h) {
  Stream *s = reinterpret_cast<Stream *>(h);
  current = nullptr;
  int st = s->state;
  free_stream(env, s);
  return st;
}

}  // extern "C"

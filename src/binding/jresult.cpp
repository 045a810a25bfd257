/* jresult.cpp: result objects of the Java binding layer -- the border, the
   collector callbacks for item sets and rules, the final Java arrays and
   the Java form of a pattern spectrum. */
#include <cstring>
#include <initializer_list>

#include "binding/jbinding.h"
#include "binding/jni_util.h"
#include "binding/jtables.h"
#include "util/alloc.h"

using namespace tarvo::jni;
using tarvo::binding::ColumnInput;
using tarvo::binding::LetterRow;

namespace {

bool is_psp(int c) {
  return tarvo::binding::letter(c).set_kind == tarvo::binding::COL_SPECTRUM;
}

/* Stores the value of every report column for the current item set or
   rule (from the letter table, jtables.h). */
void put_values(ResultCollector *col, const ColumnInput &in) {
  int pos = col->cnt;
  for (int i = 0; i < col->ncols; i++) {
    const LetterRow *l = static_cast<const LetterRow *>(col->rows[i]);
    double v = col->rules ? l->rule(in) : l->set(in);
    if (col->esz[i] == 8) static_cast<double *>(col->cols[i])[pos] = v;
    else                  static_cast<int *>(col->cols[i])[pos] = static_cast<int>(v);
  }
}

/* Stores ref at index i of arr and drops the local reference. */
void put(JNIEnv *env, jobjectArray arr, int i, jobject ref) {
  env->SetObjectArrayElement(arr, i, ref);
  env->DeleteLocalRef(ref);
}

/* Makes room for one more set in the Java chunks: a new chunk array every
   RC_CHUNK sets.  Returns 0, or -1 (error flag set) on failure. */
int grow_chunks(ResultCollector *col) {
  if (col->cnt < col->nchunks * RC_CHUNK) return 0;
  JNIEnv *env = col->env;
  if ((col->nchunks & 63) == 0) {
    void *p = tv_realloc(col->sets,
        static_cast<size_t>(col->nchunks + 64) * sizeof(jobjectArray));
    if (!p) return col->err = -1;
    col->sets = static_cast<jobjectArray *>(p);
    /* the chunks keep their local references until the call returns; the
       virtual machine guarantees only a few without asking */
    if (env->EnsureLocalCapacity(col->nchunks + 64 + 32) != 0)
      env->ExceptionClear();  /* beyond its limit it grows all the same */
  }
  jobjectArray chunk = env->NewObjectArray(RC_CHUNK, col->iarr, nullptr);
  if (!chunk) { env->ExceptionClear(); return col->err = -1; }
  col->sets[col->nchunks++] = chunk;
  return 0;
}

/* Makes room for one more entry: grows the native buffers by 1024 entries
   while the capacity is at most 1024, else by half of the capacity.
   Returns 0, or -1 (error flag set) when memory runs out. */
int grow(ResultCollector *col) {
  if (grow_chunks(col) < 0) return -1;
  if (col->cnt < col->size) return 0;
  int size = col->size + (col->size > 1024 ? col->size >> 1 : 1024);
  void *p;
  if (col->rules) {
    p = tv_realloc(col->heads, static_cast<size_t>(size) * sizeof(int));
    if (!p) return col->err = -1;
    col->heads = static_cast<int *>(p);
  }
  for (int i = 0; i < col->ncols; i++) {
    p = tv_realloc(col->cols[i], static_cast<size_t>(size) * col->esz[i]);
    if (!p) return col->err = -1;
    col->cols[i] = p;
  }
  col->size = size;
  return 0;
}

/* Creates the int[] of the current set's item values, leaving out the item
   with code skip (the head of a rule; -1: none), and stores it as set
   number cnt.  Returns 0, or -1 when Java memory runs out (the pending
   exception is cleared). */
int store_set(ItemSetReporter *rep, ResultCollector *col, int skip) {
  int k = 0;
  for (int i = 0, n = isr_cnt(rep); i < n; i++) {
    int item = isr_itemx(rep, i);
    if (item != skip) col->items[k++] = col->values[item];
  }
  JNIEnv *env = col->env;
  jintArray arr = env->NewIntArray(k);
  if (!arr) { env->ExceptionClear(); return -1; }
  env->SetIntArrayRegion(arr, 0, k, col->items);
  put(env, col->sets[col->cnt / RC_CHUNK], col->cnt % RC_CHUNK, arr);
  return 0;
}

/* Java array of ints (double[] when dbl) holding n values of buf; null on
   failure (exception pending). */
jarray column2java(JNIEnv *env, const void *buf, int n, bool dbl) {
  if (dbl) {
    jdoubleArray a = env->NewDoubleArray(n);
    if (a && n > 0)
      env->SetDoubleArrayRegion(a, 0, n, static_cast<const jdouble *>(buf));
    return a;
  }
  jintArray a = env->NewIntArray(n);
  if (a && n > 0) env->SetIntArrayRegion(a, 0, n, static_cast<const jint *>(buf));
  return a;
}

/* Copies the collected sets from the chunks into sets, one System.arraycopy
   per chunk (far cheaper than an element-wise copy through JNI).  Returns 0,
   or -1 with an exception pending. */
int join_chunks(JNIEnv *env, ResultCollector *col, jobjectArray sets) {
  if (col->cnt == 0) return 0;
  jclass sys = env->FindClass("java/lang/System");
  if (!sys) return -1;
  jmethodID copy = env->GetStaticMethodID(sys, "arraycopy",
      "(Ljava/lang/Object;ILjava/lang/Object;II)V");
  for (int i = 0; copy && i < col->nchunks; i++) {
    int n = col->cnt - i * RC_CHUNK;
    env->CallStaticVoidMethod(sys, copy, col->sets[i], 0, sets, i * RC_CHUNK,
                              n < RC_CHUNK ? n : RC_CHUNK);
    if (env->ExceptionCheck()) copy = nullptr;
  }
  env->DeleteLocalRef(sys);
  return copy ? 0 : -1;
}

jobjectArray new_objects(JNIEnv *env, int n, const char *cls) {
  jclass c = env->FindClass(cls);
  if (!c) return nullptr;
  jobjectArray a = env->NewObjectArray(n, c, nullptr);
  env->DeleteLocalRef(c);
  return a;
}

/* Spectrum cells in order: size ascending, within a size support ascending,
   cells of frequency 0 skipped.  fn(size, support, frequency) returns false
   to stop the walk. */
template <class Fn>
void walk_cells(PatternSpectrum *psp, Fn fn) {
  for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++) {
    for (int s = psp_rowmin(psp, z), e = psp_rowmax(psp, z); s <= e; s++) {
      unsigned long long f = psp_getfrq(psp, z, s);
      if (f != 0 && !fn(z, s, f)) return;
    }
  }
}

jobject psp_objects(JNIEnv *env, PatternSpectrum *psp, double scale) {
  int n = psp_sigcnt(psp);
  jobjectArray res = new_objects(env, n, "java/lang/Object");
  if (!res) return nomem(env), nullptr;
  jclass cls = env->FindClass("tarvo/PatSpecElem");
  jmethodID init = cls ? env->GetMethodID(cls, "<init>", "(IID)V") : nullptr;
  if (!init) {
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(res);
    return jthrow(env, CNFE, "tarvo/PatSpecElem"), nullptr;
  }
  int i = 0;
  bool ok = true;
  walk_cells(psp, [&](int z, int s, unsigned long long f) {
    jobject e = env->NewObject(cls, init, z, s, static_cast<double>(f) * scale);
    if (!e) return ok = false;
    put(env, res, i++, e);
    return i < n;
  });
  env->DeleteLocalRef(cls);
  if (!ok) { env->DeleteLocalRef(res); return nomem(env), nullptr; }
  return res;
}

jobject psp_arrays(JNIEnv *env, PatternSpectrum *psp, double scale) {
  int n = psp_sigcnt(psp);
  jintArray sizes = env->NewIntArray(n);
  jintArray supps = sizes ? env->NewIntArray(n) : nullptr;
  jdoubleArray frqs = supps ? env->NewDoubleArray(n) : nullptr;
  jobjectArray res = frqs ? new_objects(env, 3, "java/lang/Object") : nullptr;
  if (!res) {
    for (jobject a : {static_cast<jobject>(sizes), static_cast<jobject>(supps),
                      static_cast<jobject>(frqs)})
      if (a) env->DeleteLocalRef(a);
    return nomem(env), nullptr;
  }
  int i = 0;
  walk_cells(psp, [&](int z, int s, unsigned long long f) {
    jdouble v = static_cast<double>(f) * scale;
    env->SetIntArrayRegion(sizes, i, 1, &z);
    env->SetIntArrayRegion(supps, i, 1, &s);
    env->SetDoubleArrayRegion(frqs, i, 1, &v);
    return ++i < n;
  });
  put(env, res, 0, sizes);
  put(env, res, 1, supps);
  put(env, res, 2, frqs);
  return res;
}

}  // namespace

extern "C" {

int isr_Jborder(JNIEnv *env, ItemSetReporter *rep, jintArray border) {
  if (!border || env->GetArrayLength(border) == 0) return 0;
  PinnedInts b(env, border);
  if (!b.ok()) { env->ExceptionClear(); return -1; }
  /* isr_setbdr returns the support it was given, so a negative border
     entry looks like a failure; whether the entry for size i exists (the
     border has more than i entries) tells them apart */
  int r = 0;
  for (jsize i = b.size(); --i >= 0; ) {
    isr_setbdr(rep, i, b[i]);
    if (rep->bdrcnt <= i) r = -1;
  }
  return r;
}

int repinit(JNIEnv *env, ResultCollector *col, ItemSetReporter *rep,
            jstring report, int target) {
  col->cols = nullptr; col->err = 0; col->sets = nullptr; col->nchunks = 0;
  col->heads = nullptr; col->values = nullptr; col->items = nullptr;
  col->res = nullptr; col->size = col->cnt = 0; col->ncols = 0;
  col->env = env;
  col->rules = (target == TARGET_RULES);
  col->iarr = env->FindClass("[I");
  if (!col->iarr) { env->ExceptionClear(); return -1; }
  jsize n = env->GetStringLength(report);
  const jchar *chars = env->GetStringChars(report, nullptr);
  if (!chars) { env->ExceptionClear(); return -1; }
  if (n > 0 && is_psp(chars[0] & 0xff)) {
    env->ReleaseStringChars(report, chars);
    return isr_addpsp(rep, nullptr);
  }
  /* one block: n column pointers, n table rows, n format characters, n
     element sizes */
  void *blk = tv_malloc(static_cast<size_t>(n) * (2 * sizeof(void *) + 2) + 1);
  /* item values by code and the scratch set: two arrays of n items */
  ItemBase *base = isr_base(rep);
  int items = ib_cnt(base);
  int *vals = static_cast<int *>(
      tv_malloc(2 * static_cast<size_t>(items > 0 ? items : 1) * sizeof(int)));
  if (!blk || !vals) {
    tv_free(blk); tv_free(vals);
    env->ReleaseStringChars(report, chars);
    return -1;
  }
  col->cols = static_cast<void **>(blk);
  col->rows = const_cast<const void **>(col->cols + n);
  col->fmt = reinterpret_cast<char *>(col->rows + n);
  col->esz = reinterpret_cast<unsigned char *>(col->fmt + n);
  col->ncols = n;
  for (jsize i = 0; i < n; i++) {
    col->fmt[i] = static_cast<char>(chars[i] & 0xff);
    const LetterRow &l = tarvo::binding::letter(col->fmt[i]);
    col->rows[i] = &l;
    col->esz[i] = (col->rules ? l.rule_kind : l.set_kind)
                  == tarvo::binding::COL_DOUBLE ? 8 : 4;
    col->cols[i] = nullptr;
  }
  env->ReleaseStringChars(report, chars);
  col->values = vals;
  col->items = vals + items;
  for (int i = 0; i < items; i++)
    col->values[i] = *static_cast<const int *>(ib_name(base, i));
  if (col->rules) isr_setrule(rep, isr_rule2JObj, col);
  else            isr_setrepo(rep, isr_iset2JObj, col);
  return 0;
}

void isr_iset2JObj(ItemSetReporter *rep, void *data) {
  ResultCollector *col = static_cast<ResultCollector *>(data);
  if (col->err || grow(col) < 0) return;
  if (store_set(rep, col, -1) < 0) { col->err = -1; return; }
  put_values(col, {isr_supp(rep), isr_total(rep), 0, 0, isr_eval(rep),
                   isr_wgt(rep)});
  col->cnt++;
}

void isr_rule2JObj(ItemSetReporter *rep, void *data, int head, int body,
                   int hsupp) {
  ResultCollector *col = static_cast<ResultCollector *>(data);
  if (col->err || grow(col) < 0) return;
  if (store_set(rep, col, head) < 0) { col->err = -1; return; }
  col->heads[col->cnt] = col->values[head];
  put_values(col, {isr_supp(rep), isr_total(rep), body, hsupp, isr_eval(rep),
                   0.0});
  col->cnt++;
}

int repterm(JNIEnv *env, ResultCollector *col, ItemSetReporter *rep,
            jstring report, int target) {
  int c = 0;
  if (env->GetStringLength(report) > 0) {
    jchar first;
    env->GetStringRegion(report, 0, 1, &first);
    c = first & 0xff;
  }
  if (is_psp(c)) {
    col->res = static_cast<jobjectArray>(
        psp_toJObj(env, isr_psp(rep), 1.0, c));
    return col->err = col->res ? 0 : 1;
  }
  if (col->err) return col->err;      /* results are incomplete anyway */
  int off = col->rules ? 2 : 1;
  jobjectArray res = new_objects(env, col->ncols + off, "java/lang/Object");
  if (!res) return -1;
  if (col->rules) {
    jintArray heads = env->NewIntArray(col->cnt);
    if (!heads) return -1;
    if (col->cnt > 0) env->SetIntArrayRegion(heads, 0, col->cnt, col->heads);
    put(env, res, 0, heads);
  }
  jobjectArray sets = env->NewObjectArray(col->cnt, col->iarr, nullptr);
  if (!sets || join_chunks(env, col, sets) < 0) return -1;
  put(env, res, off - 1, sets);
  for (int i = 0; i < col->ncols; i++) {
    jarray a = column2java(env, col->cols[i], col->cnt, col->esz[i] == 8);
    if (!a) return -1;
    put(env, res, off + i, a);
  }
  col->res = res;
  return 0;
}

void repfree(ResultCollector *col) {
  if (col->sets)
    for (int i = 0; i < col->nchunks; i++) col->env->DeleteLocalRef(col->sets[i]);
  if (col->iarr) col->env->DeleteLocalRef(col->iarr);
  col->iarr = nullptr; col->nchunks = 0;
  tv_free(col->sets);
  tv_free(col->heads);
  if (col->cols) {
    for (int i = 0; i < col->ncols; i++) tv_free(col->cols[i]);
    tv_free(col->cols);
  }
  tv_free(col->values);
  col->sets = nullptr; col->heads = nullptr;
  col->cols = nullptr; col->values = col->items = nullptr;
}

jobject psp_toJObj(JNIEnv *env, PatternSpectrum *psp, double scale, int fmt) {
  if (!psp) return nomem(env), nullptr;
  if (fmt == '-' || fmt == '=') return psp_objects(env, psp, scale);
  return psp_arrays(env, psp, scale);
}

}  // extern "C"

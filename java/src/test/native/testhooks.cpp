/* testhooks.cpp: test-only natives of tarvo.TestHooks, linked only into the
   test build of libtarvo.so that the Java tests load. */
#include <jni.h>
#include <signal.h>

#include <string>
#include <vector>

#include "binding/jbinding.h"
#include "binding/jtables.h"
#include "util/alloc.h"

namespace {

using namespace tarvo::binding;

/* the rows of the constant tables as strings: { group, JNITARVO constant
   (or ""), value, further columns } */
std::vector<std::vector<std::string>> table_rows() {
  std::vector<std::vector<std::string>> rows;
  auto str = [](const char *s) { return std::string(s ? s : ""); };
  for (const TargetRow &t : TARGETS)
    rows.push_back({"target", t.java, std::to_string(t.code), t.tool});
  for (const MeasureRow &m : MEASURES)
    rows.push_back({"measure", m.java, std::to_string(&m - MEASURES), m.tool});
  for (const SurrogateRow &r : SURROGATES)
    rows.push_back({"surrogate", r.java, std::to_string(r.method), r.tool});
  for (const SimilarityRow &r : SIMILARITIES)
    rows.push_back({"similarity", r.java, std::to_string(r.code), r.tool});
  for_each_java_int([&](const char *java, int value) {
    rows.push_back({"value", java, std::to_string(value)});
  });
  for (const LetterRow &l : LETTERS)
    rows.push_back({"letter", str(l.java), std::string(1, l.c),
                    l.set_kind == COL_SPECTRUM ? "spectrum" : "column",
                    str(l.set_name), str(l.rule_name)});
  return rows;
}

}  // namespace

extern "C" {

/* String[][] NativeTables.rows(): the library's constant tables */
JNIEXPORT jobjectArray JNICALL Java_tarvo_NativeTables_rows(JNIEnv *env, jclass) {
  auto rows = table_rows();
  jclass scls = env->FindClass("java/lang/String");
  jclass acls = env->FindClass("[Ljava/lang/String;");
  jobjectArray res = env->NewObjectArray(static_cast<jsize>(rows.size()), acls, nullptr);
  for (size_t i = 0; res && i < rows.size(); i++) {
    jobjectArray row = env->NewObjectArray(static_cast<jsize>(rows[i].size()), scls, nullptr);
    if (!row) return nullptr;
    for (size_t k = 0; k < rows[i].size(); k++) {
      jstring s = env->NewStringUTF(rows[i][k].c_str());
      env->SetObjectArrayElement(row, static_cast<jsize>(k), s);
      env->DeleteLocalRef(s);
    }
    env->SetObjectArrayElement(res, static_cast<jsize>(i), row);
    env->DeleteLocalRef(row);
  }
  return res;
}

/* void failAt(long n) */
JNIEXPORT void JNICALL Java_tarvo_TestHooks_failAt(JNIEnv *, jclass, jlong n) {
  tv_alloc_failat(static_cast<long>(n));
}

/* void failFrom(long n) */
JNIEXPORT void JNICALL Java_tarvo_TestHooks_failFrom(JNIEnv *, jclass, jlong n) {
  tv_alloc_failfrom(static_cast<long>(n));
}

/* long live() */
JNIEXPORT jlong JNICALL Java_tarvo_TestHooks_live(JNIEnv *, jclass) {
  return tv_alloc_live();
}

/* boolean failed() */
JNIEXPORT jboolean JNICALL Java_tarvo_TestHooks_failed(JNIEnv *, jclass) {
  return tv_alloc_failed() ? JNI_TRUE : JNI_FALSE;
}

/* long[] sigint(): the SIGINT action in force (handler address and
   flags), to compare before and after calls. */
JNIEXPORT jlongArray JNICALL Java_tarvo_TestHooks_sigint(JNIEnv *env, jclass) {
  struct sigaction sa;
  sigaction(SIGINT, nullptr, &sa);
  jlong v[2] = { reinterpret_cast<jlong>(sa.sa_sigaction), sa.sa_flags };
  jlongArray a = env->NewLongArray(2);
  if (a) env->SetLongArrayRegion(a, 0, 2, v);
  return a;
}

/* Object[] bag(int[][] tracts, int[] wgts, Object[] appear):
   the bag that tbg_fromJObj builds, described in Java arrays:
   { int[] item values by code, int[] frequencies, int[] appearances,
     int[] { total weight, default appearance },
     int[][] transactions as item values, int[] transaction weights } */
JNIEXPORT jobjectArray JNICALL Java_tarvo_TestHooks_bag(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts,
    jobjectArray appear) {
  TransactionBag *bag = tbg_fromJObj(env, tracts, wgts, appear);
  if (!bag) return nullptr;
  ItemBase *base = tbg_base(bag);
  int n = ib_cnt(base), m = tbg_cnt(bag);
  jclass ocls = env->FindClass("java/lang/Object");
  jclass icls = env->FindClass("[I");
  jobjectArray res = env->NewObjectArray(6, ocls, nullptr);
  jintArray vals = env->NewIntArray(n), frqs = env->NewIntArray(n);
  jintArray apps = env->NewIntArray(n), tot = env->NewIntArray(2);
  jintArray tw = env->NewIntArray(m);
  jobjectArray ts = env->NewObjectArray(m, icls, nullptr);
  for (int i = 0; i < n; i++) {
    jint v = *static_cast<const int *>(ib_name(base, i));
    jint f = ib_getfrq(base, i), a = ib_getapp(base, i);
    env->SetIntArrayRegion(vals, i, 1, &v);
    env->SetIntArrayRegion(frqs, i, 1, &f);
    env->SetIntArrayRegion(apps, i, 1, &a);
  }
  jint t[2] = { ib_wgt(base), ib_getapp(base, -1) };
  env->SetIntArrayRegion(tot, 0, 2, t);
  for (int i = 0; i < m; i++) {
    const Transaction *ta = tbg_tract(bag, i);
    int k = 0;
    while (k < ta_size(ta) && ta_items(ta)[k] != TA_END) k++;
    jintArray items = env->NewIntArray(k);
    for (int j = 0; j < k; j++) {
      jint v = *static_cast<const int *>(ib_name(base, ta_items(ta)[j]));
      env->SetIntArrayRegion(items, j, 1, &v);
    }
    env->SetObjectArrayElement(ts, i, items);
    env->DeleteLocalRef(items);
    jint w = ta_wgt(ta);
    env->SetIntArrayRegion(tw, i, 1, &w);
  }
  jobject parts[6] = { vals, frqs, apps, tot, ts, tw };
  for (int i = 0; i < 6; i++) env->SetObjectArrayElement(res, i, parts[i]);
  tbg_delete(bag, 1);
  return res;
}

}  // extern "C"

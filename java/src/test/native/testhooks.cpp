/* testhooks.cpp: test-only natives of tarvo.TestHooks, linked only into the
   test build of libtarvo.so that the Java tests load. */
#include <jni.h>
#include <signal.h>

#include "binding/jbinding.h"
#include "util/alloc.h"

extern "C" {

JNIEXPORT void JNICALL Java_tarvo_TestHooks_failAt(JNIEnv *, jclass, jlong n) {
  tv_alloc_failat(static_cast<long>(n));
}

JNIEXPORT void JNICALL Java_tarvo_TestHooks_failFrom(JNIEnv *, jclass, jlong n) {
  tv_alloc_failfrom(static_cast<long>(n));
}

JNIEXPORT jlong JNICALL Java_tarvo_TestHooks_live(JNIEnv *, jclass) {
  return tv_alloc_live();
}

JNIEXPORT jboolean JNICALL Java_tarvo_TestHooks_failed(JNIEnv *, jclass) {
  return tv_alloc_failed() ? JNI_TRUE : JNI_FALSE;
}

/* The SIGINT action in force (handler address and flags), to compare
   before and after calls. */
JNIEXPORT jlongArray JNICALL Java_tarvo_TestHooks_sigint(JNIEnv *env, jclass) {
  struct sigaction sa;
  sigaction(SIGINT, nullptr, &sa);
  jlong v[2] = { reinterpret_cast<jlong>(sa.sa_sigaction), sa.sa_flags };
  jlongArray a = env->NewLongArray(2);
  if (a) env->SetLongArrayRegion(a, 0, 2, v);
  return a;
}

/* The bag that tbg_fromJObj builds, described in Java arrays:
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

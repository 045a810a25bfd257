/* jtract.cpp: Java transactions into a transaction bag (tbg_fromJObj). */
#include <climits>

#include "binding/jbinding.h"
#include "binding/jni_util.h"
#include "util/sigint.h"
#include "util/symtab.h"

using namespace tarvo::jni;

namespace {

/* Enters the item appearance table into the item base: element 0
   of appear is an int[] of item values, element 1 the int[] of indicators.
   The first occurrence of an item decides; a negative item value sets the
   default indicator of all items entered later.  Returns 0, or -1 after
   throwing (the item base is left to the caller). */
int set_appear(JNIEnv *env, ItemBase *base, jobjectArray appear) {
  if (env->GetArrayLength(appear) < 2)
    return jthrow(env, IAE, "appear must have at least two elements"), -1;
  LocalRef items(env, env->GetObjectArrayElement(appear, 0));
  if (!items) return jthrow(env, IAE, "missing item array in 'appear"), -1;
  LocalRef apps(env, env->GetObjectArrayElement(appear, 1));
  if (!apps)
    return jthrow(env, IAE, "missing item appearances in 'appear'"), -1;
  /* appear is an Object[]: anything may stand in it, and a JNI array call
     on a non-array would take the virtual machine down */
  jclass iarr = env->FindClass("[I");
  if (!iarr) return nomem(env), -1;
  bool arrays = env->IsInstanceOf(items.get(), iarr)
             && env->IsInstanceOf(apps.get(), iarr);
  env->DeleteLocalRef(iarr);
  if (!arrays)
    return jthrow(env, IAE, "elements of 'appear' must be int arrays"), -1;
  jintArray ia = static_cast<jintArray>(items.get());
  jintArray aa = static_cast<jintArray>(apps.get());
  if (env->GetArrayLength(ia) != env->GetArrayLength(aa))
    return jthrow(env, IAE, "arrays in 'appear' must have same length"), -1;
  PinnedInts v(env, ia), a(env, aa);
  if (!v.ok() || !a.ok()) return nomem(env), -1;
  for (jsize i = 0; i < v.size(); i++) {
    int id = v[i];
    if (id >= 0) {
      id = ib_add(base, &v.data()[i]);
      if (id == -1) { v.release(); a.release(); return nomem(env), -1; }
      if (id == -2) continue;         /* a later occurrence: skipped */
    }
    if (static_cast<unsigned>(a[i]) > 3) {
      v.release(); a.release();
      return jthrow(env, IAE, "invalid item appearance indicator"), -1;
    }
    ib_setapp(base, id, a[i]);
  }
  return 0;
}

/* Adds the transactions (with their weights, if any) to the bag.  Returns 0,
   or -1 after throwing. */
int add_tracts(JNIEnv *env, TransactionBag *bag, jobjectArray tracts,
               jintArray wgts) {
  ItemBase *base = tbg_base(bag);
  PinnedInts w(env, wgts);
  if (!w.ok()) return nomem(env), -1;
  jsize n = env->GetArrayLength(tracts);
  for (jsize i = 0; i < n; i++) {
    if ((i & 4095) == 0 && sig_aborted()) {     /* large inputs take a while */
      w.release();
      return jthrow(env, INTR, "user abort"), -1;
    }
    ib_clear(base);
    LocalRef t(env, env->GetObjectArrayElement(tracts, i));
    if (!t) { w.release(); return jthrow(env, NPE, "null transaction in tracts"), -1; }
    PinnedInts items(env, static_cast<jintArray>(t.get()));
    if (!items.ok()) { w.release(); return nomem(env), -1; }
    for (jsize k = 0; k < items.size(); k++) {
      if (ib_add2ta(base, &items.data()[k]) < 0) {
        items.release(); w.release();
        return nomem(env), -1;
      }
    }
    items.release();
    ib_finta(base, wgts ? w[i] : 1);
    if (tbg_addib(bag) != 0) { w.release(); return nomem(env), -1; }
  }
  return 0;
}

/* Checks the weights before anything is built: none negative (the
   transaction tree marks merged transactions by negating weights), and a
   total that fits the support counters, so that no support can overflow.
   Returns 0, or -1 after throwing. */
int check_wgts(JNIEnv *env, jintArray wgts) {
  PinnedInts w(env, wgts);
  if (!w.ok()) return nomem(env), -1;
  long long total = 0;
  for (jsize i = 0; i < w.size(); i++) {
    if (w[i] < 0) {
      w.release();
      return jthrow(env, IAE, "negative transaction weight"), -1;
    }
    total += w[i];
  }
  w.release();
  if (total > INT_MAX)
    return jthrow(env, IAE, "total transaction weight exceeds 2147483647"), -1;
  return 0;
}

}  // namespace

extern "C" TransactionBag *tbg_fromJObj(JNIEnv *env, jobjectArray tracts,
                                        jintArray wgts, jobjectArray appear) {
  if (wgts && env->GetArrayLength(wgts) != env->GetArrayLength(tracts))
    return jthrow(env, IAE, "tracts and wgts must have same length"), nullptr;
  if (wgts && check_wgts(env, wgts) < 0) return nullptr;
  ItemBase *base = ib_create(IB_OBJNAMES, 0, st_inthash, st_intcmp,
                             nullptr, nullptr);
  if (!base) return nomem(env), nullptr;
  if (appear && set_appear(env, base, appear) < 0) {
    ib_delete(base);
    return nullptr;
  }
  TransactionBag *bag = tbg_create(base);
  if (!bag) { ib_delete(base); return nomem(env), nullptr; }
  if (add_tracts(env, bag, tracts, wgts) < 0) {
    tbg_delete(bag, 1);
    return nullptr;
  }
  return bag;
}

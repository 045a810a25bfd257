/* jparallel.cpp: the native methods of tarvo.JNITARVO that mine with
   FP-growth on several threads: fpgrowthThreads and fpgrowthThreadsToFile,
   fpgrowth and fpgrowthToFile with a thread count as the last mining
   parameter.  The workers never touch Java: the calling thread replays
   their results into the reporter, and through it into the collector or
   the file. */
#include "binding/jfpg.h"
#include "binding/jgeneral.h"
#include "binding/jtool.h"

using namespace tarvo::binding;

/* the thread count: 0 or less means every core */
int tarvo::binding::thread_count(int threads) { return (threads > 0) ? threads : fpg_cores(); }

extern "C" {

/* Object[] fpgrowthThreads(int[][] tracts, int[] wgts, int target, int zmin,
   int zmax, String report, int eval, int agg, int prune, int algo, int mode,
   int[] border, Object[] appear, double supp, double conf, double thresh,
   int threads) */
JNIEXPORT jobjectArray JNICALL Java_tarvo_JNITARVO_fpgrowthThreads(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jstring report, jint eval, jint agg, jint prune,
    jint algo, jint mode, jintArray border, jobjectArray appear,
    jdouble supp, jdouble conf, jdouble thresh, jint threads) {
  return general_entry(env, fpg_params, FPGROWTH, tracts, wgts, target, zmin, zmax, report,
                       eval, agg, prune, algo, mode, border, appear, supp, conf,
                       thresh, threads);
}

/* long fpgrowthThreadsToFile(int[][] tracts, int[] wgts, int target, int zmin,
   int zmax, int eval, int agg, int prune, int algo, int mode, int[] border,
   Object[] appear, double supp, double conf, double thresh, int threads,
   String file, String[] names, int first, String title, String header,
   String sep, String imp, String info) */
JNIEXPORT jlong JNICALL Java_tarvo_JNITARVO_fpgrowthThreadsToFile(
    JNIEnv *env, jclass, jobjectArray tracts, jintArray wgts, jint target,
    jint zmin, jint zmax, jint eval, jint agg, jint prune, jint algo,
    jint mode, jintArray border, jobjectArray appear, jdouble supp,
    jdouble conf, jdouble thresh, jint threads, jstring file,
    jobjectArray names, jint first, jstring title, jstring header,
    jstring sep, jstring imp, jstring info) {
  return general_file_entry(env, fpg_params, FPGROWTH, tracts, wgts, target, zmin, zmax,
                            eval, agg, prune, algo, mode, border, appear, supp,
                            conf, thresh,
                            {file, names, first, title, header, sep, imp, info}, threads);
}

}  // extern "C"

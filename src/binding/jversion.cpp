/* jversion.cpp: the library's version for tarvo.NativeLoader, which refuses
   a library built from other sources than its jar. */
#include <jni.h>

#ifndef TARVO_VERSION
#error "TARVO_VERSION is set by the build (the project version)"
#endif

extern "C" JNIEXPORT jstring JNICALL
Java_tarvo_NativeLoader_version(JNIEnv *env, jclass) {
  return env->NewStringUTF(TARVO_VERSION);   /* null + OutOfMemoryError */
}

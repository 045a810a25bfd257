/* velune.cpp: velune.JNIVelune, control of running calls from Java. */
#include <jni.h>

#include "util/sigint.h"

// abort(int state): stores the state in the abort flag; a non-zero state
// stops every running mining call at its next poll.  Safe on any thread.
extern "C" JNIEXPORT void JNICALL
Java_velune_JNIVelune_abort(JNIEnv *env, jclass cls, jint state) {
  sig_abort(state);
}

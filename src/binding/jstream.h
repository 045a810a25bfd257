/* jstream.h: the item set stream of the calling thread (jstream.cpp). */
#ifndef TARVO_JSTREAM_H
#define TARVO_JSTREAM_H

#include <jni.h>

#include "binding/frame.h"

namespace tarvo::binding {

/* Runs the entry into the calling thread's stream when it has one (the
   entry's result is then null) and returns true; false without a stream. */
bool stream_entry(JNIEnv *env, const EntryInput &in, const Algorithm &algo, const void *args);

}  // namespace tarvo::binding

#endif

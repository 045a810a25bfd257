/*
 * Checks a process-wide abort flag, the SIGINT handler that sets it to -1, and the installing and
 * removing of that handler. The flag outlives a test, so both tests leave it at 0. Signals are
 * sent with raise, which returns only after the handler has run, so the checks can follow at once.
 */
#include "util/sigint.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <csignal>

extern "C" JNIEXPORT void JNICALL
Java_velune_JNIVelune_abort(JNIEnv *env, jclass cls, jint state);

namespace {

TEST(SigInt, FlagHoldsTheStoredState) {
  sig_abort(5);
  EXPECT_EQ(sig_aborted(), 5);
  sighandler(SIGTERM);                    // not SIGINT: ignored
  EXPECT_EQ(sig_aborted(), 5);
  sig_abort(0);
  EXPECT_EQ(sig_aborted(), 0);
  sighandler(SIGINT);
  EXPECT_EQ(sig_aborted(), -1);
  Java_velune_JNIVelune_abort(nullptr, nullptr, 7);
  EXPECT_EQ(sig_aborted(), 7);
  sig_abort(0);
}

volatile sig_atomic_t previous_calls = 0;
void previous_handler(int) { previous_calls = previous_calls + 1; }

void (*current_handler())(int) {
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  return now.sa_handler;
}

TEST(SigInt, InstallCatchesSigintAndRemoveRestoresThePreviousAction) {
  struct sigaction prev = {}, saved;
  prev.sa_handler = previous_handler;
  sigemptyset(&prev.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &prev, &saved), 0);
  previous_calls = 0;

  ASSERT_EQ(sig_install(), 0);
  EXPECT_EQ(current_handler(), sighandler);
  EXPECT_EQ(sig_aborted(), 0);            // installing leaves the flag alone
  raise(SIGINT);
  EXPECT_EQ(sig_aborted(), -1);
  EXPECT_EQ(previous_calls, 0);
  sig_abort(0);

  ASSERT_EQ(sig_remove(), 0);
  EXPECT_EQ(current_handler(), previous_handler);
  raise(SIGINT);                          // no call active: the old action
  EXPECT_EQ(previous_calls, 1);
  EXPECT_EQ(sig_aborted(), 0);

  // Puts back the action the process had before the test; otherwise previous_handler would stay
  // installed for whatever runs next.
  sigaction(SIGINT, &saved, nullptr);
}

}  // namespace

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import velune.JNIVelune;

/** Stopping calls with the abort flag. */
class AbortTest {
  static final int[][] T = { {1, 2}, {1, 2, 3}, {2} };

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }   // a failed test must not stop others

  @Test
  void abortBeforeACallStopsItAndIsReset() throws Exception {
    JNIVelune.abort(1);
    InterruptedException e = assertThrows(InterruptedException.class,
        () -> JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1));
    assertEquals("user abort", e.getMessage());
    // the flag is clear again: the next calls run normally
    assertEquals(8, ((int[][]) JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1)[0]).length);
    JNIVelune.abort(5);
    e = assertThrows(InterruptedException.class,
        () -> JNITARVO.arules(T, null, 1, 0, "a", 0, 0, null, -1, 0, 0));
    assertEquals("user abort", e.getMessage());
    assertNotNull(JNITARVO.arules(T, null, 1, 0, "a", 0, 0, null, -1, 0, 0));
    assertEquals(0, TestHooks.live());
  }

  @Test
  void abortFromAnotherThreadStopsARunningCall() throws Exception {
    Thread stopper = new Thread(() -> {
      try { Thread.sleep(300); } catch (InterruptedException e) { return; }
      JNIVelune.abort(1);
    });
    long start = System.nanoTime();
    stopper.start();
    InterruptedException e = assertThrows(InterruptedException.class, LongCall::run);
    long ms = (System.nanoTime() - start) / 1_000_000;
    stopper.join();
    assertEquals("user abort", e.getMessage());
    assertTrue(ms < 5000, "stopped only after " + ms + " ms");
    assertNotNull(JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1));
    assertEquals(0, TestHooks.live());
  }
}

package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import velune.JNIVelune;

/** One abort stops every call running when it arrives, and only those. */
class ConcurrentAbortTest {
  static final int[][] T = { {1, 2}, {1, 2, 3}, {2} };

  @AfterEach
  void clearFlag() { JNIVelune.abort(0); }

  /** Runs n long calls at once, aborts once, and expects n user aborts. */
  private static void abortAll(int n, Callable<Object> call) throws Exception {
    ExecutorService pool = Executors.newFixedThreadPool(n);
    try {
      CountDownLatch started = new CountDownLatch(n);
      List<Future<Throwable>> jobs = new ArrayList<>();
      for (int i = 0; i < n; i++) {
        jobs.add(pool.submit(() -> {
          started.countDown();
          try {
            call.call();
            return null;
          } catch (Throwable t) {
            return t;
          }
        }));
      }
      started.await();
      Thread.sleep(150);                  // all of them inside the library
      long t0 = System.nanoTime();
      JNIVelune.abort(1);
      for (Future<Throwable> f : jobs) {
        Throwable t = f.get(5, TimeUnit.SECONDS);
        assertNotNull(t, n + " calls: one ran to its end");
        assertEquals(InterruptedException.class, t.getClass(), n + " calls: " + t);
        assertEquals("user abort", t.getMessage());
      }
      long ms = (System.nanoTime() - t0) / 1_000_000;
      assertTrue(ms < 5000, n + " calls: the last stopped after " + ms + " ms");
    } finally {
      pool.shutdownNow();
    }
    // the flag is clear again once all have ended
    assertNotNull(JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1));
    assertEquals(0, TestHooks.live());
  }

  @Test
  void everyRunningCallEndsWithUserAbort() throws Exception {
    for (int n : new int[] {2, 3, 4, 8})
      for (int rep = 0; rep < 2; rep++) abortAll(n, LongCall::run);
  }

  @Test
  void ruleInductionStopsPromptly() throws Exception {
    // the rules go through an item set tree: its filling and its reporting
    // (about 8 s to the end for this call) poll the flag too; the bound of
    // 5 s leaves room for sanitizer builds on a loaded machine, the latency
    // itself is measured by the benchmark (AbortLatency)
    int[][] dense = java.util.Arrays.copyOf(LongCall.DENSE, LongCall.DENSE.length);
    abortAll(2, () -> JNITARVO.arules(dense, null, 1, 6, "a", 0, 0, null, -1, 0, 0));
  }

  @Test
  void threadsMiningInALoopDoNotKeepTheFlagSet() throws Exception {
    // four threads mine short calls back to back, so that some call is
    // always running; after the abort has stopped the long call, their
    // calls must succeed again
    java.util.concurrent.atomic.AtomicBoolean stop = new java.util.concurrent.atomic.AtomicBoolean();
    java.util.concurrent.atomic.AtomicLong lastOk = new java.util.concurrent.atomic.AtomicLong();
    ExecutorService pool = Executors.newFixedThreadPool(5);
    try {
      for (int i = 0; i < 4; i++) {
        pool.submit(() -> {
          while (!stop.get()) {
            try {
              JNITARVO.tarvo(LongCall.DENSE, null, 0, 0, 3, "a", null, 50);
              lastOk.set(System.nanoTime());
            } catch (InterruptedException e) {
              // stopped by the abort: go on
            }
          }
          return null;
        });
      }
      Future<Throwable> longOne = pool.submit(() -> {
        try { LongCall.run(); return null; } catch (Throwable t) { return t; }
      });
      Thread.sleep(150);
      JNIVelune.abort(1);
      Throwable t = longOne.get(5, TimeUnit.SECONDS);
      assertTrue(t instanceof InterruptedException, "long call: " + t);
      long ended = System.nanoTime();
      long deadline = ended + 3_000_000_000L;
      while (lastOk.get() < ended && System.nanoTime() < deadline) Thread.sleep(10);
      assertTrue(lastOk.get() > ended, "no call succeeded after the abort");
    } finally {
      stop.set(true);
      pool.shutdown();
      assertTrue(pool.awaitTermination(10, TimeUnit.SECONDS));
    }
    assertEquals(0, TestHooks.live());
  }
}

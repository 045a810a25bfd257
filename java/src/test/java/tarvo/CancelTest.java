package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/**
 * Per-call cancellation: a handle stops its own call only, an interrupt
 * stops the interrupted thread's call, and the shared abort still stops all.
 */
class CancelTest {
  static final Transactions DENSE = Transactions.of(LongCall.DENSE);

  /** A call that runs for minutes unless stopped (every set frequent, none reported). */
  static Miner endless(Algorithm a) {
    return Miner.of(a).supportAbsolute(1).sizes(0, -1).border(LongCall.BORDER);
  }

  /** A call of a second or less on the same data. */
  static Miner bounded(Algorithm a) {
    return Miner.of(a).supportAbsolute(1).sizes(0, 3);
  }

  @Test
  void cancelStopsOnlyItsOwnCall() throws Exception {
    List<ItemSet> want = bounded(Algorithm.FPGROWTH).itemSets(DENSE);
    ExecutorService ex = Executors.newFixedThreadPool(4);
    try {
      CancelHandle h = new CancelHandle();
      Future<?> victim = ex.submit(() -> endless(Algorithm.SAM).itemSets(DENSE, h));
      List<Future<List<ItemSet>>> others = new ArrayList<>();
      // each mines until the cancel has come, so one call of each runs through it
      for (Algorithm a : new Algorithm[] {Algorithm.FPGROWTH, Algorithm.RELIM, Algorithm.TARVO})
        others.add(ex.submit(() -> {
          List<ItemSet> l;
          do {
            l = bounded(a).itemSets(DENSE);
            assertEquals(want.size(), l.size(), a.toString());
          } while (!h.isCancelled());
          return l;
        }));
      Thread.sleep(150);
      long t0 = System.nanoTime();
      h.cancel();
      Exception e = assertThrows(Exception.class, () -> victim.get(5, TimeUnit.SECONDS));
      assertInstanceOf(InterruptedException.class, e.getCause());
      assertTrue(System.nanoTime() - t0 < 2_000_000_000L);
      for (Future<List<ItemSet>> f : others)
        assertEquals(want.size(), f.get(60, TimeUnit.SECONDS).size());
      assertTrue(h.isCancelled());
      // a cancelled handle stops a call at its start; a fresh call is unaffected
      assertThrows(InterruptedException.class, () -> bounded(Algorithm.TARVO).itemSets(DENSE, h));
      assertEquals(want.size(), bounded(Algorithm.TARVO).itemSets(DENSE).size());
    } finally {
      ex.shutdownNow();
    }
  }

  /** The workers of a parallel call poll the caller's flag. */
  @Test
  void cancelStopsAParallelCall() throws Exception {
    CancelHandle h = new CancelHandle();
    AtomicReference<Throwable> got = new AtomicReference<>();
    Thread t = new Thread(() -> {
      try {
        Miner.of(Algorithm.FPGROWTH).threads(3).supportAbsolute(1).sizes(0, 12)
            .itemSets(DENSE, h);
      } catch (Throwable e) {
        got.set(e);
      }
    });
    t.start();
    Thread.sleep(200);
    h.cancel();
    t.join(5000);
    assertFalse(t.isAlive(), "parallel call still mining after the cancel");
    assertInstanceOf(InterruptedException.class, got.get());
  }

  @Test
  void interruptStopsTheThreadsCall() throws Exception {
    for (Algorithm a : new Algorithm[] {Algorithm.FPGROWTH, Algorithm.JIM}) {
      AtomicReference<Throwable> got = new AtomicReference<>();
      AtomicReference<Boolean> flagAfter = new AtomicReference<>();
      Thread t = new Thread(() -> {
        try {
          endless(a).itemSets(DENSE);
        } catch (Throwable e) {
          got.set(e);
        }
        flagAfter.set(Thread.currentThread().isInterrupted());
      });
      t.start();
      Thread.sleep(100);
      t.interrupt();
      t.join(5000);
      assertFalse(t.isAlive(), a + " still mining after the interrupt");
      assertInstanceOf(InterruptedException.class, got.get(), a.toString());
      assertFalse(flagAfter.get(), "the interrupt is delivered as the exception");
    }
    // an interrupt pending at the start stops the call before it mines
    Thread.currentThread().interrupt();
    assertThrows(InterruptedException.class, () -> endless(Algorithm.SAM).itemSets(DENSE));
    assertFalse(Thread.interrupted());
  }

  @Test
  void sharedAbortStillStopsTypedCalls() throws Exception {
    AtomicReference<Throwable> got = new AtomicReference<>();
    Thread t = new Thread(() -> {
      try {
        endless(Algorithm.RELIM).itemSets(DENSE, new CancelHandle());
      } catch (Throwable e) {
        got.set(e);
      }
    });
    t.start();
    Thread.sleep(100);
    velune.JNIVelune.abort(1);
    t.join(5000);
    assertFalse(t.isAlive());
    assertInstanceOf(InterruptedException.class, got.get());
    assertEquals(3, Miner.of(Algorithm.TARVO).supportAbsolute(1)
        .itemSets(Transactions.of(new int[][] {{1, 2}})).size());
  }
}

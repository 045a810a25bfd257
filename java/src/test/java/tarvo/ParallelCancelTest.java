package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.concurrent.Callable;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/**
 * Cancelling a call that runs worker threads (a spectrum generation, a
 * parallel FP-growth) stops that call only: its workers poll the caller's
 * flag, not a shared one, so the other parallel call and a single-threaded
 * one beside them run on.
 */
class ParallelCancelTest {
  /** A call on a thread of its own; ends with the call's exception (or null). */
  static final class Running {
    final AtomicReference<Throwable> got = new AtomicReference<>();
    final Thread thread;

    Running(String name, Callable<?> call) {
      thread = new Thread(() -> {
        try {
          call.call();
        } catch (Throwable e) {
          got.set(e);
        }
      }, name);
      thread.setDaemon(true);   // a failed test leaves no call behind that keeps the JVM
      thread.start();
    }

    void assertStoppedByCancel() throws InterruptedException {
      thread.join(5000);
      assertFalse(thread.isAlive(), thread.getName() + " still runs after its cancel");
      assertInstanceOf(InterruptedException.class, got.get(), thread.getName());
    }

    void assertRunning() {
      assertTrue(thread.isAlive(), thread.getName() + " ended: " + got.get());
    }
  }

  static Running spectrum(CancelHandle h) {
    return new Running("spectrum", () -> Spectrum.generate(CancelTest.DENSE, Target.FREQUENT, 0,
        -1, -1, 100_000, Spectrum.Surrogates.SWAP, 1, 3, h));
  }

  static Running fpgrowth(CancelHandle h) {
    return new Running("fpgrowth", () -> CancelTest.endless(Algorithm.FPGROWTH).threads(3)
        .itemSets(CancelTest.DENSE, h));
  }

  @Test
  void cancelStopsOneParallelCallOnly() throws Exception {
    Transactions small = Transactions.of(new int[][] {{1, 2, 3}, {1, 2}, {2, 3}});
    int want = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).itemSets(small).size();
    for (boolean spectrumFirst : new boolean[] {true, false}) {
      CancelHandle hs = new CancelHandle(), hf = new CancelHandle();
      Running s = spectrum(hs), f = fpgrowth(hf);
      Thread.sleep(200);
      Running first = spectrumFirst ? s : f, second = spectrumFirst ? f : s;
      (spectrumFirst ? hs : hf).cancel();
      first.assertStoppedByCancel();
      Thread.sleep(200);
      second.assertRunning();
      assertEquals(want, Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).itemSets(small).size());
      (spectrumFirst ? hf : hs).cancel();
      second.assertStoppedByCancel();
    }
  }
}

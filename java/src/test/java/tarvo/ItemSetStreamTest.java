package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.List;
import java.util.Random;
import java.util.concurrent.CancellationException;
import java.util.concurrent.atomic.AtomicReference;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;

/**
 * Item sets as a Stream: the collected sets; closing early stops the mining
 * and frees everything; cancellation, an interrupt of the consumer and a
 * consumer's own exception end the stream and leave nothing running.
 */
class ItemSetStreamTest {
  static boolean minerThreadsGone() throws InterruptedException {
    for (int i = 0; i < 200; i++) {
      if (Thread.getAllStackTraces().keySet().stream()
          .noneMatch(t -> t.getName().equals("tarvo-stream"))) return true;
      Thread.sleep(10);
    }
    return false;
  }

  @Test
  void streamsTheCollectedSets() throws Exception {
    for (long seed = 1; seed <= 15; seed++) {
      Random r = new Random(seed);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Transactions t = Transactions.of(d.tracts, d.wgts);
      Miner m = Miner.of(r.nextBoolean() ? Algorithm.FPGROWTH : Algorithm.ECLAT)
          .supportAbsolute(1 + r.nextInt(3)).sizes(r.nextInt(2), -1)
          .target(new Target[] {Target.FREQUENT, Target.CLOSED, Target.MAXIMAL}[r.nextInt(3)]);
      List<ItemSet> got;
      try (Stream<ItemSet> s = m.stream(t)) {
        got = s.collect(Collectors.toList());
      }
      assertEquals(MinerTest.setLines(m.itemSets(t)), MinerTest.setLines(got), "seed " + seed);
    }
    // many chunks: every subset of 20 items
    int[] all = java.util.stream.IntStream.range(0, 20).toArray();
    try (Stream<ItemSet> s = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).stream(
        Transactions.of(new int[][] {all}, new int[] {3}))) {
      assertEquals(3L * ((1 << 20) - 1), s.mapToLong(ItemSet::support).sum());
    }
    assertTrue(minerThreadsGone());
  }

  @Test
  void closingEarlyStopsTheMiningAndFreesEverything() throws Exception {
    long live = TestHooks.live();
    Miner endless = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).sizes(0, -1);
    long t0 = System.nanoTime();
    try (Stream<ItemSet> s = endless.stream(CancelTest.DENSE)) {
      assertEquals(100_000, s.limit(100_000).count());
    }
    assertTrue(System.nanoTime() - t0 < 10_000_000_000L);
    assertTrue(minerThreadsGone(), "the mining thread still runs after close");
    assertEquals(live, TestHooks.live(), "native blocks left after the closed stream");
    // a stream that is never read closes as well
    endless.stream(CancelTest.DENSE).close();
    // the consumer's own exception leaves through the stream; close stops the rest
    IllegalStateException e = assertThrows(IllegalStateException.class, () -> {
      try (Stream<ItemSet> s = endless.stream(CancelTest.DENSE)) {
        s.forEach(x -> { if (x.items().length > 3) throw new IllegalStateException("big"); });
      }
    });
    assertEquals("big", e.getMessage());
    assertTrue(minerThreadsGone());
    assertEquals(live, TestHooks.live());
  }

  @Test
  void cancellationAndInterruptEndTheStream() throws Exception {
    Miner endless = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).sizes(0, -1);
    CancelHandle h = new CancelHandle();
    try (Stream<ItemSet> s = endless.stream(CancelTest.DENSE, h)) {
      CancellationException c = assertThrows(CancellationException.class, () -> s.forEach(x -> {
        if (x.support() > 0 && !h.isCancelled()) h.cancel();
      }));
      assertInstanceOf(InterruptedException.class, c.getCause());
    }
    // the consumer's thread is interrupted while it waits: the call ends
    AtomicReference<Throwable> got = new AtomicReference<>();
    AtomicReference<Boolean> flag = new AtomicReference<>();
    Thread t = new Thread(() -> {
      try (Stream<ItemSet> s = endless.stream(CancelTest.DENSE)) {
        s.forEach(x -> {
          try {
            Thread.sleep(1);   // a slow consumer: the mining waits for it
          } catch (InterruptedException ie) {
            Thread.currentThread().interrupt();
          }
        });
      } catch (Throwable x) {
        got.set(x);
      }
      flag.set(Thread.interrupted());
    });
    t.start();
    Thread.sleep(100);
    t.interrupt();
    t.join(5000);
    assertFalse(t.isAlive());
    assertInstanceOf(CancellationException.class, got.get());
    assertTrue(flag.get(), "the interrupt status stays set");
    assertTrue(minerThreadsGone());
  }
}

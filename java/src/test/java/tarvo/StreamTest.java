package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicLong;
import org.junit.jupiter.api.Test;

/**
 * Item set streams: the same sets as the collected results, in full chunks;
 * a throwing consumer stops the mining with its own exception and nothing
 * left allocated; an output far larger than a small heap streams through.
 */
class StreamTest {
  @Test
  void streamsTheCollectedSetsInChunks() throws Exception {
    for (long seed = 1; seed <= 30; seed++) {
      Random r = new Random(seed);
      Reference.Data d = AgreementTest.data(seed, r, false);
      Transactions t = Transactions.of(d.tracts, d.wgts);
      Algorithm a = new Algorithm[] {Algorithm.FPGROWTH, Algorithm.SAM, Algorithm.JIM,
          Algorithm.XTARVO}[r.nextInt(4)];
      int zmin = r.nextInt(3);
      Miner m = Miner.of(a).supportAbsolute(1 + r.nextInt(3))
          .sizes(zmin, r.nextBoolean() ? -1 : Math.max(1, zmin) + r.nextInt(3))
          .target(new Target[] {Target.FREQUENT, Target.CLOSED, Target.MAXIMAL}[r.nextInt(3)]);
      // with a measure the sets come one by one, without as blocks with perfect extensions
      if (a != Algorithm.JIM && r.nextBoolean()) m.measure(Measure.LDRATIO, 0);
      List<String> want = MinerTest.setLines(m.itemSets(t));
      List<ItemSet> got = new ArrayList<>();
      m.forEach(t, got::add);
      assertEquals(want, MinerTest.setLines(got), a + " seed " + seed);
      int chunk = 1 + r.nextInt(5);
      List<Integer> sizes = new ArrayList<>();
      List<ItemSet> flat = new ArrayList<>();
      m.forEachChunk(t, chunk, null, (n, items, offs, supps, evals) -> {
        sizes.add(n);
        for (int i = 0; i < n; i++)
          flat.add(new ItemSet(java.util.Arrays.copyOfRange(items, offs[i], offs[i + 1]),
              supps[i], evals[i], null));
      });
      assertEquals(want, MinerTest.setLines(flat), a + " seed " + seed + " chunk " + chunk);
      for (int i = 0; i + 1 < sizes.size(); i++) assertEquals(chunk, sizes.get(i));
      // shared prefixes: every set is a prefix of the one before plus its new items
      List<ItemSet> pre = new ArrayList<>();
      m.forEachPrefixChunk(t, chunk, null, (n, lens, items, offs, supps, evals) -> {
        assertTrue(n == chunk || pre.size() + n == want.size(), "a short chunk before the last");
        int[] prev = new int[0];
        for (int i = 0; i < n; i++) {
          int fresh = offs[i + 1] - offs[i], keep = lens[i] - fresh;
          assertTrue(keep >= 0 && keep <= prev.length && (i > 0 || keep == 0), "prefix " + keep);
          int[] set = java.util.Arrays.copyOf(prev, lens[i]);
          System.arraycopy(items, offs[i], set, keep, fresh);
          pre.add(new ItemSet(set, supps[i], evals[i], null));
          prev = set;
        }
      });
      assertEquals(want, MinerTest.setLines(pre), a + " seed " + seed + " prefix chunk " + chunk);
    }
  }

  @Test
  void aThrowingConsumerStopsTheMining() throws Exception {
    long live = TestHooks.live();
    AtomicLong seen = new AtomicLong();
    Miner endless = Miner.of(Algorithm.FPGROWTH).supportAbsolute(1).sizes(0, -1);
    long t0 = System.nanoTime();
    IllegalStateException e = assertThrows(IllegalStateException.class,
        () -> endless.forEach(CancelTest.DENSE, s -> {
          if (seen.incrementAndGet() == 100_000) throw new IllegalStateException("enough");
        }));
    assertEquals("enough", e.getMessage());
    assertTrue(System.nanoTime() - t0 < 10_000_000_000L);
    assertEquals(100_000, seen.get(), "no set after the throw");
    // a checked exception comes wrapped
    RuntimeException w = assertThrows(RuntimeException.class,
        () -> endless.forEachChunk(CancelTest.DENSE, 10, null, (n, i, o, s, v) -> {
          throw sneaky(new IOException("disk"));
        }));
    assertInstanceOf(IOException.class, w.getCause());
    assertEquals(live, TestHooks.live(), "native blocks left after the stopped streams");
    // the thread mines normally afterwards
    assertEquals(3, Miner.of(Algorithm.TARVO).supportAbsolute(1)
        .itemSets(Transactions.of(new int[][] {{1, 2}})).size());
  }

  @SuppressWarnings("unchecked")
  static <X extends Throwable> RuntimeException sneaky(Throwable t) throws X {
    throw (X) t;
  }

  /** 2^24 sets (every subset of one 24-item transaction) through a 256 MB heap. */
  @Test
  void outputFarLargerThanTheHeapStreams() throws Exception {
    String jvm = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    Process p = new ProcessBuilder(jvm, "-Xmx256m",
        "-Djava.library.path=" + System.getProperty("java.library.path"),
        "-cp", ProcessTest.JAR + java.io.File.pathSeparator + ProcessTest.TESTJAR, "tarvo.StreamChild")
        .redirectErrorStream(true).start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
    assertEquals(0, p.waitFor(), out);
    assertEquals((1L << 24) + " " + (1L << 24) * 5 + " " + (1L << 24) + " " + (1L << 24), out);
  }
}

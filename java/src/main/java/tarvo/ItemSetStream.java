package tarvo;

import java.util.Arrays;
import java.util.Spliterator;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CancellationException;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.stream.Stream;
import java.util.stream.StreamSupport;

/**
 * The item sets of one mining call as a {@link Stream} (see {@link
 * Miner#stream}): a thread of its own mines and hands chunks of typed sets
 * through a queue of {@link #DEPTH} chunks to the thread that consumes the
 * stream, so mining waits while the consumer is behind and memory stays
 * bounded. Closing the stream cancels the call if it still runs and waits
 * for its thread, so everything the call holds is freed when {@code close}
 * returns.
 */
final class ItemSetStream implements Spliterator<ItemSet> {
  /** Chunks the miner may be ahead of the consumer. */
  static final int DEPTH = 4;

  private static final Object END = new Object();

  /** How the mining thread ended, other than by running out of sets. */
  private record Failure(Throwable cause) {}

  private final BlockingQueue<Object> queue = new ArrayBlockingQueue<>(DEPTH);
  private final CancelHandle handle;
  private final Thread miner;
  private volatile boolean closed;
  private ItemSet[] sets = new ItemSet[0];
  private int next;
  private boolean done;

  private ItemSetStream(Miner m, Transactions data, CancelHandle handle) {
    this.handle = handle;
    miner = new Thread(() -> {
      Object last = END;
      try {
        m.forEachPrefixChunk(data, Miner.CHUNK, handle, new Miner.Typed(data) {
          private ItemSet[] chunk = new ItemSet[Miner.CHUNK];
          private int n;

          @Override void set(ItemSet x) { chunk[n++] = x; }

          @Override void end() {
            hand(n == chunk.length ? chunk : Arrays.copyOf(chunk, n));
            chunk = new ItemSet[Miner.CHUNK];
            n = 0;
          }
        });
      } catch (Closed c) {
        return;                 // nobody is reading any more
      } catch (Throwable t) {
        last = new Failure(t);
      }
      try {
        hand(last);
      } catch (Closed c) {
        // closed meanwhile: the end is not wanted
      }
    }, "tarvo-stream");
    miner.setDaemon(true);
  }

  /** Thrown into the mining when the stream was closed: stops it quietly. */
  private static final class Closed extends RuntimeException {
    private static final long serialVersionUID = 1L;

    Closed() { super(null, null, false, false); }
  }

  /** Queues a chunk (or the end) unless the stream is closed meanwhile. */
  private void hand(Object o) {
    try {
      while (!queue.offer(o, 10, TimeUnit.MILLISECONDS))
        if (closed) throw new Closed();
    } catch (InterruptedException e) {
      throw new Closed();
    }
  }

  static Stream<ItemSet> open(Miner m, Transactions data, CancelHandle handle) {
    ItemSetStream s = new ItemSetStream(m, data, handle != null ? handle : new CancelHandle());
    s.miner.start();
    return StreamSupport.stream(s, false).onClose(s::close);
  }

  private void close() {
    closed = true;
    if (miner.isAlive()) handle.cancel();
    queue.clear();
    boolean interrupted = false;
    for (;;) {
      try {
        miner.join();
        break;
      } catch (InterruptedException e) {
        interrupted = true;     // the thread ends within moments of the cancel
      }
    }
    queue.clear();
    if (interrupted) Thread.currentThread().interrupt();
  }

  /** Moves to the next chunk; false at the end. */
  private boolean fill() {
    if (done) return false;
    Object o;
    try {
      o = queue.take();
    } catch (InterruptedException e) {
      handle.cancel();
      Thread.currentThread().interrupt();
      throw cancelled("interrupted", e);
    }
    if (o instanceof ItemSet[] a) {
      sets = a;
      next = 0;
      return true;
    }
    done = true;
    if (o == END) return false;
    Throwable t = ((Failure) o).cause();
    if (t instanceof InterruptedException) throw cancelled("mining was cancelled", t);
    if (t instanceof RuntimeException r) throw r;
    if (t instanceof Error e) throw e;
    throw new RuntimeException(t);
  }

  private static CancellationException cancelled(String msg, Throwable cause) {
    CancellationException c = new CancellationException(msg);
    c.initCause(cause);
    return c;
  }

  @Override public boolean tryAdvance(Consumer<? super ItemSet> action) {
    while (next == sets.length)
      if (!fill()) return false;
    action.accept(sets[next++]);
    return true;
  }

  @Override public void forEachRemaining(Consumer<? super ItemSet> action) {
    do {
      while (next < sets.length) action.accept(sets[next++]);
    } while (fill());
  }

  @Override public Spliterator<ItemSet> trySplit() { return null; }

  @Override public long estimateSize() { return Long.MAX_VALUE; }

  @Override public int characteristics() { return ORDERED | NONNULL; }
}

package tarvo;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.locks.LockSupport;

/**
 * Stops one mining call: hand the handle to the call ({@link
 * Miner#itemSets(Transactions, CancelHandle)} and its siblings) and call
 * {@link #cancel()} from any thread. Only that call ends, with an {@link
 * InterruptedException}; other calls run on ({@code
 * velune.JNIVelune.abort} still stops them all). A handle cancelled before
 * its call starts stops the call at once. A handle serves one call at a time
 * and stays cancelled once cancelled.
 *
 * <p>Interrupting the thread that runs a call stops that call the same way,
 * with or without a handle.
 */
public final class CancelHandle {
  private long flag;          // the native flag while a call runs, else 0
  private boolean cancelled;

  /** Stops the call this handle serves (now or when it starts). */
  public synchronized void cancel() {
    cancelled = true;
    if (flag != 0) NativeCall.cancel(flag);
  }

  /** @return whether {@link #cancel()} was called */
  public synchronized boolean isCancelled() { return cancelled; }

  private synchronized long start() {
    if (flag != 0) throw new IllegalStateException("the handle serves another running call");
    flag = NativeCall.open();
    if (cancelled) NativeCall.cancel(flag);
    return flag;
  }

  private synchronized void finish() {
    NativeCall.close(flag);
    flag = 0;
  }

  /** A native call on the calling thread, given its abort flag. */
  interface Call<T, X extends Exception> {
    T run(long flag) throws InterruptedException, X;
  }

  /**
   * Runs a native mining call with its own abort flag, set by the handle's
   * {@link #cancel} or by interrupting the calling thread.
   *
   * @param h the handle, or null for one of the call's own
   */
  static <T, X extends Exception> T run(CancelHandle h, Call<T, X> call)
      throws InterruptedException, X {
    if (Thread.interrupted()) throw new InterruptedException("interrupted");
    CancelHandle c = h != null ? h : new CancelHandle();
    long f = c.start();
    Thread t = Thread.currentThread();
    Watchdog.RUNNING.put(t, c);
    Watchdog.wake();
    NativeCall.enter(f);
    try {
      return call.run(f);
    } catch (InterruptedException e) {
      Thread.interrupted();   // the interrupt, if one stopped the call, is delivered now
      throw e;
    } finally {
      NativeCall.leave();
      Watchdog.RUNNING.remove(t);
      c.finish();
    }
  }

  /**
   * Turns interrupts of threads that run a call into cancellations: a
   * daemon thread that looks at the running calls' threads every 10 ms and
   * sleeps while no call runs.
   */
  private static final class Watchdog extends Thread {
    static final Map<Thread, CancelHandle> RUNNING = new ConcurrentHashMap<>();
    private static Watchdog instance;

    private Watchdog() {
      super("tarvo-interrupts");
      setDaemon(true);
    }

    static synchronized void wake() {
      if (instance == null) {
        instance = new Watchdog();
        instance.start();
      } else {
        LockSupport.unpark(instance);
      }
    }

    @Override public void run() {
      for (;;) {
        if (RUNNING.isEmpty()) LockSupport.park(this);
        else LockSupport.parkNanos(this, 10_000_000L);
        for (Map.Entry<Thread, CancelHandle> e : RUNNING.entrySet())
          if (e.getKey().isInterrupted()) e.getValue().cancel();
      }
    }
  }
}

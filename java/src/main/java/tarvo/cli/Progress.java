package tarvo.cli;

import java.io.PrintStream;

/** A progress line on standard error for long runs: one line every few seconds. */
final class Progress {
  private static final long FIRST_MS = 2000, EVERY_MS = 5000;
  private final Thread thread;

  private Progress(PrintStream err, String what) {
    long start = System.nanoTime();
    thread = new Thread(new Runnable() {   // no lambda: see Entries
      @Override public void run() {
      try {
        Thread.sleep(FIRST_MS);
        while (true) {
          err.println("tarvo: " + what + ", " + (System.nanoTime() - start) / 1_000_000_000L + " s");
          Thread.sleep(EVERY_MS);
        }
      } catch (InterruptedException e) {
        // stopped: the run is over
      }
      }
    }, "tarvo-progress");
    thread.setDaemon(true);
  }

  static Progress start(PrintStream err, String what) {
    Progress p = new Progress(err, what);
    p.thread.start();
    return p;
  }

  void stop() {
    thread.interrupt();
    try {
      thread.join();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }
}

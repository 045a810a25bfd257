package tarvo;

/**
 * Main class of the JVMs that ProcessTest starts with the product jar
 * (library unpacked from the jar). Modes:
 * "sigint": a small call, then a long one that SIGINT must stop, then a
 * wait in which SIGINT must reach the JVM's own handling (shutdown hook);
 * "nopatspec": a spectrum of PatSpecElem objects while that class is missing.
 */
public final class Child {
  private Child() {}

  public static void main(String[] args) throws Exception {
    int[][] t = { {1, 2}, {1, 2, 3}, {2} };
    Object[] r = JNITARVO.tarvo(t, null, 0, 1, -1, "a", null, -1);
    System.out.println("loaded " + ((int[][]) r[0]).length);
    if (args[0].equals("nopatspec")) {
      try {
        JNITARVO.tarvo(t, null, 0, 1, -1, "=", null, -1);
        System.out.println("no exception");
      } catch (Exception e) {   // not declared: the jar always has the class
        System.out.println(e.getClass().getName() + " " + e.getMessage());
      }
      return;
    }
    Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("hook")));
    System.out.println("mining");
    try {
      LongCall.run();
      System.out.println("finished");
    } catch (InterruptedException e) {
      System.out.println("aborted " + e.getMessage());
    }
    System.out.println("waiting");
    Thread.sleep(30_000);
    System.out.println("timeout");
  }
}

package velune;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class JNIVeluneTest {
  // The native method must resolve in libtarvo.so and pass the JNI checks;
  // it may be called from any thread, also when no mining call runs.
  @Test
  void abortLinksAndRunsOnAnyThread() throws InterruptedException {
    Thread t = new Thread(() -> JNIVelune.abort(1));
    t.start();
    t.join();
    assertDoesNotThrow(() -> JNIVelune.abort(0));
  }
}

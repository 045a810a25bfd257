package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;
import velune.JNIVelune;

/** Calls on several threads at once, and the SIGINT action around calls. */
class ConcurrencyTest {
  static final int[][] T = { {1, 2}, {1, 2, 3}, {2} };

  @Test
  void everyKindOfExitRestoresTheSigintAction() throws Exception {
    long[] before = TestHooks.sigint();
    assertThrows(IllegalArgumentException.class,
        () -> JNITARVO.tarvo(T, null, 3, 0, -1, "a", null, -1));
    assertArrayEquals(before, TestHooks.sigint(), "argument error");
    assertNotNull(JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1));
    assertArrayEquals(before, TestHooks.sigint(), "result");
    assertNull(JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -9));
    assertArrayEquals(before, TestHooks.sigint(), "no frequent item");
    assertThrows(IllegalArgumentException.class,
        () -> JNITARVO.tarvo(T, new int[1], 0, 0, -1, "a", null, -1));
    assertArrayEquals(before, TestHooks.sigint(), "bad weights");
    JNIVelune.abort(1);
    assertThrows(InterruptedException.class,
        () -> JNITARVO.tarvo(T, null, 0, 0, -1, "a", null, -1));
    assertArrayEquals(before, TestHooks.sigint(), "abort");
  }

  @Test
  void overlappingCallsAgreeAndRestoreTheSigintAction() throws Exception {
    long[] before = TestHooks.sigint();
    List<Reference.Data> data = new ArrayList<>();
    List<List<Reference.ISet>> want = new ArrayList<>();
    for (long seed = 1; seed <= 8; seed++) {
      Reference.Data d = Reference.Data.random(seed, 8, 40, true, false);
      data.add(d);
      want.add(new Reference(d).mine(1, 5, 1, -1, null));
    }
    ExecutorService pool = Executors.newFixedThreadPool(8);
    try {
      List<Future<?>> jobs = new ArrayList<>();
      for (int t = 0; t < 8; t++) {
        int first = t;
        jobs.add(pool.submit(() -> {
          for (int i = 0; i < 40; i++) {
            int k = (first + i) % data.size();
            Reference.Data d = data.get(k);
            Object[] r = JNITARVO.tarvo(d.tracts, d.wgts, 1, 1, -1, "a", null, 5);
            Results.assertSame(want.get(k), Results.isets(r, 0), "data set " + k);
          }
          return null;
        }));
      }
      for (Future<?> f : jobs) f.get();
    } finally {
      pool.shutdown();
    }
    assertArrayEquals(before, TestHooks.sigint());
    assertEquals(0, TestHooks.live());
  }
}

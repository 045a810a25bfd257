package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class PatSpecElemTest {
  @Test
  void valueSemantics() {
    PatSpecElem a = new PatSpecElem(3, 7, 1.5);
    assertEquals(3, a.getSize());
    assertEquals(7, a.getSupport());
    assertEquals(1.5, a.getFrequency());
    assertEquals(a, new PatSpecElem(3, 7, 1.5));
    assertEquals(a.hashCode(), new PatSpecElem(3, 7, 1.5).hashCode());
    assertNotEquals(a, new PatSpecElem(3, 7, 2.5));
    assertNotEquals(a, new PatSpecElem(4, 7, 1.5));
    assertEquals("(3, 7: 1.5)", a.toString());
  }
}

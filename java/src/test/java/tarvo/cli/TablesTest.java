package tarvo.cli;

import static org.junit.jupiter.api.Assertions.*;

import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.Test;
import tarvo.JNITARVO;
import tarvo.NativeTables;

/**
 * The constants of JNITARVO and the names of the tool against the tables the
 * library translates them with: a constant or a name added or changed on one
 * side only fails here.
 */
class TablesTest {
  static final String[][] ROWS = NativeTables.rows();

  static List<String[]> group(String g) {
    List<String[]> rows = new ArrayList<>();
    for (String[] r : ROWS) if (r[0].equals(g)) rows.add(r);
    return rows;
  }

  /** Every public constant of JNITARVO by name, with its value as text. */
  static Map<String, String> javaConstants() throws IllegalAccessException {
    Map<String, String> m = new TreeMap<>();
    for (Field f : JNITARVO.class.getFields()) {
      int mod = f.getModifiers();
      if (Modifier.isStatic(mod) && Modifier.isFinal(mod)) m.put(f.getName(), String.valueOf(f.get(null)));
    }
    return m;
  }

  @Test
  void everyJavaConstantIsANativeRowWithTheSameValue() throws Exception {
    Map<String, String> java = javaConstants(), nat = new TreeMap<>();
    for (String[] r : ROWS)
      if ((r[0].equals("value") || r[0].equals("letter")) && !r[1].isEmpty())
        assertNull(nat.put(r[1], r[2]), "twice: " + r[1]);
    List<String> diff = new ArrayList<>();
    for (Map.Entry<String, String> e : java.entrySet())
      if (!e.getValue().equals(nat.get(e.getKey())))
        diff.add("JNITARVO." + e.getKey() + " = " + e.getValue() + ", native: " + nat.get(e.getKey()));
    for (String k : nat.keySet())
      if (!java.containsKey(k)) diff.add("native " + k + " missing in JNITARVO");
    assertEquals(List.of(), diff);
  }

  @Test
  void toolTargetNamesGiveTheNativeCodes() throws Exception {
    for (String[] r : group("target"))
      for (String name : r[3].split(" "))
        assertEquals(Integer.parseInt(r[2]), MineCommand.target(name), name);
    MineCommand.Request q = new MineCommand.Request();
    q.target = JNITARVO.RULES;
    assertTrue(q.rules());
  }

  @Test
  void toolMeasureNamesAreTheNativeRowsInOrder() throws Exception {
    List<String> names = new ArrayList<>();
    for (String[] r : group("measure")) {
      names.add(r[3]);
      assertEquals(Integer.parseInt(r[2]), Measures.index(r[3]), r[3]);
    }
    assertEquals(String.join(", ", names), Measures.names());
  }

  @Test
  void toolColumnNamesFollowTheLetterTable() {
    for (String[] r : group("letter")) {
      if (r[3].equals("spectrum")) continue;
      String c = r[2];
      assertEquals(r[4].isEmpty() ? c : r[4], Results.columnNames(c, false)[0], "set column " + c);
      assertEquals(r[5].isEmpty() ? c : r[5], Results.columnNames(c, true)[0], "rule column " + c);
    }
    for (String c : new String[] {Results.SET_COLUMNS, Results.RULE_COLUMNS})
      for (char ch : c.toCharArray())
        assertTrue(group("letter").stream().anyMatch(r -> r[2].equals(String.valueOf(ch))), c);
  }

  @Test
  void everyToolEntryIsANativeMethodAndWritesFilesWhereItHasAFileCompanion() {
    List<String> natives = new ArrayList<>();
    for (Method m : JNITARVO.class.getDeclaredMethods())
      if (Modifier.isNative(m.getModifiers())) natives.add(m.getName());
    for (String e : Entries.names()) {
      assertTrue(natives.contains(e), e);
      MineCommand.Request q = new MineCommand.Request();
      q.entry = e;
      assertEquals(natives.contains(e + "ToFile"), Entries.writesFiles(q), e);
    }
  }
}

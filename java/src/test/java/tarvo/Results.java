package tarvo;

import static org.junit.jupiter.api.Assertions.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.stream.Collectors;

/** Java results of the mining entries as reference records. */
final class Results {
  private Results() {}

  static List<Integer> sorted(int[] items) {
    List<Integer> l = Arrays.stream(items).boxed().sorted().collect(Collectors.toList());
    return Collections.unmodifiableList(l);
  }

  /** Item sets of a result whose report has the absolute support at column c. */
  static List<Reference.ISet> isets(Object[] res, int c) {
    int[][] sets = (int[][]) res[0];
    int[] supp = (int[]) res[1 + c];
    List<Reference.ISet> l = new ArrayList<>();
    for (int i = 0; i < sets.length; i++) l.add(new Reference.ISet(sorted(sets[i]), supp[i]));
    Collections.sort(l);
    return l;
  }

  /** Rules of a result whose report starts with "abh". */
  static List<Reference.Rule> rules(Object[] res) {
    int[] heads = (int[]) res[0];
    int[][] bodies = (int[][]) res[1];
    int[] a = (int[]) res[2], b = (int[]) res[3], h = (int[]) res[4];
    List<Reference.Rule> l = new ArrayList<>();
    for (int i = 0; i < heads.length; i++)
      l.add(new Reference.Rule(sorted(bodies[i]), heads[i], a[i], b[i], h[i]));
    Collections.sort(l);
    return l;
  }

  static <T extends Comparable<T>> void assertSame(List<T> want, List<T> got, String ctx) {
    List<T> w = new ArrayList<>(want), g = new ArrayList<>(got);
    Collections.sort(w);
    Collections.sort(g);
    if (w.equals(g)) return;
    List<T> missing = new ArrayList<>(w), extra = new ArrayList<>(g);
    missing.removeAll(g);
    extra.removeAll(w);
    fail(ctx + "\n  want " + w.size() + ", got " + g.size()
         + "\n  missing " + head(missing) + "\n  extra " + head(extra));
  }

  private static <T> String head(List<T> l) {
    return l.size() <= 5 ? l.toString() : l.subList(0, 5) + " ... (" + l.size() + ")";
  }
}

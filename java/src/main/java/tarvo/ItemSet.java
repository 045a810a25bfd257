package tarvo;

import java.util.Arrays;
import java.util.List;

/**
 * A mined item set.
 *
 * @param items      the item values, in the order the miner reported them
 * @param names      the items' names (their decimal values for unnamed items)
 * @param support    the absolute support (total weight of the transactions
 *                   containing the set)
 * @param evaluation the value of the evaluation measure, 0 without one
 */
public record ItemSet(int[] items, List<String> names, int support, double evaluation) {
  @Override public boolean equals(Object o) {
    return o instanceof ItemSet s && Arrays.equals(items, s.items) && support == s.support
        && Double.compare(evaluation, s.evaluation) == 0;
  }

  @Override public int hashCode() {
    return 31 * Arrays.hashCode(items) + support;
  }

  @Override public String toString() {
    return names + " (" + support + (evaluation != 0 ? ", " + evaluation : "") + ")";
  }
}

package tarvo;

import java.util.Arrays;
import java.util.List;

/**
 * A mined item set.
 *
 * @param items      the item values, in the order the miner reported them
 * @param support    the absolute support (total weight of the transactions
 *                   containing the set)
 * @param evaluation the value of the evaluation measure, 0 without one
 * @param source     the transactions it was mined from (they name the
 *                   items), or null
 */
public record ItemSet(int[] items, int support, double evaluation, Transactions source) {
  private static final Transactions UNNAMED = Transactions.of(new int[0][]);

  /**
   * @return the items' names, made when read (the decimal values of
   *         unnamed items)
   */
  public List<String> names() {
    return source != null ? source.names(items) : UNNAMED.names(items);
  }

  /** Compares items, support and evaluation (not the source). */
  @Override public boolean equals(Object o) {
    return o instanceof ItemSet s && Arrays.equals(items, s.items) && support == s.support
        && Double.compare(evaluation, s.evaluation) == 0;
  }

  @Override public int hashCode() {
    return 31 * Arrays.hashCode(items) + support;
  }

  @Override public String toString() {
    return names() + " (" + support + (evaluation != 0 ? ", " + evaluation : "") + ")";
  }
}

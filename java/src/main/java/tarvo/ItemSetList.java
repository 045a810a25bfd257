package tarvo;

import java.util.AbstractList;
import java.util.RandomAccess;

/**
 * The collected item sets of a call as an unmodifiable list over the
 * entry's own result arrays: an {@link ItemSet} is made when an element is
 * read (equal, not identical, on every read). Holding the arrays instead of
 * one object per set makes collecting cost what the raw entry costs, even
 * for millions of sets, and leaves the garbage collector nothing extra to
 * copy.
 */
final class ItemSetList extends AbstractList<ItemSet> implements RandomAccess {
  private final int[][] items;
  private final int[] supports;
  private final double[] evals;       // or null: all 0
  private final Transactions source;

  ItemSetList(int[][] items, int[] supports, double[] evals, Transactions source) {
    this.items = items;
    this.supports = supports;
    this.evals = evals;
    this.source = source;
  }

  @Override public ItemSet get(int i) {
    return new ItemSet(items[i], supports[i], evals != null ? evals[i] : 0, source);
  }

  @Override public int size() { return items.length; }
}

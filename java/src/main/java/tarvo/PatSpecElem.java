package tarvo;

import java.util.Objects;

/**
 * One cell of a pattern spectrum: the number of item sets ({@code frequency},
 * an average over surrogate data sets, hence a double) that have a given size
 * and a given support.
 */
public final class PatSpecElem {
  private final int size;
  private final int support;
  private final double frequency;

  /**
   * Creates a spectrum cell.
   *
   * @param size      the size of the item sets (number of items)
   * @param support   the support of the item sets
   * @param frequency the number (or average number) of such item sets
   */
  public PatSpecElem(int size, int support, double frequency) {
    this.size = size;
    this.support = support;
    this.frequency = frequency;
  }

  /** @return the item set size of this cell */
  public int getSize() { return size; }

  /** @return the support of this cell */
  public int getSupport() { return support; }

  /** @return the (average) number of item sets in this cell */
  public double getFrequency() { return frequency; }

  @Override
  public String toString() {
    return "(" + size + ", " + support + ": " + frequency + ")";
  }

  @Override
  public boolean equals(Object o) {
    if (this == o) return true;
    if (!(o instanceof PatSpecElem)) return false;
    PatSpecElem e = (PatSpecElem) o;
    return size == e.size && support == e.support
        && Double.compare(frequency, e.frequency) == 0;
  }

  @Override
  public int hashCode() {
    return Objects.hash(size, support, frequency);
  }
}

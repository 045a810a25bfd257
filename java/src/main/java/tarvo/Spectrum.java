package tarvo;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A pattern spectrum as a typed table: for every item set size and support,
 * how often sets of that signature occur in surrogate data, on average over
 * the surrogate data sets.
 *
 * <pre>{@code
 * Spectrum s = Spectrum.generate(data, Target.CLOSED, 2, -1, -2, 1000,
 *                                Spectrum.Surrogates.SWAP, 1, 0, null);
 * for (Spectrum.Cell c : s.cells()) System.out.println(c);
 * }</pre>
 *
 * @param cells the signatures in the library's order, one cell each
 */
public record Spectrum(List<Cell> cells) {
  /**
   * One signature of a spectrum.
   *
   * @param size      the number of items of the sets
   * @param support   their absolute support
   * @param frequency the average number of such sets per surrogate data set
   */
  public record Cell(int size, int support, double frequency) {}

  /** How the surrogate data sets are made. */
  public enum Surrogates {
    /** the data themselves */
    IDENTITY(JNITARVO.IDENTITY),
    /** random transactions with the sizes of the data's */
    RANDOM(JNITARVO.RANDOM),
    /** swap randomisation (sizes and item frequencies exact) */
    SWAP(JNITARVO.SWAP),
    /** every column of a table shuffled */
    SHUFFLE(JNITARVO.SHUFFLE);

    final int code;

    Surrogates(int code) { this.code = code; }
  }

  /**
   * Generates a spectrum by mining surrogate data sets.
   *
   * @param data       the transactions
   * @param target     FREQUENT, CLOSED or MAXIMAL
   * @param zmin       minimum set size, at least 0
   * @param zmax       maximum set size; negative for no limit
   * @param supp       minimum support: percent if {@code >= 0}, absolute if negative
   * @param surrogates the number of surrogate data sets, at least 1
   * @param method     how they are made
   * @param seed       the seed of the random numbers (0: the current time)
   * @param threads    worker threads; 0 or negative: one per processor
   * @param handle     the call's handle, or null
   * @return the spectrum (no cells when no item is frequent)
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   */
  public static Spectrum generate(Transactions data, Target target, int zmin, int zmax,
      double supp, int surrogates, Surrogates method, int seed, int threads,
      CancelHandle handle) throws InterruptedException {
    check(target, zmin, zmax, supp);
    if (surrogates < 1)
      throw new IllegalArgumentException("surrogates must be >= 1, got " + surrogates);
    if (method == null) throw new NullPointerException("surrogate method must not be null");
    return of(CancelHandle.<Object[], RuntimeException>run(handle, f ->
        JNITARVO.genpsp(data.arrays(), data.weightArray(), target.code, zmin, zmax,
            JNITARVO.PSP_ARRAYS, surrogates, method.code, seed, threads, null, supp)));
  }

  /**
   * Estimates a spectrum of frequent item sets from the item frequencies
   * (no mining).
   *
   * @param data    the transactions
   * @param zmin    minimum set size, at least 0
   * @param zmax    maximum set size; negative for no limit
   * @param supp    minimum support: percent if {@code >= 0}, absolute if negative
   * @param equiv   the number of surrogate data sets the estimate stands for, at least 1
   * @param samples the number of sampled item sets per size, at least 1
   * @param seed    the seed of the random numbers (0 or negative: the current time)
   * @param factor  the dispersion of the item probabilities (see {@link JNITARVO#estpsp})
   * @param handle  the call's handle, or null
   * @return the spectrum (no cells when no item is frequent)
   * @throws InterruptedException when the call was cancelled, interrupted or aborted
   */
  public static Spectrum estimate(Transactions data, int zmin, int zmax, double supp,
      int equiv, int samples, int seed, double factor, CancelHandle handle)
      throws InterruptedException {
    check(Target.FREQUENT, zmin, zmax, supp);
    if (equiv < 1) throw new IllegalArgumentException("equiv must be >= 1, got " + equiv);
    if (samples < 1) throw new IllegalArgumentException("samples must be >= 1, got " + samples);
    return of(CancelHandle.<Object[], RuntimeException>run(handle, f ->
        JNITARVO.estpsp(data.arrays(), data.weightArray(), JNITARVO.FREQUENT, zmin, zmax,
            JNITARVO.PSP_ARRAYS, equiv, samples, seed, supp, factor)));
  }

  private static void check(Target target, int zmin, int zmax, double supp) {
    if (target == null) throw new NullPointerException("target must not be null");
    if (target != Target.FREQUENT && target != Target.CLOSED && target != Target.MAXIMAL)
      throw new IllegalArgumentException("spectra are of FREQUENT, CLOSED or MAXIMAL sets, not "
          + target);
    if (zmin < 0) throw new IllegalArgumentException("minimum size must be >= 0, got " + zmin);
    if (zmax >= 0 && zmax < zmin)
      throw new IllegalArgumentException("maximum size " + zmax + " is below minimum size "
          + zmin);
    if (Double.isNaN(supp) || supp > 100)
      throw new IllegalArgumentException("support must be a percentage <= 100 or negative");
  }

  private static Spectrum of(Object[] r) {
    if (r == null) return new Spectrum(Collections.emptyList());
    int[] z = (int[]) r[0], s = (int[]) r[1];
    double[] f = (double[]) r[2];
    List<Cell> l = new ArrayList<>(z.length);
    for (int i = 0; i < z.length; i++) l.add(new Cell(z[i], s[i], f[i]));
    return new Spectrum(Collections.unmodifiableList(l));
  }
}

package tarvo.cli;

import java.io.IOException;
import java.util.List;
import tarvo.JNITARVO;

/**
 * The library entries the tool can mine with, by name (Options.ENTRIES,
 * shared with the native tool). The library maps the tool's settings onto
 * each entry's parameters (JNITARVO.toolMine), with the checks of the
 * entry's Java method, exactly as it does for the native tool; the
 * transactions stay in the library (TransactionFile.open).
 */
final class Entries {
  private static final List<String> NAMES = List.of(Options.ENTRIES);

  private Entries() {}

  static List<String> names() { return NAMES; }

  /** The request's integer settings in the order of JNITARVO.toolMine. */
  private static int[] ints(MineCommand.Request r) {
    return new int[] {r.target, r.zmin, r.zmax, r.eval, r.agg, r.variant, r.mode, r.threads,
                      r.similarity, r.stat, r.maxExt, r.ft ? 1 : 0, r.tnorm};
  }

  /** ... and its numbers. */
  private static double[] doubles(MineCommand.Request r) {
    return new double[] {r.support, r.confidence, r.threshold, r.minSimilarity, r.siglvl,
                         r.penalty, r.minWeighted(), r.insertLimit};
  }

  /**
   * Mines with the request's entry.
   *
   * @return the library's result, or null when no item is frequent
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws InterruptedException when the run was aborted
   */
  static Object[] mine(MineCommand.Request r, TransactionFile data) throws InterruptedException {
    return JNITARVO.toolMineArrays(data.handle(), r.entry, ints(r), doubles(r), r.coeffs,
        r.penItems, r.penValues, Results.report(r));
  }

  /**
   * @return whether the request's entry writes the text itself: every entry
   *         with a file companion in JNITARVO (the others, arules, tarvo and
   *         xtarvo, keep the lines of the tool's own writer)
   */
  static boolean writesFiles(MineCommand.Request r) { return Options.writesFiles(r.entry); }

  /**
   * Mines with the request's entry and lets the library write the lines to
   * the file (null: standard output).
   *
   * @return the number of sets or rules written
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws IOException when the file cannot be created or written
   */
  static long mineToFile(MineCommand.Request r, TransactionFile data, String file,
                         Output.Lines l) throws InterruptedException, IOException {
    return JNITARVO.toolMine(data.handle(), r.entry, ints(r), doubles(r), r.coeffs, r.penItems,
        r.penValues, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
  }
}

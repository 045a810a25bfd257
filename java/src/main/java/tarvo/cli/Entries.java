package tarvo.cli;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import tarvo.JNITARVO;

/**
 * The library entries the tool can mine with, by name. An entry maps the
 * tool's settings onto its method's parameters; every new entry of the
 * library adds one line to {@link #ENTRIES}.
 */
final class Entries {
  /** One entry: the call of its library method. */
  interface Entry {
    Object[] mine(MineCommand.Request r, String report, int[][] tracts, int[] wgts)
        throws InterruptedException;
  }

  /** An entry that writes the text itself: the call of its file method. */
  interface FileEntry {
    long mine(MineCommand.Request r, String report, int[][] tracts, int[] wgts, String file,
              Output.Lines lines) throws InterruptedException, java.io.IOException;
  }

  private static final Map<String, Entry> ENTRIES = new LinkedHashMap<>();
  private static final Map<String, FileEntry> FILE_ENTRIES = new LinkedHashMap<>();

  static {
    ENTRIES.put("fpgrowth", (r, report, t, w) -> JNITARVO.fpgrowth(t, w, r.target, r.zmin,
        r.zmax, report, r.eval, r.agg, Integer.MIN_VALUE, r.variant, 0, null, null,
        r.support, r.confidence, r.threshold));
    FILE_ENTRIES.put("fpgrowth", (r, report, t, w, f, l) -> JNITARVO.fpgrowthToFile(t, w,
        r.target, r.zmin, r.zmax, r.eval, r.agg, Integer.MIN_VALUE, r.variant, 0, null, null,
        r.support, r.confidence, r.threshold, f, l.names, l.first, l.title, l.header, l.sep,
        l.imp, l.info));
    ENTRIES.put("arules", (r, report, t, w) -> JNITARVO.arules(t, w, Math.max(1, r.zmin),
        r.zmax < 0 ? 0 : r.zmax, report, r.eval, 0, null, r.support, r.confidence, r.threshold));
    ENTRIES.put("tarvo", (r, report, t, w) -> JNITARVO.tarvo(t, w, r.target, r.zmin, r.zmax,
        report, null, r.support));
    ENTRIES.put("xtarvo", (r, report, t, w) -> JNITARVO.xtarvo(t, w, r.target, r.zmin, r.zmax,
        report, r.eval, r.agg, null, r.support, r.threshold));
  }

  private Entries() {}

  static List<String> names() { return List.copyOf(ENTRIES.keySet()); }

  /**
   * Mines with the request's entry.
   *
   * @return the library's result, or null when no item is frequent
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws InterruptedException when the run was aborted
   */
  /** @return whether the request's entry can write the text itself */
  static boolean writesFiles(MineCommand.Request r) { return FILE_ENTRIES.containsKey(r.entry); }

  /**
   * Mines with the request's entry and lets the library write the lines to
   * the file (null: standard output).
   *
   * @return the number of sets or rules written
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws java.io.IOException when the file cannot be created or written
   */
  static long mineToFile(MineCommand.Request r, int[][] tracts, int[] wgts, String file,
                         Output.Lines lines) throws InterruptedException, java.io.IOException {
    return FILE_ENTRIES.get(r.entry).mine(r, Results.report(r), tracts, wgts, file, lines);
  }

  static Object[] mine(MineCommand.Request r, int[][] tracts, int[] wgts)
      throws InterruptedException {
    return ENTRIES.get(r.entry).mine(r, Results.report(r), tracts, wgts);
  }
}

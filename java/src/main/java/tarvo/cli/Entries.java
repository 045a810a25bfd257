package tarvo.cli;

import java.io.IOException;
import java.util.List;
import tarvo.JNITARVO;

/**
 * The library entries the tool can mine with, by name. Each entry maps the
 * tool's settings onto its method's parameters; every new entry of the
 * library adds its name to {@link #NAMES} and a case to {@link #mine}.
 * Plain calls rather than a table of lambdas: the first lambda of a run
 * costs the virtual machine tens of milliseconds, a large part of a short
 * run of the tool.
 */
final class Entries {
  private static final List<String> NAMES = List.of(Options.ENTRIES);

  private Entries() {}

  static List<String> names() { return NAMES; }

  /**
   * Mines with the request's entry.
   *
   * @return the library's result, or null when no item is frequent
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws InterruptedException when the run was aborted
   */
  static Object[] mine(MineCommand.Request r, int[][] t, int[] w) throws InterruptedException {
    String report = Results.report(r);
    switch (r.entry) {
      case "fpgrowth":
        return JNITARVO.fpgrowthThreads(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.agg,
            Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold,
            r.threads);
      case "arules":
        return JNITARVO.arules(t, w, Math.max(1, r.zmin), r.zmax < 0 ? 0 : r.zmax, report, r.eval,
            r.mode, null, r.support, r.confidence, r.threshold);
      case "tarvo":
        return JNITARVO.tarvo(t, w, r.target, r.zmin, r.zmax, report, null, r.support);
      case "xtarvo":
        return JNITARVO.xtarvo(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.agg, null,
            r.support, r.threshold);
      case "apriori":
        return JNITARVO.apriori(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.agg,
            Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold);
      case "apriacc":
        return JNITARVO.apriacc(t, w, r.zmin, r.zmax, report, r.stat, 0, 0, null, r.support,
            r.siglvl);
      case "jim":
        return JNITARVO.jim(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.similarity,
            r.coeffs, 0, 0, null, r.support, r.threshold, r.minSimilarity);
      case "accretion":
        return JNITARVO.accretion(t, w, r.zmin, r.zmax, report, r.stat, r.maxExt, 0, null,
            r.support, r.siglvl);
      case "sam": case "relim":
        if (r.faultTolerant())
          return JNITARVO.faulttol(t, w, r.target, r.zmin, r.zmax, report, r.eval, ftAlgo(r),
              r.tnorm, 0, null, r.penItems, r.penValues, r.support, r.minWeighted(),
              r.insertLimit, r.penalty, r.threshold);
        if (r.entry.equals("sam"))
          return JNITARVO.sam(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.variant, 0, null,
              r.support, r.threshold);
        return JNITARVO.relim(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.variant, 0, null,
            r.support, r.threshold);
      case "eclat":
        return JNITARVO.eclat(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.agg,
            Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold);
      case "carpenter":
        return JNITARVO.carpenter(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.variant, 0,
            null, r.support, r.threshold);
      case "ista":
        return JNITARVO.ista(t, w, r.target, r.zmin, r.zmax, report, r.eval, r.variant, 0, null,
            r.support, r.threshold);
      default:
        throw new IllegalArgumentException("unknown algorithm '" + r.entry + "'");
    }
  }

  private static int ftAlgo(MineCommand.Request r) {
    return r.entry.equals("relim") ? JNITARVO.FT_RELIM : JNITARVO.FT_SAM;
  }

  /** @return whether the request's entry can write the text itself */
  static boolean writesFiles(MineCommand.Request r) {
    return r.entry.equals("fpgrowth") || r.entry.equals("jim") || r.entry.equals("accretion")
        || r.entry.equals("sam") || r.entry.equals("relim") || r.entry.equals("eclat")
        || r.entry.equals("carpenter") || r.entry.equals("ista")
        || r.entry.equals("apriori") || r.entry.equals("apriacc");
  }

  /**
   * Mines with the request's entry and lets the library write the lines to
   * the file (null: standard output).
   *
   * @return the number of sets or rules written
   * @throws IllegalArgumentException when the library rejects a parameter
   * @throws IOException when the file cannot be created or written
   */
  static long mineToFile(MineCommand.Request r, int[][] t, int[] w, String file,
                         Output.Lines l) throws InterruptedException, IOException {
    if (r.entry.equals("carpenter"))
      return JNITARVO.carpenterToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.variant, 0, null,
          r.support, r.threshold, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("ista"))
      return JNITARVO.istaToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.variant, 0, null,
          r.support, r.threshold, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("eclat"))
      return JNITARVO.eclatToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.agg,
          Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold, file,
          l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("apriori"))
      return JNITARVO.aprioriToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.agg,
          Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold, file,
          l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("apriacc"))
      return JNITARVO.apriaccToFile(t, w, r.zmin, r.zmax, r.stat, 0, 0, null, r.support,
          r.siglvl, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("jim"))
      return JNITARVO.jimToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.similarity, r.coeffs,
          0, 0, null, r.support, r.threshold, r.minSimilarity, file, l.names, l.first, l.title,
          l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("accretion"))
      return JNITARVO.accretionToFile(t, w, r.zmin, r.zmax, r.stat, r.maxExt, 0, null,
          r.support, r.siglvl, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.faultTolerant())
      return JNITARVO.faulttolToFile(t, w, r.target, r.zmin, r.zmax, r.eval, ftAlgo(r), r.tnorm,
          0, null, r.penItems, r.penValues, r.support, r.minWeighted(), r.insertLimit, r.penalty,
          r.threshold, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("sam"))
      return JNITARVO.samToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.variant, 0, null,
          r.support, r.threshold, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    if (r.entry.equals("relim"))
      return JNITARVO.relimToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.variant, 0, null,
          r.support, r.threshold, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
    return JNITARVO.fpgrowthThreadsToFile(t, w, r.target, r.zmin, r.zmax, r.eval, r.agg,
        Integer.MIN_VALUE, r.variant, r.mode, null, null, r.support, r.confidence, r.threshold,
        r.threads, file, l.names, l.first, l.title, l.header, l.sep, l.imp, l.info);
  }
}

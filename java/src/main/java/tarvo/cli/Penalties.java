package tarvo.cli;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Locale;

/** The fault-tolerant options of the tool: t-norm names and penalty files. */
final class Penalties {
  private Penalties() {}

  /** @return the t-norm code of a name or number */
  static int tnorm(String name) throws Args.UsageException {
    switch (name.toLowerCase(Locale.ROOT)) {
      case "0": case "min": case "minimum": return 0;
      case "1": case "nilp": case "nilpotent": return 1;
      case "2": case "prod": case "product": return 2;
      case "3": case "luka": case "lukasiewicz": return 3;
      case "4": case "hama": case "hamacher": return 4;
      default: throw new Args.UsageException("unknown t-norm '" + name + "'");
    }
  }

  /**
   * Reads a penalty file into the request: one item and its penalty per
   * line, separated by white space or a comma; empty lines and lines
   * starting with '#' are skipped.  Items are written as in the
   * transactions; names the transactions do not hold are ignored.
   */
  static void read(MineCommand.Request r, String file, TransactionFile data)
      throws IOException, Args.UsageException {
    java.util.List<Integer> items = new java.util.ArrayList<>();
    java.util.List<Double> pens = new java.util.ArrayList<>();
    try (InputStream in = Main.openInput(file);
         BufferedReader b = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8))) {
      int lineNo = 0;
      for (String line; (line = b.readLine()) != null; ) {
        lineNo++;
        String t = line.trim();
        if (t.isEmpty() || t.startsWith("#")) continue;
        String[] f = t.split("[\\s,]+");
        double p;
        try {
          if (f.length != 2) throw new NumberFormatException();
          p = Double.parseDouble(f[1]);
        } catch (NumberFormatException e) {
          throw new Args.UsageException(file + ":" + lineNo + ": expected 'ITEM PENALTY'");
        }
        if (!(p >= 0 && p <= 1))
          throw new Args.UsageException(file + ":" + lineNo + ": penalty must be 0 to 1");
        Integer v = data.value(f[0]);
        if (v == null) continue;
        items.add(v);
        pens.add(p);
      }
    }
    r.penItems = new int[items.size()];
    r.penValues = new double[pens.size()];
    for (int k = 0; k < r.penItems.length; k++) {   // (no streams: no lambda bootstrap)
      r.penItems[k] = items.get(k);
      r.penValues[k] = pens.get(k);
    }
  }
}

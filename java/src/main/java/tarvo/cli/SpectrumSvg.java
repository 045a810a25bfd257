package tarvo.cli;

import java.util.Locale;

/**
 * Draws a pattern spectrum as an SVG heat map: supports along the x axis,
 * item set sizes along the y axis, each signature a cell coloured by the
 * logarithm of its frequency (pale yellow for the rarest, dark red for the
 * most frequent), with axis ticks and a colour legend.
 */
final class SpectrumSvg {
  private static final int LEFT = 60, TOP = 40, RIGHT = 130, BOTTOM = 50;
  private static final int PLOT_W = 640, ROW_H_MAX = 28, PLOT_H_MIN = 120;

  private SpectrumSvg() {}

  /** colour stops of the scale, from low to high */
  private static final int[][] STOPS = {
    {255, 255, 204}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}
  };

  static String colour(double t) {
    t = Math.max(0, Math.min(1, t));
    double x = t * (STOPS.length - 1);
    int i = Math.min((int) x, STOPS.length - 2);
    double f = x - i;
    int[] a = STOPS[i], b = STOPS[i + 1];
    return String.format(Locale.ROOT, "#%02x%02x%02x",
        Math.round(a[0] + f * (b[0] - a[0])), Math.round(a[1] + f * (b[1] - a[1])),
        Math.round(a[2] + f * (b[2] - a[2])));
  }

  static String draw(int[] sizes, int[] supps, double[] frqs, String title) {
    StringBuilder b = new StringBuilder();
    int zmin = Integer.MAX_VALUE, zmax = Integer.MIN_VALUE;
    int smin = Integer.MAX_VALUE, smax = Integer.MIN_VALUE;
    double fmin = Double.MAX_VALUE, fmax = 0;
    for (int i = 0; i < sizes.length; i++) {
      zmin = Math.min(zmin, sizes[i]); zmax = Math.max(zmax, sizes[i]);
      smin = Math.min(smin, supps[i]); smax = Math.max(smax, supps[i]);
      if (frqs[i] > 0) { fmin = Math.min(fmin, frqs[i]); fmax = Math.max(fmax, frqs[i]); }
    }
    if (sizes.length == 0) { zmin = zmax = smin = smax = 1; fmin = fmax = 1; }
    int rows = zmax - zmin + 1, cols = smax - smin + 1;
    int rowH = Math.max(4, Math.min(ROW_H_MAX, 360 / rows));
    int plotH = Math.max(PLOT_H_MIN, rows * rowH);
    rowH = plotH / rows;
    plotH = rows * rowH;
    double colW = (double) PLOT_W / cols;
    int w = LEFT + PLOT_W + RIGHT, h = TOP + plotH + BOTTOM;
    double lo = Math.log10(fmin), hi = Math.log10(fmax);
    double span = hi > lo ? hi - lo : 1;

    b.append(String.format(Locale.ROOT,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
        + "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n", w, h, w, h));
    b.append("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    b.append(String.format(Locale.ROOT, "<text x=\"%d\" y=\"22\" font-size=\"14\">%s</text>\n",
        LEFT, escape(title)));
    b.append(String.format(Locale.ROOT,
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#f4f4f4\" stroke=\"#888\"/>\n",
        LEFT, TOP, PLOT_W, plotH));
    for (int i = 0; i < sizes.length; i++) {
      if (!(frqs[i] > 0)) continue;
      double x = LEFT + (supps[i] - smin) * colW;
      int y = TOP + (zmax - sizes[i]) * rowH;
      b.append(String.format(Locale.ROOT,
          "<rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\" fill=\"%s\">"
          + "<title>size %d, support %d: %s</title></rect>\n",
          x, y, Math.max(colW, 0.5), rowH, colour((Math.log10(frqs[i]) - lo) / span),
          sizes[i], supps[i], SpectrumCommand.number(frqs[i])));
    }
    // y axis: sizes
    int ystep = Math.max(1, (int) Math.ceil(rows / 12.0));
    for (int z = zmin; z <= zmax; z += ystep) {
      int y = TOP + (zmax - z) * rowH + rowH / 2 + 4;
      b.append(String.format(Locale.ROOT,
          "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%d</text>\n", LEFT - 6, y, z));
    }
    // x axis: supports, about ten ticks at round numbers
    double raw = cols / 10.0;
    double mag = Math.pow(10, Math.floor(Math.log10(Math.max(raw, 1))));
    int xstep = (int) Math.max(1, raw <= mag ? mag : raw <= 2 * mag ? 2 * mag
                                              : raw <= 5 * mag ? 5 * mag : 10 * mag);
    int first = (int) (Math.ceil((double) smin / xstep) * xstep);
    for (int s = first; s <= smax; s += xstep) {
      double x = LEFT + (s - smin + 0.5) * colW;
      b.append(String.format(Locale.ROOT,
          "<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\" stroke=\"#888\"/>"
          + "<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
          x, TOP + plotH, x, TOP + plotH + 5, x, TOP + plotH + 18, s));
    }
    b.append(String.format(Locale.ROOT,
        "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">support</text>\n",
        LEFT + PLOT_W / 2, TOP + plotH + 38));
    b.append(String.format(Locale.ROOT,
        "<text x=\"16\" y=\"%d\" text-anchor=\"middle\" transform=\"rotate(-90 16 %d)\">"
        + "item set size</text>\n", TOP + plotH / 2, TOP + plotH / 2));
    // legend: the logarithmic colour scale
    int lx = LEFT + PLOT_W + 30, lh = Math.min(plotH, 200);
    for (int k = 0; k < 50; k++) {
      b.append(String.format(Locale.ROOT,
          "<rect x=\"%d\" y=\"%.2f\" width=\"16\" height=\"%.2f\" fill=\"%s\"/>\n",
          lx, TOP + lh - (k + 1) * lh / 50.0, lh / 50.0 + 0.3, colour(k / 49.0)));
    }
    b.append(String.format(Locale.ROOT,
        "<rect x=\"%d\" y=\"%d\" width=\"16\" height=\"%d\" fill=\"none\" stroke=\"#888\"/>\n",
        lx, TOP, lh));
    b.append(String.format(Locale.ROOT, "<text x=\"%d\" y=\"%d\">%s</text>\n",
        lx + 22, TOP + 10, escape(SpectrumCommand.number(fmax))));
    b.append(String.format(Locale.ROOT, "<text x=\"%d\" y=\"%d\">%s</text>\n",
        lx + 22, TOP + lh, escape(SpectrumCommand.number(fmin))));
    b.append(String.format(Locale.ROOT,
        "<text x=\"%d\" y=\"%d\" font-size=\"11\">sets per data</text>"
        + "<text x=\"%d\" y=\"%d\" font-size=\"11\">set (log scale)</text>\n",
        lx - 6, TOP + lh + 18, lx - 6, TOP + lh + 32));
    b.append("</svg>\n");
    return b.toString();
  }

  private static String escape(String s) {
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
  }
}

/* spectrum.cpp: the spectrum commands of the native tool: spectrum (the
   pattern spectrum of surrogate data as text or CSV, and as an SVG heat
   map) and significant (the item sets of the data whose signature the
   surrogates rarely reach). */
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "binding/jtables.h"
#include "data/tract.h"
#include "tool/args.h"
#include "tool/options.h"
#include "tool/toolio.h"

namespace tarvo::tool {

namespace {

// Runs two commands over one surrogate pass. The options are gathered into Settings and checked,
// the data is read, and the library hands the spectrum back cell by cell into Cells through
// add_cell. The plain form prints those cells; the significant form mines the data itself and
// keeps the sets whose tail in Cells lies below alpha, so the spectrum has to be complete before
// that mining starts. The heat map is drawn from the same Cells, after the text is written. Bad
// options leave as a Usage exception, while reading, library and writing failures come back as an
// exit status.
struct Settings {
  int target = 0;
  double support = 10;
  int zmin = 2, zmax = -1;
  int surrogates = 1000, method = 0, threads = 0, seed = 1;
  bool estimate = false;
  int samples = 1000;
  double factor = 1;
  double alpha = 0.05;
  bool csv = false;
  std::string svg, output;
  bool has_svg = false;
  int weights = TF_NOWGT;
};

// Returns the row number in SURROGATES, which serves twice: as the method code for tr_spectrum and
// as the index of the name shown in the map's title.
int method_of(const std::string &m) {
  std::string name = lower(m);
  for (int i = 0; i < binding::count(binding::SURROGATES); i++)
    if (name == binding::SURROGATES[i].tool) return i;
  throw Usage{"unknown surrogate method '" + m + "'"};
}

int target_of(const std::string &t) {
  std::string s = lower(t);
  if (s == "s" || s == "f" || s == "frequent" || s == "sets") return 0;
  if (s == "c" || s == "closed") return 1;
  if (s == "m" || s == "maximal") return 2;
  if (s == "g" || s == "generators" || s == "r" || s == "rules")
    throw Usage{"target must be frequent, closed or maximal"};
  throw Usage{"unknown target '" + t + "'"};
}

/* the operands, or false after --help */
bool parse(int argc, char **argv, Settings &s, bool significant, std::vector<std::string> *ops) {
  Args a(argc, argv, 2);
  for (const char *p; (p = a.next()) != nullptr; ) {
    std::string o = p;
    if (o == "-t" || o == "--target") s.target = target_of(a.value());
    else if (o == "-s" || o == "--support") s.support = a.double_value();
    else if (o == "--abs") {
      int n = a.int_value();
      if (n < 0) throw Usage{"--abs must be >= 0"};
      // The sign carries the meaning: --abs 12 is stored as -12 in the field that --support
      // shares, so the later of the two options wins.
      s.support = -n;
    }
    else if (o == "-m" || o == "--zmin") s.zmin = a.int_value();
    else if (o == "-n" || o == "--zmax") s.zmax = a.int_value();
    else if (o == "--surrogates") s.surrogates = a.int_value();
    else if (o == "--method") s.method = method_of(a.value());
    else if (o == "--threads") s.threads = a.int_value();
    else if (o == "--seed") s.seed = a.int_value();
    else if (o == "--estimate") { a.no_value(); s.estimate = true; }
    else if (o == "--samples") s.samples = a.int_value();
    else if (o == "--factor") s.factor = a.double_value();
    else if (o == "-w" || o == "--weights") {
      std::string v = lower(a.value());
      if (v == "first") s.weights = TF_WGTFIRST;
      else if (v == "last") s.weights = TF_WGTLAST;
      else throw Usage{"--weights must be first or last"};
    }
    else if (o == "-o" || o == "--output") s.output = a.value();
    else if (o == "-h" || o == "--help") {
      std::fputs((significant ? significant_help() : spectrum_help()).c_str(), stdout);
      return false;
    }
    else if (!significant && (o == "-f" || o == "--format")) s.csv = format_of(a.value(), false) == FMT_CSV;
    else if (!significant && o == "--svg") { s.svg = a.value(); s.has_svg = true; }
    else if (significant && o == "--alpha") s.alpha = a.double_value();
    else throw Usage{"unknown option " + o};
  }
  // The ranges are checked after the loop because options may come in any order, and zmin and zmax
  // can be compared only once both are final.
  if (s.zmin < 0) throw Usage{"zmin must be >= 0"};
  if (s.zmax >= 0 && s.zmax < s.zmin) throw Usage{"zmax must be >= zmin"};
  if (s.surrogates < 1) throw Usage{"--surrogates must be >= 1"};
  if (s.samples < 1) throw Usage{"--samples must be >= 1"};
  // The estimate is passed to the library with target 0, so the plain command refuses it for
  // another target. The significant command, whose default target is closed, may combine the two:
  // the spectrum is estimated for target 0 and the mining keeps its own target.
  if (s.estimate && s.target != 0 && !significant)
    throw Usage{"--estimate gives the spectrum of frequent item sets only"};
  *ops = a.operands();
  if (ops->empty()) throw Usage{"no input file"};
  if (ops->size() > 2 || (ops->size() == 2 && !s.output.empty())) throw Usage{"too many operands"};
  if (ops->size() == 2) s.output = (*ops)[1];
  return true;
}

// Three parallel vectors: index i in each describes one cell, so they must grow together, as
// add_cell makes them do.
struct Cells {
  std::vector<int> sizes, supps;
  std::vector<double> frqs;
  // Adds up the frequencies of the cells of this exact size whose support is at least supp. With
  // cells (3, 5, 0.2), (3, 6, 0.04) and (4, 6, 0.01), tail(3, 5) is 0.24 and tail(3, 6) is 0.04;
  // without a matching cell it is 0.
  double tail(int size, int supp) const {
    double t = 0;
    for (size_t i = 0; i < sizes.size(); i++)
      if (sizes[i] == size && supps[i] >= supp) t += frqs[i];
    return t;
  }
};

void add_cell(void *c, int size, int supp, double frq) {
  Cells *cells = static_cast<Cells *>(c);
  cells->sizes.push_back(size);
  cells->supps.push_back(supp);
  cells->frqs.push_back(frq);
}

/* a failed library call: the message and the exit status (an abort is a
   failure here, as in the Java tool) */
int failed(const TrError &err) {
  std::fprintf(stderr, "tarvo: %s\n", err.code == TR_EABORT ? "interrupted" : err.msg);
  return err.code == TR_EARG ? ST_USAGE : ST_FAIL;
}

// Covers the characters that matter in element text. Quotes pass unchanged, so the result does not
// belong inside an attribute value.
std::string escape(const std::string &s) {
  std::string r;
  for (char c : s) r += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return r;
}

const int STOPS[5][3] = {
  {255, 255, 204}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}
};

// Interpolates linearly between neighbouring stops. For t = 0.125, x is 0.5, so i = 0 and f = 0.5:
// halfway between the first two stops, which rounds to #ffeca1.
std::string colour(double t) {
  t = std::max(0.0, std::min(1.0, t));
  double x = t * 4;
  // The cap at 3 is for t = 1: x is then 4, and i + 1 would lie past the last stop. With i = 3 and
  // f = 1 the result is the last stop itself.
  int i = std::min((int)x, 3);
  double f = x - i;
  const int *a = STOPS[i], *b = STOPS[i + 1];
  char buf[16];
  auto round = [](double v) { return (long long)std::floor(v + 0.5); };
  std::snprintf(buf, sizeof buf, "#%02llx%02llx%02llx", round(a[0] + f * (b[0] - a[0])),
                round(a[1] + f * (b[1] - a[1])), round(a[2] + f * (b[2] - a[2])));
  return buf;
}

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *f, ...) {
  // Longer results are cut at 1023 characters, so text of open length, such as the title, is
  // appended beside fmt and not passed through it.
  char buf[1024];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

std::string f2(double v) { return java_fixed(v, 2); }

/* The heat map: supports along x, sizes along y, each cell coloured by the
   logarithm of its frequency, with axis ticks and a colour legend. */
std::string draw(const Cells &c, const std::string &title) {
  const int LEFT = 60, TOP = 40, RIGHT = 130, BOTTOM = 50, PLOT_W = 640, ROW_H_MAX = 28,
            PLOT_H_MIN = 120;
  int zmin = INT_MAX, zmax = INT_MIN, smin = INT_MAX, smax = INT_MIN;
  double fmin = 1.7976931348623157e308, fmax = 0;
  for (size_t i = 0; i < c.sizes.size(); i++) {
    zmin = std::min(zmin, c.sizes[i]); zmax = std::max(zmax, c.sizes[i]);
    smin = std::min(smin, c.supps[i]); smax = std::max(smax, c.supps[i]);
    // Zero frequencies stay out of the range because their logarithm is minus infinity; the
    // drawing loop skips the same cells.
    if (c.frqs[i] > 0) { fmin = std::min(fmin, c.frqs[i]); fmax = std::max(fmax, c.frqs[i]); }
  }
  // An empty spectrum gets a grid of one row and one column, which keeps the sizes and divisions
  // below defined and gives a plot without cells.
  if (c.sizes.empty()) { zmin = zmax = smin = smax = 1; fmin = fmax = 1; }
  int rows = zmax - zmin + 1, cols = smax - smin + 1;
  // Five rows get 28 pixels each and a plot of 140. Two rows would fill only 56, so the plot is
  // raised to 120 and the rows become 60 high; 100 rows stop at the minimum of 4 and the plot
  // grows to 400.
  int rowH = std::max(4, std::min(ROW_H_MAX, 360 / rows));
  int plotH = std::max(PLOT_H_MIN, rows * rowH);
  rowH = plotH / rows;
  plotH = rows * rowH;
  double colW = (double)PLOT_W / cols;
  int w = LEFT + PLOT_W + RIGHT, h = TOP + plotH + BOTTOM;
  double lo = std::log10(fmin), hi = std::log10(fmax);
  // If the positive frequencies are all equal, hi equals lo; a span of 1 avoids dividing by zero,
  // and the cells get the lowest colour.
  double span = hi > lo ? hi - lo : 1;
  std::string b;
  b += fmt("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
           "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n", w, h, w, h);
  b += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  b += fmt("<text x=\"%d\" y=\"22\" font-size=\"14\">", LEFT) + escape(title) + "</text>\n";
  b += fmt("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#f4f4f4\" stroke=\"#888\"/>\n",
           LEFT, TOP, PLOT_W, plotH);
  for (size_t i = 0; i < c.sizes.size(); i++) {
    if (!(c.frqs[i] > 0)) continue;
    double x = LEFT + (c.supps[i] - smin) * colW;
    int y = TOP + (zmax - c.sizes[i]) * rowH;
    // With more than 1280 supports across the 640 pixels a column is narrower than half a pixel,
    // so the width is raised to 0.5 to keep the cell visible.
    b += "<rect x=\"" + f2(x) + fmt("\" y=\"%d\" width=\"", y) + f2(std::max(colW, 0.5))
       + fmt("\" height=\"%d\" fill=\"", rowH) + colour((std::log10(c.frqs[i]) - lo) / span)
       + fmt("\"><title>size %d, support %d: ", c.sizes[i], c.supps[i])
       + java_plain6(c.frqs[i]) + "</title></rect>\n";
  }
  int ystep = std::max(1, (int)std::ceil(rows / 12.0));
  for (int z = zmin; z <= zmax; z += ystep) {
    int y = TOP + (zmax - z) * rowH + rowH / 2 + 4;
    b += fmt("<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%d</text>\n", LEFT - 6, y, z);
  }
  double raw = cols / 10.0;
  // Picks a tick distance of 1, 2, 5 or 10 times a power of ten. For 137 supports raw is 13.7 and
  // mag is 10; since 13.7 is over 10 but not over 20, the step is 20.
  double mag = std::pow(10, std::floor(std::log10(std::max(raw, 1.0))));
  int xstep = (int)std::max(1.0, raw <= mag ? mag : raw <= 2 * mag ? 2 * mag
                                 : raw <= 5 * mag ? 5 * mag : 10 * mag);
  // Ticks sit on multiples of the step: smin = 33 with a step of 20 starts at 40.
  int first = (int)(std::ceil((double)smin / xstep) * xstep);
  for (int s = first; s <= smax; s += xstep) {
    double x = LEFT + (s - smin + 0.5) * colW;
    b += "<line x1=\"" + f2(x) + fmt("\" y1=\"%d\" x2=\"", TOP + plotH) + f2(x)
       + fmt("\" y2=\"%d\" stroke=\"#888\"/><text x=\"", TOP + plotH + 5) + f2(x)
       + fmt("\" y=\"%d\" text-anchor=\"middle\">%d</text>\n", TOP + plotH + 18, s);
  }
  b += fmt("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">support</text>\n",
           LEFT + PLOT_W / 2, TOP + plotH + 38);
  b += fmt("<text x=\"16\" y=\"%d\" text-anchor=\"middle\" transform=\"rotate(-90 16 %d)\">"
           "item set size</text>\n", TOP + plotH / 2, TOP + plotH / 2);
  int lx = LEFT + PLOT_W + 30, lh = std::min(plotH, 200);
  // Dividing by 49 lets the 50 strips run from 0 at the bottom to 1 at the top, and the extra 0.3
  // of height overlaps the neighbour so that no seam shows.
  for (int k = 0; k < 50; k++)
    b += fmt("<rect x=\"%d\" y=\"", lx) + f2(TOP + lh - (k + 1) * lh / 50.0)
       + "\" width=\"16\" height=\"" + f2(lh / 50.0 + 0.3) + "\" fill=\"" + colour(k / 49.0)
       + "\"/>\n";
  b += fmt("<rect x=\"%d\" y=\"%d\" width=\"16\" height=\"%d\" fill=\"none\" stroke=\"#888\"/>\n",
           lx, TOP, lh);
  b += fmt("<text x=\"%d\" y=\"%d\">", lx + 22, TOP + 10) + escape(java_plain6(fmax)) + "</text>\n";
  b += fmt("<text x=\"%d\" y=\"%d\">", lx + 22, TOP + lh) + escape(java_plain6(fmin)) + "</text>\n";
  b += fmt("<text x=\"%d\" y=\"%d\" font-size=\"11\">sets per data</text>"
           "<text x=\"%d\" y=\"%d\" font-size=\"11\">set (log scale)</text>\n",
           lx - 6, TOP + lh + 18, lx - 6, TOP + lh + 32);
  b += "</svg>\n";
  return b;
}

struct SetLine {
  const Input *data;
  const Cells *cells;
  double alpha;
  std::string text;
};

// Callback for tr_collect, which is run with the report "a", so values[0] is the support. A set is
// kept only if its tail is strictly below alpha.
int significant_set(void *d, const int *items, int n, int, const double *values) {
  SetLine *s = static_cast<SetLine *>(d);
  int supp = (int)values[0];
  double tail = s->cells->tail(n, supp);
  if (tail >= s->alpha) return 0;
  for (int k = 0; k < n; k++) s->text += s->data->name(items[k]) + " ";
  s->text.append("(").append(std::to_string(supp)).append(") [").append(java_plain6(tail))
         .append("]\n");
  return 0;
}

}  // namespace

int spectrum(int argc, char **argv, bool significant) {
  Settings s;
  s.method = method_of("swap");
  if (significant) s.target = 1;
  std::vector<std::string> ops;
  if (!parse(argc, argv, s, significant, &ops)) return ST_OK;
  Input data(ops[0], s.weights);
  if (!data.ok()) return data.fail();
  Cells cells;
  TrError err;
  long long n = tr_spectrum(data.get(), s.estimate ? 0 : s.target, s.zmin, s.zmax, s.surrogates,
                            s.method, s.seed, s.threads, s.support, s.estimate, s.samples,
                            s.factor, add_cell, &cells, &err);
  if (n < 0) return failed(err);
  std::string out;
  if (significant) {
    TrRequest r;
    tr_init(&r);
    // The same size range and support as for the spectrum: a set outside them could find no cells,
    // get a tail of 0 and pass as significant.
    r.target = s.target; r.zmin = s.zmin; r.zmax = s.zmax; r.supp = s.support;
    // One thread, as significant_set appends to a single string without a lock.
    r.conf = 100; r.thresh = 0; r.threads = 1;
    SetLine lines{&data, &cells, s.alpha, {}};
    if (tr_collect(data.get(), &r, "a", significant_set, &lines, &err) < 0) return failed(err);
    out = lines.text;
  } else {
    if (s.csv) out += "size,support,frequency\n";
    for (size_t i = 0; i < cells.sizes.size(); i++)
      out += std::to_string(cells.sizes[i]) + (s.csv ? "," : " ") + std::to_string(cells.supps[i])
           + (s.csv ? "," : " ") + java_plain6(cells.frqs[i]) + "\n";
  }
  // describe reads errno, so nothing that changes it may come between the failed write and the
  // message.
  if (!write_all(s.output, out)) {
    std::fprintf(stderr, "tarvo: %s\n", describe(s.output).c_str());
    return ST_FAIL;
  }
  // The text is already written here, so a failing map leaves it in place but still makes the exit
  // status a failure.
  if (s.has_svg) {
    const char *targets[] = {"frequent", "closed", "maximal"};
    std::string how = s.estimate ? "estimated for random surrogates"
        : std::to_string(s.surrogates) + " " + binding::SURROGATES[s.method].tool + " surrogates";
    std::string title = std::string("Pattern spectrum of ") + targets[s.target] + " item sets, "
        + how + " (" + std::to_string(tf_cnt(data.get())) + " transactions)";
    if (!write_all(s.svg, draw(cells, title))) {
      std::fprintf(stderr, "tarvo: %s\n", describe(s.svg).c_str());
      return ST_FAIL;
    }
  }
  return ST_OK;
}

}  // namespace tarvo::tool

package tarvo;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;

/**
 * Brute-force reference for the agreement tests: what the miners must
 * report, found by looking at every subset of the (at most 16) distinct
 * items of a small data set.
 *
 * <p>Definitions (w = total weight, supp(S) = summed weight of the
 * transactions containing S, weights >= 0): smin = ceil(w * supp/100 *
 * (1 - 2^-52)) for supp >= 0, else -supp, at least 1. Frequent: supp >= smin;
 * closed: no one-item superset with the same support; maximal: not empty and
 * no frequent one-item superset; generator: no one-item-smaller subset with
 * the same support; all judged on the whole data, then filtered by zmin,
 * zmax and the border. Rules X -> y with s = supp(X+y), b = supp(X), h =
 * supp({y}): y may be a head, the items of X may be in a body, zmin <=
 * |X+y| <= zmax, b >= smin, conf * b <= s and s >= rmin, where rmin = smin
 * with the rule support flag and ceil(smin * conf) otherwise. Items of
 * appearance 0 are removed first.
 */
final class Reference {
  static final double DOWN = 0.9999999999999998;     // 1 - 2^-52
  static final double UP = 1.0000000000000002;       // 1 + 2^-52

  /** A random data set as Java callers hand it over. */
  static final class Data {
    int[][] tracts;
    int[] wgts;            // null: weight 1 each
    Object[] appear;       // null: every item may be body and head
    Map<Integer, Integer> app = new HashMap<>();
    int defaultApp = 3;

    int total() {
      int w = 0;
      for (int i = 0; i < tracts.length; i++) w += wgts == null ? 1 : wgts[i];
      return w;
    }

    int appearance(int item) { return app.getOrDefault(item, defaultApp); }

    @Override public String toString() {
      StringBuilder b = new StringBuilder();
      for (int i = 0; i < tracts.length; i++)
        b.append(Arrays.toString(tracts[i])).append(':')
         .append(wgts == null ? 1 : wgts[i]).append(' ');
      if (appear != null) b.append(" appear ").append(app).append(" default ").append(defaultApp);
      return b.toString();
    }

    /** Random data: duplicates, empty transactions, repeated items in a
     *  transaction, negative values, weights 0..3 (or none). */
    static Data random(long seed, int nitems, int ntracts, boolean weights,
                       boolean appear) {
      Random r = new Random(seed);
      Data d = new Data();
      int[] values = new int[nitems];
      for (int i = 0; i < nitems; i++) values[i] = r.nextInt(60) - 20 + 100 * i;
      double[] p = new double[nitems];
      for (int i = 0; i < nitems; i++) p[i] = 0.15 + 0.7 * r.nextDouble();
      d.tracts = new int[ntracts][];
      for (int t = 0; t < ntracts; t++) {
        if (t > 0 && r.nextDouble() < 0.15) {
          int[] src = d.tracts[r.nextInt(t)].clone();
          for (int i = src.length - 1; i > 0; i--) {   // same set, other order
            int j = r.nextInt(i + 1), x = src[i]; src[i] = src[j]; src[j] = x;
          }
          d.tracts[t] = src;
          continue;
        }
        List<Integer> items = new ArrayList<>();
        if (r.nextDouble() >= 0.1)
          for (int i = 0; i < nitems; i++)
            if (r.nextDouble() < p[i]) {
              items.add(values[i]);
              if (r.nextDouble() < 0.05) items.add(values[i]);
            }
        java.util.Collections.shuffle(items, r);
        d.tracts[t] = items.stream().mapToInt(Integer::intValue).toArray();
      }
      if (weights) {
        d.wgts = new int[ntracts];
        for (int t = 0; t < ntracts; t++)
          d.wgts[t] = r.nextDouble() < 0.1 ? 0 : 1 + r.nextInt(3);
      }
      if (appear) {
        List<Integer> iv = new ArrayList<>(), av = new ArrayList<>();
        for (int v : values)
          if (r.nextDouble() < 0.4) { iv.add(v); av.add(r.nextInt(4)); }
        if (r.nextDouble() < 0.3) { iv.add(-1); av.add(1 + r.nextInt(3)); }
        int[] items = iv.stream().mapToInt(Integer::intValue).toArray();
        int[] apps = av.stream().mapToInt(Integer::intValue).toArray();
        d.appear = new Object[] { items, apps };
        // the first entry of an item decides; a negative value is no item
        // but sets the indicator of all items entered later, which are the
        // items that occur only in the transactions
        for (int i = 0; i < items.length; i++) {
          if (items[i] < 0) d.defaultApp = apps[i];
          else d.app.putIfAbsent(items[i], apps[i]);
        }
      }
      return d;
    }
  }

  /** An item set (values ascending) with its support. */
  record ISet(List<Integer> items, int supp) implements Comparable<ISet> {
    public int compareTo(ISet o) {
      if (items.size() != o.items.size()) return items.size() - o.items.size();
      for (int i = 0; i < items.size(); i++) {
        int c = Integer.compare(items.get(i), o.items.get(i));
        if (c != 0) return c;
      }
      return Integer.compare(supp, o.supp);
    }
    @Override public String toString() { return items + ":" + supp; }
  }

  /** A rule body (values ascending) -> head with its supports. */
  record Rule(List<Integer> body, int head, int supp, int bodySupp, int headSupp)
      implements Comparable<Rule> {
    public int compareTo(Rule o) {
      int c = new ISet(body, head).compareTo(new ISet(o.body, o.head));
      return c != 0 ? c : Integer.compare(supp, o.supp);
    }
    @Override public String toString() {
      return body + " -> " + head + " (" + supp + "/" + bodySupp + "/" + headSupp + ")";
    }
  }

  final Data data;
  final int[] items;       // distinct usable item values, ascending
  final int[] supp;        // support of every subset (bit i: items[i])
  final int total;

  Reference(Data d) {
    data = d;
    total = d.total();
    items = Arrays.stream(d.tracts).flatMapToInt(Arrays::stream).distinct()
        .filter(v -> d.appearance(v) != 0).sorted().toArray();
    if (items.length > 16) throw new IllegalArgumentException("too many items");
    Map<Integer, Integer> index = new HashMap<>();
    for (int i = 0; i < items.length; i++) index.put(items[i], i);
    int n = items.length;
    supp = new int[1 << n];
    for (int t = 0; t < d.tracts.length; t++) {
      int m = 0;
      for (int v : d.tracts[t]) { Integer i = index.get(v); if (i != null) m |= 1 << i; }
      supp[m] += d.wgts == null ? 1 : d.wgts[t];
    }
    for (int i = 0; i < n; i++)             // superset sums
      for (int m = 0; m < 1 << n; m++)
        if ((m & 1 << i) == 0) supp[m] += supp[m | 1 << i];
  }

  static int minSupport(double s, int total) {
    double v = s < 0 ? -s : total * (s / 100) * DOWN;
    int m = Math.abs(v) < 0x1p52 ? (int) Math.ceil(v) : (int) v;
    return Math.max(m, 1);
  }

  List<Integer> values(int m) {
    List<Integer> l = new ArrayList<>();
    for (int i = 0; i < items.length; i++) if ((m & 1 << i) != 0) l.add(items[i]);
    return l;
  }

  /** Support of a set of item values (all of them usable items). */
  int support(List<Integer> set) {
    int m = 0;
    for (int v : set) m |= 1 << Arrays.binarySearch(items, v);
    return supp[m];
  }

  /** The item sets of a target (0, 1, 2, 4). */
  List<ISet> mine(int target, double suppArg, int zmin, int zmax, int[] border) {
    int smin = minSupport(suppArg, total), n = items.length;
    if (zmax < 0) zmax = Integer.MAX_VALUE;
    List<ISet> res = new ArrayList<>();
    for (int m = 0; m < 1 << n; m++) {
      int s = supp[m], k = Integer.bitCount(m);
      if (s < smin || k < zmin || k > zmax) continue;
      if (border != null && k < border.length && s < border[k]) continue;
      if (!hasTarget(target, m, smin)) continue;
      res.add(new ISet(values(m), s));
    }
    return res;
  }

  boolean hasTarget(int target, int m, int smin) {
    int n = items.length;
    for (int i = 0; i < n; i++) {
      int b = 1 << i;
      switch (target) {
        case 1: if ((m & b) == 0 && supp[m | b] == supp[m]) return false; break;
        case 2: if ((m & b) == 0 && supp[m | b] >= smin) return false; break;
        case 4: if ((m & b) != 0 && supp[m & ~b] == supp[m]) return false; break;
        default: break;
      }
    }
    return target != 2 || m != 0;
  }

  /** The rules with single-item heads. */
  List<Rule> rules(double suppArg, double conf, int zmin, int zmax, boolean origSupp) {
    int smin = minSupport(suppArg, total), n = items.length;
    double c = conf / 100 * DOWN;
    int rmin = origSupp ? smin : Math.max(1, (int) Math.ceil(smin * c));
    List<Rule> res = new ArrayList<>();
    for (int m = 1; m < 1 << n; m++) {
      int k = Integer.bitCount(m), s = supp[m];
      if (k < zmin || k > zmax || s < rmin) continue;
      for (int i = 0; i < n; i++) {
        int b = 1 << i;
        if ((m & b) == 0 || (data.appearance(items[i]) & 2) == 0) continue;
        int body = m & ~b;
        boolean bodyOk = true;
        for (int j = 0; j < n; j++)
          if ((body & 1 << j) != 0 && (data.appearance(items[j]) & 1) == 0) bodyOk = false;
        int bs = supp[body];
        if (!bodyOk || bs < smin || c * bs > s) continue;
        res.add(new Rule(values(body), items[i], s, bs, supp[b]));
      }
    }
    return res;
  }

  /** Base-2 logarithm of the support over the support expected under
   *  independence (0 for sets of fewer than two items). */
  double logRatio(List<Integer> set, int s) {
    if (set.size() <= 1) return 0;
    double r = s > 0 ? Math.log(s / (double) total) / Math.log(2) : 0;
    for (int v : set) {
      int i = Arrays.binarySearch(items, v);
      int f = supp[1 << i];
      if (f > 0) r -= Math.log(f / (double) total) / Math.log(2);
    }
    return r;
  }

  /** Spectrum of a set list: (size, support) -> count. */
  static TreeMap<List<Integer>, Integer> spectrum(List<ISet> sets) {
    TreeMap<List<Integer>, Integer> psp = new TreeMap<>((a, b) -> {
      int c = Integer.compare(a.get(0), b.get(0));
      return c != 0 ? c : Integer.compare(a.get(1), b.get(1));
    });
    for (ISet s : sets) psp.merge(List.of(s.items().size(), s.supp()), 1, Integer::sum);
    return psp;
  }
}

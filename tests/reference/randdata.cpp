/*
 * Generates reproducible random transaction data and offers lookups on it. random_shape draws the
 * generation parameters and random_data turns a seed and such parameters into a DataSet. All
 * randomness comes from the state of one Rng, so adding, removing or reordering draws changes the
 * data that a seed yields.
 */
#include "reference/randdata.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace ref {

// A SplitMix64 step: the state only advances by a constant, and the mixing works on a copy, so any
// seed, 0 included, is usable.
uint64_t Rng::next() {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// n must be at least 1, as it is the divisor.
int Rng::below(int n) { return (int)(next() % (uint64_t)n); }

// Both ends are included: range(2, 4) is 2 + below(3).
int Rng::range(int lo, int hi) { return lo + below(hi - lo + 1); }

// Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
// strictly below 1.
double Rng::uniform() { return (double)(next() >> 11) * 0x1.0p-53; }

namespace {

template <typename T>
void shuffle(std::vector<T> &v, Rng &rng) {
  // Swaps each position with one at or before it, from the end down; the first needs no draw.
  for (size_t i = v.size(); i > 1; i--) std::swap(v[i - 1], v[rng.below((int)i)]);
}

/* n distinct item values: small, mixed in sign if asked, in random order */
std::vector<int> draw_values(int n, bool negative, Rng &rng) {
  std::set<int> seen;
  std::vector<int> vals;
  // The span leaves over three times as many values as needed, so redrawing duplicates ends
  // quickly: n = 5 draws from the 20 values 0 to 19.
  int span = 3 * n + 4;
  while ((int)vals.size() < n) {
    int v = negative ? rng.range(-span, span) : rng.range(0, span);
    if (seen.insert(v).second) vals.push_back(v);
  }
  return vals;
}

}  // namespace

int DataSet::total() const {
  int t = 0;
  for (int w : wgts) t += w;
  return t;
}

int DataSet::appearance(int item) const {
  auto it = appear.find(item);
  return it == appear.end() ? default_appear : it->second;
}

// The set removes repeats and sorts ascending. Items that occur only in appear are not included.
std::vector<int> DataSet::items() const {
  std::set<int> s;
  for (auto &t : tracts) s.insert(t.begin(), t.end());
  return {s.begin(), s.end()};
}

std::string DataSet::str() const {
  std::ostringstream os;
  for (size_t i = 0; i < tracts.size(); i++) {
    os << "  " << wgts[i] << ":";
    for (int v : tracts[i]) os << ' ' << v;
    os << '\n';
  }
  if (!appear.empty() || default_appear != APP_BOTH) {
    os << "  appearance (default " << default_appear << "):";
    for (auto &[v, a] : appear) os << ' ' << v << '=' << a;
    os << '\n';
  }
  return os.str();
}

DataSet random_data(uint64_t seed, const GenParams &gp) {
  Rng rng(seed);
  DataSet d;
  std::vector<int> vals = draw_values(gp.nitems, gp.negative, rng);
  /* skewed frequencies: geometric decay from a random top probability, in
     an order unrelated to the item values and to their first appearance */
  double top = 0.5 + 0.45 * rng.uniform();
  double decay = 0.6 + 0.38 * rng.uniform();
  std::vector<double> prob(gp.nitems);
  // With top 0.8 and decay 0.7 the probabilities run 0.8, 0.56, 0.392 and so on.
  for (int i = 0; i < gp.nitems; i++) prob[i] = top * std::pow(decay, i);
  shuffle(prob, rng);

  for (int t = 0; t < gp.ntracts; t++) {
    std::vector<int> tract;
    // The first transaction has no predecessor to copy, and below(0) would divide by zero. A copy
    // repeats the items only; its weight is drawn anew.
    if (t > 0 && rng.chance(gp.pdup)) {
      tract = d.tracts[rng.below(t)];
    } else if (!rng.chance(gp.pempty)) {
      for (int i = 0; i < gp.nitems; i++)
        if (rng.chance(prob[i])) tract.push_back(vals[i]);
    }
    // Repeats one item inside the transaction, so consumers must cope with duplicates.
    if (!tract.empty() && rng.chance(gp.prepeat))
      tract.push_back(tract[rng.below((int)tract.size())]);
    shuffle(tract, rng);
    d.tracts.push_back(tract);
    int w = 1;
    if (gp.maxwgt > 1) w = rng.chance(gp.pzero) ? 0 : rng.range(1, gp.maxwgt);
    d.wgts.push_back(w);
  }
  // Runs over all drawn values, so an appearance may name an item that no transaction contains.
  if (gp.pappear > 0)
    for (int v : vals)
      if (rng.chance(gp.pappear)) d.appear[v] = rng.below(3);
  return d;
}

GenParams random_shape(Rng &rng, int maxitems, int maxtracts) {
  GenParams gp;
  bool small = rng.chance(0.2);   /* the corner cases: few items, few transactions */
  // With maxitems 9, small shapes have 1 to 9 items and the others 5 to 9. Only the transaction
  // count may start at 0.
  gp.nitems = small ? rng.range(1, maxitems) : rng.range((maxitems + 1) / 2, maxitems);
  gp.ntracts = small ? rng.range(0, maxtracts) : rng.range((maxtracts + 1) / 2, maxtracts);
  gp.maxwgt = rng.chance(0.4) ? 1 : rng.range(2, 4);
  gp.pzero = rng.chance(0.5) ? 0.0 : 0.2;
  gp.pempty = rng.chance(0.3) ? 0.0 : 0.15;
  gp.pdup = rng.chance(0.3) ? 0.0 : 0.3;
  gp.negative = rng.chance(0.5);
  return gp;
}

}  // namespace ref

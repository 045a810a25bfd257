/* generate.cpp: the generate command of the native tool: the Java tool's
   synthetic market-basket data (Zipf-like item popularity, planted
   patterns), drawn from the same random number sequence (java.util.Random's
   linear congruential generator), so that both tools write the same data
   for the same seed and settings. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool/args.h"
#include "tool/options.h"
#include "tool/toolio.h"

namespace tarvo::tool {

namespace {

/* java.util.Random */
class JavaRandom {
 public:
  // The seed is XORed with the multiplier and cut to 48 bits, so seeds that differ only in their
  // top 16 bits give the same sequence.
  explicit JavaRandom(int64_t seed) : seed_(((uint64_t)seed ^ 0x5DEECE66DULL) & MASK) {}
  int next(int bits) {
    seed_ = (seed_ * 0x5DEECE66DULL + 0xBULL) & MASK;
    return (int)(int64_t)(seed_ >> (48 - bits));
  }
  // Needs a bound of at least 1. A power of two scales the 31 random bits (bound 8, r = 2^30 gives
  // 4). Otherwise a value from the incomplete last block of the range is redrawn to keep the
  // results equally likely: for bound 3, u = 2147483646 gives r = 0, and adding m = 2 passes 2^31
  // - 1, so the sum turns negative.
  int next_int(int bound) {
    int r = next(31);
    int m = bound - 1;
    if ((bound & m) == 0) return (int)(((int64_t)bound * (int64_t)r) >> 31);
    for (int u = r; ; u = next(31)) {
      r = u % bound;
      if ((int32_t)((uint32_t)u - (uint32_t)r + (uint32_t)m) >= 0) return r;
    }
  }
  double next_double() {
    return (double)(((int64_t)next(26) << 27) + next(27)) * 0x1.0p-53;
  }
  bool next_boolean() { return next(1) != 0; }
  // Polar method: one accepted point in the unit circle yields two values, and the second is kept
  // for the next call, which then draws nothing. Zero is rejected because of the logarithm and the
  // division.
  double next_gaussian() {
    if (have_) { have_ = false; return saved_; }
    double v1, v2, s;
    do {
      v1 = 2 * next_double() - 1;
      v2 = 2 * next_double() - 1;
      s = v1 * v1 + v2 * v2;
    } while (s >= 1 || s == 0);
    double mul = std::sqrt(-2 * std::log(s) / s);
    saved_ = v2 * mul;
    have_ = true;
    return v1 * mul;
  }
 private:
  static constexpr uint64_t MASK = (1ULL << 48) - 1;
  uint64_t seed_;
  double saved_ = 0;
  bool have_ = false;
};

// A max_weight of 0 means that no weight column is written.
struct Settings {
  int transactions = 10000, items = 500;
  double avg_length = 8, skew = 1.0;
  int patterns = 20, pattern_length = 4;
  double pattern_share = 0.5;
  long long seed = 1;
  bool names = false;
  int max_weight = 0;
};

const char *const PRODUCTS[] = {
  "milk", "bread", "butter", "eggs", "cheese", "apples", "bananas", "coffee", "tea", "sugar",
  "rice", "pasta", "tomatoes", "onions", "potatoes", "yogurt", "chicken", "beef", "fish",
  "beer", "wine", "water", "juice", "cereal", "flour", "salt", "pepper", "oil", "chocolate",
  "cookies", "chips", "soap", "shampoo", "tissues", "diapers", "batteries", "candles", "honey",
  "jam", "nuts"
};
constexpr int NPRODUCTS = sizeof PRODUCTS / sizeof PRODUCTS[0];

// Past the end of the product table the names repeat with a round number: item 0 is "milk", item
// 40 is "milk_1".
std::string item_name(const Settings &s, int item) {
  if (!s.names) return std::to_string(item);
  std::string base = PRODUCTS[item % NPRODUCTS];
  int round = item / NPRODUCTS;
  return round == 0 ? base : base + "_" + std::to_string(round);
}

/* Arrays.binarySearch on doubles */
int binary_search(const std::vector<double> &a, double key) {
  int low = 0, high = (int)a.size() - 1;
  while (low <= high) {
    int mid = (int)((unsigned)(low + high) >> 1);
    double v = a[mid];
    if (v < key) low = mid + 1;
    else if (v > key) high = mid - 1;
    else {
      // Neither smaller nor larger still leaves 0.0 against -0.0 and NaN, so the bit patterns
      // decide.
      int64_t mb, kb;
      std::memcpy(&mb, &v, 8);
      std::memcpy(&kb, &key, 8);
      if (mb == kb) return mid;
      if (mb < kb) low = mid + 1; else high = mid - 1;
    }
  }
  // A missing key gives -(insertion point) - 1, which is negative even for insertion point 0.
  return -(low + 1);
}

// Inverts the cumulative distribution: with {0.5, 0.8, 1.0} the key 0.6 is not found, i is -2 and
// item 1 results.
int draw(JavaRandom &rnd, const std::vector<double> &c) {
  int i = binary_search(c, rnd.next_double());
  return std::min((int)c.size() - 1, i < 0 ? -i - 1 : i);
}

// Above a mean of 30 a rounded normal approximation, cut off at 0, replaces the product method,
// whose number of draws grows with the mean. The product method counts factors until the product
// is at most exp(-mean): for mean 1 (limit 0.368) the draws 0.7, 0.6, 0.5 give 2.
int poisson(JavaRandom &rnd, double mean) {
  if (mean <= 0) return 0;
  if (mean > 30) {
    double v = std::floor(mean + std::sqrt(mean) * rnd.next_gaussian() + 0.5);
    return std::max(0, (int)v);
  }
  double limit = std::exp(-mean), p = 1;
  int k = -1;
  do { k++; p *= rnd.next_double(); } while (p > limit);
  return k;
}

void check(const Settings &s) {
  if (s.transactions < 0) throw Usage{"transactions must be >= 0"};
  if (s.items < 1) throw Usage{"items must be >= 1"};
  if (!(s.avg_length >= 0)) throw Usage{"average length must be >= 0"};
  if (!(s.skew >= 0)) throw Usage{"skew must be >= 0"};
  if (s.patterns < 0) throw Usage{"patterns must be >= 0"};
  // Tested even without patterns, so 3 items also need a pattern length below the default 4.
  if (s.pattern_length < 2 || s.pattern_length > s.items)
    throw Usage{"pattern length must be between 2 and the number of items"};
  if (!(s.pattern_share >= 0 && s.pattern_share <= 1))
    throw Usage{"pattern share must be between 0 and 1"};
  if (s.max_weight < 0) throw Usage{"maximum weight must be >= 0"};
}

struct Pattern {
  std::vector<int> items;
  long long planted = 0;
};

}  // namespace

// The order and number of random draws determine the output: a draw added, dropped or moved
// changes everything generated after it.
int generate(int argc, char **argv) {
  Settings s;
  std::string patterns_out, output;
  bool has_pout = false, has_output = false;
  Args a(argc, argv, 2);
  for (const char *p; (p = a.next()) != nullptr; ) {
    std::string o = p;
    if (o == "-T" || o == "--transactions") s.transactions = a.int_value();
    else if (o == "-I" || o == "--items") s.items = a.int_value();
    else if (o == "-L" || o == "--avg-length") s.avg_length = a.double_value();
    else if (o == "--skew") s.skew = a.double_value();
    else if (o == "-P" || o == "--patterns") s.patterns = a.int_value();
    else if (o == "--pattern-length") s.pattern_length = a.int_value();
    else if (o == "--pattern-share") s.pattern_share = a.double_value();
    else if (o == "-S" || o == "--seed") s.seed = a.long_value();
    else if (o == "--names") { a.no_value(); s.names = true; }
    else if (o == "--max-weight") s.max_weight = a.int_value();
    else if (o == "--patterns-out") { patterns_out = a.value(); has_pout = true; }
    else if (o == "-o" || o == "--output") { output = a.value(); has_output = true; }
    else if (o == "-h" || o == "--help") { std::fputs(generate_help().c_str(), stdout); return ST_OK; }
    else throw Usage{"unknown option " + o};
  }
  if (a.operands().size() > (has_output ? 0u : 1u)) throw Usage{"too many operands"};
  check(s);
  JavaRandom rnd(s.seed);
  std::vector<double> cumulative(s.items);
  double sum = 0;
  // With 3 items and skew 1 the sums 1, 1.5, 1.833 become 0.545, 0.818, 1; skew 0 makes all items
  // equally likely.
  for (int i = 0; i < s.items; i++) { sum += 1.0 / std::pow(i + 1, s.skew); cumulative[i] = sum; }
  for (int i = 0; i < s.items; i++) cumulative[i] /= sum;
  std::vector<Pattern> patterns(s.patterns);
  for (Pattern &pt : patterns) {
    // The length varies by one around the setting (4 gives 3 to 5). The limit to the number of
    // items lets the search for unused items below end.
    int len = std::max(2, std::min(s.items, s.pattern_length - 1 + rnd.next_int(3)));
    std::vector<bool> used(s.items);
    for (int k = 0; k < len; k++) {
      int item;
      do {
        item = rnd.next_boolean() ? draw(rnd, cumulative) : rnd.next_int(s.items);
      } while (used[item]);
      used[item] = true;
      pt.items.push_back(item);
    }
    // The order matters for the data, since planting spends one draw per item in this order.
    std::sort(pt.items.begin(), pt.items.end());
  }
  std::string target = has_output ? output : a.operands().empty() ? "-" : a.operands()[0];
  FILE *out = (target == "-") ? stdout : std::fopen(target.c_str(), "w");
  if (!out) { std::fprintf(stderr, "tarvo: %s\n", describe(target).c_str()); return ST_FAIL; }
  std::vector<char> in(s.items);
  std::vector<int> buf(s.items);
  std::string line;
  for (int t = 0; t < s.transactions; t++) {
    int n = 0;
    int weight = s.max_weight > 0 ? 1 + rnd.next_int(s.max_weight) : 1;
    if (!patterns.empty() && rnd.next_double() < s.pattern_share) {
      double u = rnd.next_double();
      double v = rnd.next_double();
      // The product of two uniform numbers favours the first patterns: of 20, u = v = 0.5 picks
      // number 5.
      Pattern &pt = patterns[std::min((int)patterns.size() - 1,
                                      (int)(patterns.size() * u * v))];
      bool complete = true;
      for (int item : pt.items) {
        // Each item is left out with probability 0.1. The loop goes on after a loss, so the
        // remaining items still get their draws.
        if (rnd.next_double() < 0.1) { complete = false; continue; }
        if (!in[item]) { in[item] = 1; buf[n++] = item; }
      }
      // Only complete plantings count; a lost item that the noise happens to supply does not
      // restore the pattern.
      if (complete) pt.planted += weight;
    }
    int noise = poisson(rnd, s.avg_length);
    // Duplicates are dropped without a redraw, so fewer items than the noise count may be added.
    for (int k = 0; k < noise && n < s.items; k++) {
      int item = draw(rnd, cumulative);
      if (!in[item]) { in[item] = 1; buf[n++] = item; }
    }
    // Resets just the marks that were set, leaving the array all zero for the next transaction.
    for (int k = 0; k < n; k++) in[buf[k]] = 0;
    // Without this shuffle the planted items would come first, in ascending order.
    for (int i = n - 1; i > 0; i--) {
      int j = rnd.next_int(i + 1);
      std::swap(buf[i], buf[j]);
    }
    line.clear();
    for (int k = 0; k < n; k++) { if (k > 0) line += ' '; line += item_name(s, buf[k]); }
    // An empty transaction becomes a line with its weight alone, or an empty line without weights.
    if (s.max_weight > 0) { if (!line.empty()) line += ' '; line += std::to_string(weight); }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  bool ok = !std::ferror(out);
  // Buffered data may fail only when flushed or closed, so this result counts too.
  ok &= (out == stdout) ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (!ok) { std::fprintf(stderr, "tarvo: %s\n", describe(target).c_str()); return ST_FAIL; }
  // The planted totals are final only after the last transaction; a line reads like "3 17 42
  // (125)".
  if (has_pout) {
    std::string text;
    for (const Pattern &pt : patterns) {
      for (int item : pt.items) text += item_name(s, item) + " ";
      text.append("(").append(std::to_string(pt.planted)).append(")\n");
    }
    if (!write_all(patterns_out, text)) {
      std::fprintf(stderr, "tarvo: %s\n", describe(patterns_out).c_str());
      return ST_FAIL;
    }
  }
  return ST_OK;
}

}  // namespace tarvo::tool

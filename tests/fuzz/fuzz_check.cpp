/* fuzz_check.cpp: bytes into a case, every miner of the table against the
   reference (fuzz.h). */
#include "fuzz/fuzz.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "mining/harness.h"
#include "reference/adapter.h"
#include "util/alloc.h"

namespace fuzz {

namespace {

/* The bytes as a stream of small numbers; 0 once they run out. */
struct Bytes {
  const uint8_t *p;
  size_t n, i = 0;
  unsigned next() { return i < n ? p[i++] : 0u; }
  // k must be positive. A draw spends one byte, so no result above 255 can occur, and once the
  // bytes run out it is 0.
  int below(int k) { return static_cast<int>(next() % static_cast<unsigned>(k)); }
};

/* Item values a caller may pass: small, negative, far apart, the extremes. */
constexpr int VALUES[] = { 0, 1, -1, 2, 7, 100, -100000, INT_MAX, INT_MIN + 1, 12345,
                           3, 4, -2, 1 << 20, 5, 6 };

const int TARGETS[] = { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::GENERATORS,
                        ref::RULES };

ref::DataSet data_of(Bytes &b) {
  ref::DataSet d;
  int nitems = 1 + b.below(10), ntracts = b.below(17);
  int base = b.below(16);
  bool heavy = b.below(8) == 0;          /* weights up to 2^26: large totals */
  for (int t = 0; t < ntracts; t++) {
    std::vector<int> tract;
    for (int k = b.below(nitems + 1); k > 0; k--) {
      // The index wraps round the table, and with at most 10 items the candidates stay distinct:
      // base 14 with 4 items picks from 5, 6, 0 and 1. A repeated draw is dropped, so a
      // transaction can be shorter than the drawn length.
      int v = VALUES[(base + b.below(nitems)) % 16];
      if (std::find(tract.begin(), tract.end(), v) == tract.end()) tract.push_back(v);
    }
    d.tracts.push_back(tract);
    unsigned w = b.next();
    // In a heavy case bytes 192 to 255 give 1 to 64 times 2^20; with at most 16 transactions the
    // total stays within 2^30 and fits an int. Otherwise the weight is 0 to 3, so zero weights
    // occur too.
    d.wgts.push_back(heavy && w >= 192 ? static_cast<int>((w - 191) << 20)
                                       : static_cast<int>(w % 4));
  }
  if (b.below(4) == 0)                   /* item appearances (rules) */
    for (int v : d.items())
      if (b.below(3) == 0) d.appear[v] = b.below(4);
  return d;
}

ref::Params params_of(Bytes &b) {
  ref::Params p;
  p.target = TARGETS[b.below(5)];
  unsigned s = b.next();
  // Odd bytes give 0 down to -7, even bytes 0 to 100: 7 becomes -3, 200 becomes 99.
  p.supp = (s & 1) ? -static_cast<double>(s >> 1 & 7) : static_cast<double>(s % 101);
  if (b.below(6) == 0) p.smax = (b.next() & 1) ? -static_cast<double>(b.below(20))
                                               : static_cast<double>(b.below(101));
  p.zmin = b.below(4);
  int z = b.below(6);
  // 0 means no upper limit; 1 to 5 give zmin to zmin + 4, so zmax is never below zmin.
  p.zmax = z == 0 ? INT_MAX : p.zmin + z - 1;
  p.conf = b.below(101);
  p.rule_supp_both = b.below(2);
  if (p.target != ref::RULES && b.below(5) == 0)
    for (int k = b.below(5); k > 0; k--) p.border.push_back(b.below(6));
  return p;
}

struct Run {
  int rc = 0;
  bool nofreq = false;
  ref::Collector got;
};

/* the life cycle as an entry runs it; the bag is consumed */
Run run(const Miner &m, const ref::DataSet &d, const ref::Params &p, int variant,
        unsigned bits) {
  Run o;
  TransactionBag *bag = ref::make_bag(d);
  if (!bag) { o.rc = -1; return o; }
  void *miner = m.create(p, variant, bits);
  // Until data() is called the bag still belongs to this function, so a failed creation must
  // delete it here.
  if (!miner) { tbg_delete(bag, 1); o.rc = -1; return o; }
  int r = m.data(miner, bag);                 /* the miner owns the bag */
  if (r == -15) o.nofreq = true;
  ItemSetReporter *rep = (r == 0) ? isr_createx(tbg_base(bag), 0) : nullptr;
  if (r == 0 && !rep) r = -1;
  if (r == 0) r = m.report(miner, rep);       /* the miner owns rep */
  if (r == 0 && p.target != ref::RULES) r = harness::set_border(rep, p.border);
  if (r == 0) { o.got.attach(rep); r = isr_setup(rep); }
  if (r == 0) r = m.mine(miner);
  m.destroy(miner);
  o.rc = o.nofreq ? 0 : r;
  return o;
}

std::string check(const Miner &m, const ref::DataSet &d, const ref::Params &p, int variant,
                  unsigned bits) {
  // Taken before the bag is built: once run() has destroyed the miner, the count must be back at
  // this value.
  long live = tv_alloc_live();
  Run o = run(m, d, p, variant, bits);
  std::ostringstream c;
  c << m.name << " variant " << variant << " bits " << bits << ": " << p.str()
    << "\n" << d.str();
  if (o.rc != 0) return c.str() + "\ncode " + std::to_string(o.rc);
  if (tv_alloc_live() != live) return c.str() + "\nblocks left allocated";
  ::testing::AssertionResult same = ::testing::AssertionSuccess();
  if (p.target == ref::RULES) {
    same = ref::same_rules(o.got.rules, ref::mine_rules(d, p), c.str());
  } else {
    std::vector<ref::ISet> want = ref::mine(d, p);
    // Only the empty set is taken out; any other set the reference expects still shows up as a
    // difference.
    if (o.nofreq)                             /* no result, not even {} */
      std::erase_if(want, [](const ref::ISet &s) { return s.items.empty(); });
    same = ref::same_sets(o.got.sets, want, c.str());
  }
  return same ? std::string() : std::string(same.message());
}

}  // namespace

// The draws come in a fixed order: data, parameters, mode bits. Adding or removing a draw shifts
// the bytes after it, and a seed or saved input then names another case.
std::string fuzz_case(const uint8_t *bytes, size_t size) {
  Bytes b{bytes, size};
  ref::DataSet d = data_of(b);
  ref::Params p = params_of(b);
  unsigned bits = b.next();
  for (size_t i = 0; i < NMINERS; i++) {
    const Miner &m = MINERS[i];
    if (!(m.targets >> p.target & 1u)) continue;
    ref::Params q = p;
    if (!m.smax) q.smax = 100;
    for (int v = 0; v < m.variants; v++) {
      std::string err = check(m, d, q, v, bits);
      if (!err.empty()) return err;
    }
  }
  return {};
}

}  // namespace fuzz

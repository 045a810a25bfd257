/*
 * Tests the pattern spectrum, a table of frequencies indexed by set size and support, by comparing
 * it with a plain map fed the same updates. cells_of reads a spectrum back into such a map, and
 * expect_matches compares the cells, the total and the number of non-zero cells. On top of that,
 * the tests pin down how the rows and their support windows grow, how clearing and merging behave,
 * and that a failed allocation leaves the earlier counts intact.
 */
#include "report/patspec.h"

#include <map>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "util/alloc.h"
#include "util/failmode.h"

namespace {

using Cells = std::map<std::pair<int, int>, uint64_t>;

/* every non-zero cell, walked as the result conversion walks a spectrum */
Cells cells_of(const PatternSpectrum *psp)
{
  Cells c;
  for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++)
    for (long long s = psp_rowmin(psp, z); s <= psp_rowmax(psp, z); s++)
      if (uint64_t f = psp_getfrq(psp, z, (int)s)) c[{z, (int)s}] = f;
  return c;
}

// want must not hold cells with frequency 0: cells_of skips them, and the size of want is taken as
// the expected number of significant cells.
void expect_matches(const PatternSpectrum *psp, const Cells &want)
{
  EXPECT_EQ(cells_of(psp), want);
  uint64_t total = 0;
  for (auto &c : want) total += c.second;
  EXPECT_EQ(psp_total(psp), total);
  EXPECT_EQ(psp_sigcnt(psp), (int)want.size());
}

// Owns the spectrum, so it is also deleted when an ASSERT leaves the test early.
struct SpectrumPtr {
  PatternSpectrum *p;
  explicit SpectrumPtr(PatternSpectrum *q) : p(q) {}
  ~SpectrumPtr() { psp_delete(p); }
};

}  // namespace

TEST(PatSpec, LimitsAndCounting) {
  SpectrumPtr s(psp_create(2, INT_MAX, 1, INT_MAX));
  ASSERT_TRUE(s.p);
  // A limit of INT_MAX is expected to come back as INT_MAX - 1.
  EXPECT_EQ(psp_maxsize(s.p), INT_MAX - 1);
  EXPECT_EQ(psp_maxsupp(s.p), INT_MAX - 1);
  EXPECT_EQ(psp_incfrq(s.p, 1, 5, 1), 0);        // size below the minimum
  EXPECT_EQ(psp_incfrq(s.p, 3, 0, 1), 0);        // support below the minimum
  EXPECT_EQ(psp_total(s.p), 0u);
  EXPECT_EQ(psp_incfrq(s.p, 1000, 7, 1), 0);
  EXPECT_EQ(psp_getfrq(s.p, 1000, 7), 1u);
  EXPECT_EQ(psp_getfrq(s.p, 1001, 7), 0u);       // above the highest size
  EXPECT_EQ(psp_cursize(s.p), 1000);
  psp_incfrq(s.p, 3, 10, 2);
  psp_incfrq(s.p, 3, 10, 5);
  EXPECT_EQ(psp_getfrq(s.p, 3, 10), 7u);
  expect_matches(s.p, {{{1000, 7}, 1}, {{3, 10}, 7}});
  psp_setfrq(s.p, 3, 10, 0);
  psp_setfrq(s.p, 1000, 7, 0);
  EXPECT_EQ(psp_sigcnt(s.p), 0);
  EXPECT_EQ(psp_total(s.p), 0u);

  SpectrumPtr neg(psp_create(0, -1, 0, -5));     // negative maxima: no limit
  EXPECT_EQ(psp_maxsize(neg.p), INT_MAX - 1);
  EXPECT_EQ(psp_incfrq(neg.p, 5, INT_MAX - 1, 3), 0);
  EXPECT_EQ(psp_getfrq(neg.p, 5, INT_MAX - 1), 3u);
}

TEST(PatSpec, WindowAndRowGrowth) {
  SpectrumPtr s(psp_create(1, INT_MAX, 1, 600));
  // The first count opens a window of 32 supports to either side: 500 - 32 = 468 and 500 + 32 =
  // 532.
  psp_incfrq(s.p, 2, 500, 1);
  EXPECT_EQ(s.p->rows[2].min, 468);
  EXPECT_EQ(s.p->rows[2].max, 532);
  psp_incfrq(s.p, 2, 540, 2);                     // up by the 32 step
  EXPECT_EQ(s.p->rows[2].max, 564);
  // One step would reach only 564 + 32 = 596, so the window ends at 597 itself.
  psp_incfrq(s.p, 2, 597, 3);                     // up to the support itself
  EXPECT_EQ(s.p->rows[2].max, 597);
  // 597 + 32 = 629 lies above the maximum support, hence 600.
  psp_incfrq(s.p, 2, 599, 3);                     // up, capped by the maximum
  EXPECT_EQ(s.p->rows[2].max, 600);
  psp_incfrq(s.p, 2, 450, 4);                     // down by the 32 step
  EXPECT_EQ(s.p->rows[2].min, 436);
  psp_incfrq(s.p, 2, 20, 5);                      // down to the minimum
  EXPECT_EQ(s.p->rows[2].min, 1);
  EXPECT_EQ(s.p->rows[2].max, 600);
  expect_matches(s.p, {{{2, 500}, 1}, {{2, 540}, 2}, {{2, 597}, 3}, {{2, 599}, 3},
                       {{2, 450}, 4}, {{2, 20}, 5}});
  psp_incfrq(s.p, 3, 40, 1);                      // near the minimum: from m
  EXPECT_EQ(s.p->rows[3].min, 1);
  EXPECT_EQ(s.p->rows[3].max, 72);
  SpectrumPtr e(psp_create(0, 5, 1, 100));
  psp_incfrq(e.p, 0, 77, 1);                      // the empty set: one support
  EXPECT_EQ(e.p->rows[0].min, 77);
  EXPECT_EQ(e.p->rows[0].max, 77);
  psp_incfrq(e.p, 0, 80, 1);                      // a second one still counts
  expect_matches(e.p, {{{0, 77}, 1}, {{0, 80}, 1}});

  // rows: 32 at first, then +32 while the limit is below 33, then +half
  EXPECT_EQ(s.p->max, 32);
  psp_incfrq(s.p, 40, 5, 1);
  EXPECT_EQ(s.p->max, 64);
  psp_incfrq(s.p, 65, 5, 1);
  EXPECT_EQ(s.p->max, 96);
  // Half of 96 more gives only 144 rows, so the limit becomes the requested size 500.
  psp_incfrq(s.p, 500, 5, 1);
  EXPECT_EQ(s.p->max, 500);
  EXPECT_EQ(psp_rowmin(s.p, 70), INT_MAX);        // rows between are empty
  EXPECT_EQ(psp_getfrq(s.p, 70, 5), 0u);
}

TEST(PatSpec, ClearAndAddSpectrum) {
  SpectrumPtr a(psp_create(0, 10, 1, 1000)), b(psp_create(0, 10, 1, 1000));
  Cells want;
  std::mt19937 rng(7);
  for (int i = 0; i < 300; i++) {
    // Sizes run from 0 to 11 and supports from 0 to 1099, so some fall outside the limits. The
    // spectrum must ignore those, and the model leaves them out.
    int z = (int)(rng() % 12), s = (int)(rng() % 1100);
    uint64_t f = rng() % 5 + 1;
    psp_incfrq(a.p, z, s, f);
    if (z <= 10 && s >= 1 && s <= 1000) want[{z, s}] += f;
  }
  expect_matches(a.p, want);
  EXPECT_EQ(psp_addpsp(b.p, a.p), 0);             // into an empty one
  expect_matches(b.p, want);
  EXPECT_EQ(psp_addpsp(b.p, a.p), 0);             // and once more: doubled
  for (auto &c : want) c.second *= 2;
  expect_matches(b.p, want);
  psp_clear(b.p);
  expect_matches(b.p, {});
  EXPECT_EQ(psp_cursize(b.p), -1);
  psp_incfrq(b.p, 4, 9, 1);                       // usable after clearing
  expect_matches(b.p, {{{4, 9}, 1}});
}

TEST(PatSpec, RandomCountsAgreeWithAMap) {
  for (int seed = 1; seed <= 20; seed++) {
    std::mt19937 rng(seed);
    int mins = (int)(rng() % 50);
    SpectrumPtr s(psp_create(1, 40, mins, mins + 2000));
    Cells want;
    for (int i = 0; i < 400; i++) {
      int z = (int)(rng() % 45), v = mins - 10 + (int)(rng() % 2100);
      // A frequency of 0 is drawn on purpose: setting it must remove a cell, and adding it must
      // not create one.
      uint64_t f = rng() % 3;
      bool set = rng() % 4 == 0;
      (set ? psp_setfrq : psp_incfrq)(s.p, z, v, f);
      if (z >= 1 && z <= 40 && v >= mins && v <= mins + 2000) {
        uint64_t &c = want[{z, v}];
        c = set ? f : c + f;
        // The lookup above creates an entry even for frequency 0, which has to be erased again to
        // match the count of significant cells.
        if (!c) want.erase({z, v});
      }
    }
    SCOPED_TRACE(seed);
    expect_matches(s.p, want);
  }
}

TEST(PatSpec, AllocationFailuresKeepTheSpectrumConsistent) {
  // The calls make the table grow in different ways: {3, 20} and {3, 900} stretch the window of
  // row 3 down and up, {40, 7} and {200, 1} need more rows, while {3, 501} falls into the window
  // opened by {3, 500}.
  const int calls[][2] = {{3, 500}, {3, 20}, {3, 900}, {40, 7}, {0, 50},
                          {3, 501}, {200, 1}};
  long live = tv_alloc_live();
  for (failmode::Mode m : failmode::MODES)
  for (long fail = 1; fail < 20; fail++) {
    PatternSpectrum *psp = psp_create(0, INT_MAX, 1, INT_MAX);
    ASSERT_TRUE(psp);
    // Armed only after the creation, so that failures hit the counting calls.
    failmode::arm(m, fail);
    Cells want;
    bool failed = false;
    for (auto &c : calls) {
      int r = psp_incfrq(psp, c[0], c[1], 1);
      // A failed call must leave no trace in the cells, so only successful ones enter the model.
      // Counting goes on after a failure to show that the spectrum stays usable.
      if (r < 0) { failed = true; EXPECT_EQ(psp_error(psp), -1); }
      else want[{c[0], c[1]}] += 1;
    }
    tv_alloc_failat(0);
    expect_matches(psp, want);
    // The error state must outlast later successful calls, and must not be set if no call failed.
    EXPECT_EQ(failed, psp_error(psp) == -1);
    psp_delete(psp);
    EXPECT_EQ(tv_alloc_live(), live);
  }
  tv_alloc_failat(1);
  EXPECT_EQ(psp_create(0, 5, 1, 5), nullptr);
  tv_alloc_failat(0);
}

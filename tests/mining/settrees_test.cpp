/* The set trees of Carpenter and IsTa: repository tree, prefix tree and
   pattern tree on small worked examples (adding, lookups, superset
   search, run splits, intersection, reporting in the three modes) and
   allocation failures of the pattern tree's operations. */
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "mining/pattree.h"
#include "mining/pfxtree.h"
#include "mining/repotree.h"
#include "reference/adapter.h"
#include "util/alloc.h"

namespace {

using ref::ISet;

/* A reporter over the item values 0 .. n-1 (code i is value i), with the
   given target and filter mode, collecting what reaches it; the total
   weight (the support of the empty set) is the reporter's own. */
struct Reporter {
  TransactionBag *bag;
  ItemSetReporter *rep;
  ref::Collector got;
  Reporter(int n, int target, int mode, int smin, int zmax = INT_MAX, int total = 1) {
    ref::DataSet d;
    d.tracts.push_back({});
    for (int i = 0; i < n; i++) d.tracts[0].push_back(i);
    d.wgts = {total};
    bag = ref::make_bag(d);
    rep = isr_createx(tbg_base(bag), 0);
    isr_setsupp(rep, smin, INT_MAX);
    isr_setsize(rep, 0, zmax);
    EXPECT_EQ(isr_settarg(rep, target, mode, -1), 0);
    got.attach(rep);
    EXPECT_EQ(isr_setup(rep), 0);
  }
  ~Reporter() { isr_delete(rep, 0); tbg_delete(bag, 1); }
  std::vector<ISet> sets() { std::vector<ISet> s = got.sets; ref::normalize(s); return s; }
};

std::vector<ISet> sets(std::vector<ISet> s) { ref::normalize(s); return s; }

TEST(RepositoryTree, AddGetSuperPrune) {
  RepositoryTree *t = rpt_create(nullptr, 8, -1);
  ASSERT_NE(t, nullptr);
  int a[] = {7, 5, 3}, b[] = {7, 5}, c[] = {6, 3}, d[] = {5, 3};
  EXPECT_EQ(rpt_add(t, a, 3, 2), 1);
  EXPECT_EQ(rpt_add(t, a, 3, 2), 0);    /* nothing changed */
  EXPECT_EQ(rpt_add(t, b, 2, 4), 1);    /* raises the prefix */
  EXPECT_EQ(rpt_add(t, c, 2, 1), 1);
  EXPECT_EQ(rpt_get(t, b, 2), 4);       /* a prefix: the largest support below */
  EXPECT_EQ(rpt_get(t, a, 3), 2);
  EXPECT_EQ(rpt_get(t, d, 2), -1);      /* not a path of the tree */
  EXPECT_EQ(rpt_get(t, nullptr, 0), 4); /* the empty set: the largest support */
  EXPECT_TRUE(rpt_super(t, d, 2, 2));   /* {7,5,3} contains {5,3} */
  EXPECT_FALSE(rpt_super(t, d, 2, 3));
  int e[] = {3};
  EXPECT_TRUE(rpt_super(t, e, 1, 2));
  EXPECT_FALSE(rpt_super(t, c, 2, 2));  /* {6,3} has support 1 only */
  rpt_prune(t, 2);
  EXPECT_EQ(rpt_get(t, c, 2), -1);      /* below the bound: gone */
  EXPECT_EQ(rpt_get(t, a, 3), 2);
  rpt_delete(t, 0);
  /* over a shared memory system the nodes go back singly, the system stays */
  MemorySystem *ms = ms_create(sizeof(RptNode), 64);
  t = rpt_create(ms, 8, -1);
  ASSERT_EQ(rpt_add(t, a, 3, 2), 1);
  EXPECT_EQ(ms_used(ms), 2u);
  rpt_delete(t, 0);
  EXPECT_EQ(ms_used(ms), 0u);
  ms_delete(ms);
  ms = ms_create(sizeof(PxtNode), 64);
  PrefixTree *p = pxt_create(8, -1, ms);
  ASSERT_EQ(pxt_add(p, a, 3, 2), 0);
  EXPECT_EQ(ms_used(ms), 3u);
  pxt_delete(p, 0);
  EXPECT_EQ(ms_used(ms), 0u);
  ms_delete(ms);
}

/* {a,b,c}:1 and {a,b}:2: both closed; of the maximal sets only {a,b,c},
   whether the tree (mode -1) or the reporter's filter (mode 1) suppresses
   {a,b}.  Items a, b, c are the codes 2, 1, 0. */
TEST(RepositoryTree, ReportsClosedAndMaximal) {
  int abc[] = {2, 1, 0}, ab[] = {2, 1}, c[] = {0};
  std::vector<ISet> closed = sets({{{2, 1, 0}, 1}, {{2, 1}, 2}});
  std::vector<ISet> maximal = sets({{{2, 1, 0}, 1}});
  struct Case { int mode, target, filter; const std::vector<ISet> &want; } cases[] = {
    { 0, TARGET_CLOSED, REPORT_NO_FILTER, closed },
    { 1, TARGET_MAXIMAL, 0, maximal },
    { -1, TARGET_MAXIMAL, REPORT_NO_FILTER, maximal },
  };
  for (const Case &k : cases) {
    RepositoryTree *t = rpt_create(nullptr, 3, -1);
    ASSERT_EQ(rpt_add(t, abc, 3, 1), 1);
    ASSERT_EQ(rpt_add(t, ab, 2, 2), 1);
    Reporter r(3, k.target, k.filter, 1);
    EXPECT_EQ(rpt_report(t, k.mode, 1, r.rep), 0);
    EXPECT_EQ(r.sets(), k.want) << "mode " << k.mode;
    rpt_delete(t, 1);
  }
  /* {c} of its own branch is a subset of {a,b,c}: only the whole-tree
     test (or the reporter's filter) sees that */
  RepositoryTree *t = rpt_create(nullptr, 3, -1);
  rpt_add(t, abc, 3, 1);
  rpt_add(t, c, 1, 1);
  Reporter r(3, TARGET_MAXIMAL, REPORT_NO_FILTER, 1);
  EXPECT_EQ(rpt_report(t, -1, 1, r.rep), 0);
  EXPECT_EQ(r.sets(), maximal);
  rpt_delete(t, 1);
}

TEST(PrefixTree, IntersectionWorkedExamples) {
  PrefixTree *t = pxt_create(4, -1, nullptr);
  ASSERT_NE(t, nullptr);
  int abc[] = {2, 1, 0}, ab[] = {2, 1};
  ASSERT_EQ(pxt_isect(t, abc, 3, 1, 1, nullptr), 0);
  ASSERT_EQ(pxt_isect(t, ab, 2, 1, 1, nullptr), 0);
  EXPECT_EQ(pxt_get(t, abc, 3), 1);
  EXPECT_EQ(pxt_get(t, ab, 2), 2);
  EXPECT_EQ(pxt_wgt(t), 2);
  ASSERT_EQ(pxt_isect(t, nullptr, 0, 3, 1, nullptr), 0);   /* empty: the root only */
  EXPECT_EQ(pxt_wgt(t), 5);
  EXPECT_EQ(pxt_get(t, ab, 2), 2);
  /* {3,2} and {3,1}, then {2,1}: {2} and {1} each arise from two stored
     sets in one step and get the larger support plus the weight once */
  PrefixTree *u = pxt_create(4, -1, nullptr);
  int x[] = {3, 2}, y[] = {3, 1}, z[] = {2, 1}, two[] = {2}, one[] = {1};
  ASSERT_EQ(pxt_isect(u, x, 2, 2, 1, nullptr), 0);
  ASSERT_EQ(pxt_isect(u, y, 2, 3, 1, nullptr), 0);
  ASSERT_EQ(pxt_isect(u, z, 2, 5, 1, nullptr), 0);
  EXPECT_EQ(pxt_get(u, two, 1), 7);     /* max(2, 5's own 0) + 5 */
  EXPECT_EQ(pxt_get(u, one, 1), 8);     /* 3 + 5 */
  EXPECT_EQ(pxt_get(u, z, 2), 5);
  int three[] = {3};
  EXPECT_EQ(pxt_get(u, three, 1), 5);
  pxt_delete(u, 1);
  for (int mode : { 1, -1 }) {
    Reporter r(4, TARGET_MAXIMAL, (mode < 0) ? REPORT_NO_FILTER : 0, 1);
    EXPECT_EQ(pxt_report(t, mode, 1, r.rep), 0);
    EXPECT_EQ(r.sets(), sets({{{2, 1, 0}, 1}})) << "mode " << mode;
  }
  Reporter r(4, TARGET_CLOSED, REPORT_NO_FILTER, 1, INT_MAX, pxt_wgt(t));
  EXPECT_EQ(pxt_report(t, 0, 1, r.rep), 0);
  EXPECT_EQ(r.sets(), sets({{{2, 1, 0}, 1}, {{2, 1}, 2}, {{}, 5}}));
  pxt_delete(t, 0);
}

/* Projection: an item whose remaining frequency cannot lift a node to the
   threshold leaves the node; equal sets that result are merged. */
TEST(PrefixTree, ProjectionMergesWhatRemains) {
  PrefixTree *t = pxt_create(3, -1, nullptr);
  int a[] = {2, 1, 0}, b[] = {2, 0};
  pxt_add(t, a, 3, 3);
  pxt_add(t, b, 2, 5);
  int frqs[] = {5, 0, 5};                /* item 1 can gain nothing */
  EXPECT_EQ(pxt_prunex(t, 4, frqs), 0);
  EXPECT_EQ(pxt_get(t, a, 3), -1);
  EXPECT_EQ(pxt_get(t, b, 2), 5);       /* {2,0}: max(3, 5) */
  EXPECT_EQ(pxt_nodecnt(t), 2u);
  pxt_delete(t, 1);
}

TEST(PatternTree, RunsSplitAndGrow) {
  PatternTree *t = pat_create(8, -1);
  ASSERT_NE(t, nullptr);
  int a[] = {7, 5, 3}, b[] = {7, 5}, c[] = {7, 5, 3, 1};
  ASSERT_EQ(pat_add(t, a, 3, 2), 0);
  EXPECT_EQ(pat_nodecnt(t), 1);          /* one node with run (7, 5, 3) */
  ASSERT_EQ(pat_add(t, b, 2, 2), 0);     /* not above the node's support */
  EXPECT_EQ(pat_nodecnt(t), 1);
  EXPECT_EQ(pat_get(t, b, 2), 2);        /* inside the run */
  ASSERT_EQ(pat_add(t, c, 4, 2), 0);     /* the leaf absorbs 1 */
  EXPECT_EQ(pat_nodecnt(t), 1);
  EXPECT_EQ(pat_get(t, c, 4), 2);
  ASSERT_EQ(pat_add(t, b, 2, 4), 0);     /* split: (7, 5) and (3, 1) */
  EXPECT_EQ(pat_nodecnt(t), 2);
  EXPECT_EQ(pat_get(t, b, 2), 4);
  EXPECT_EQ(pat_get(t, a, 3), 2);
  int d[] = {7, 3};
  EXPECT_EQ(pat_get(t, d, 2), -1);
  EXPECT_TRUE(pat_super(t, d, 2, 2));
  EXPECT_FALSE(pat_super(t, d, 2, 3));
  int e[] = {7, 5, 2};
  ASSERT_EQ(pat_add(t, e, 3, 1), 0);     /* a second child of (7, 5) */
  EXPECT_EQ(pat_nodecnt(t), 3);
  EXPECT_EQ(pat_nodemax(t), 3);
  pat_prune(t, 2);                       /* (2) goes */
  EXPECT_EQ(pat_nodecnt(t), 2);
  EXPECT_EQ(pat_nodemax(t), 3);          /* the largest count stays */
  pat_delete(t);
}

/* {a,b,c} and {a,b}: one run (2, 1, 0) split by the intersection; the
   maximal set is reported alone in both maximal modes, and a run cut by
   zmax counts as a child of the set before it. */
TEST(PatternTree, IntersectionAndReporting) {
  PatternTree *t = pat_create(3, -1);
  int abc[] = {2, 1, 0}, ab[] = {2, 1};
  ASSERT_EQ(pat_isect(t, abc, 3, 1, 1, nullptr), 0);
  ASSERT_EQ(pat_isect(t, ab, 2, 1, 1, nullptr), 0);
  EXPECT_EQ(pat_get(t, abc, 3), 1);
  EXPECT_EQ(pat_get(t, ab, 2), 2);
  EXPECT_EQ(pat_nodecnt(t), 2);
  for (int mode : { 1, -1 }) {
    Reporter r(3, TARGET_MAXIMAL, (mode < 0) ? REPORT_NO_FILTER : 0, 1);
    EXPECT_EQ(pat_report(t, mode, 1, r.rep), 0);
    EXPECT_EQ(r.sets(), sets({{{2, 1, 0}, 1}})) << "mode " << mode;
  }
  {
    Reporter r(3, TARGET_CLOSED, REPORT_NO_FILTER, 1);
    EXPECT_EQ(pat_report(t, 0, 1, r.rep), 0);
    EXPECT_EQ(r.sets(), sets({{{2, 1, 0}, 1}, {{2, 1}, 2}}));   /* {a,b} is everywhere */
  }
  pat_delete(t);
  /* one run (2, 1, 0) with support 2 and zmax 2: no prefix of the run is
     closed or maximal, so nothing is reported */
  t = pat_create(3, -1);
  ASSERT_EQ(pat_add(t, abc, 3, 2), 0);
  for (int mode : { 0, 1, -1 }) {
    Reporter r(3, mode ? TARGET_MAXIMAL : TARGET_CLOSED, (mode == 1) ? 0 : REPORT_NO_FILTER, 1, 2);
    EXPECT_EQ(pat_report(t, mode, 1, r.rep), 0);
    EXPECT_TRUE(r.sets().empty()) << "mode " << mode;
  }
  pat_delete(t);
}

/* Every allocation of the pattern tree may fail: the operation returns -1
   and the tree can still be deleted without a leak. */
TEST(PatternTree, AllocationFailuresLeaveTheTreeDeletable) {
  std::vector<std::vector<int>> tracts = {{7, 5, 3, 1}, {7, 5, 2}, {6, 5, 3}, {7, 3, 1}, {5, 3, 2, 1}};
  int frqs[8] = {0, 1, 1, 3, 0, 1, 1, 1};
  for (long n = 1; ; n++) {
    long live = tv_alloc_live();
    tv_alloc_failat(n);
    PatternTree *t = pat_create(8, -1);
    int rc = t ? 0 : -1;
    for (auto &tr : tracts)
      if (rc == 0) rc = pat_isect(t, tr.data(), (int)tr.size(), 1, 1, nullptr);
    if (rc == 0) rc = pat_prunex(t, 2, frqs);
    bool failed = tv_alloc_failed();
    tv_alloc_failat(0);
    pat_delete(t);
    ASSERT_EQ(tv_alloc_live(), live) << "allocation " << n;
    if (!failed) { ASSERT_EQ(rc, 0); break; }
    ASSERT_EQ(rc, -1) << "allocation " << n;
  }
}

}  // namespace

#include "report/clomax.h"

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "util/alloc.h"
#include "util/failmode.h"

namespace {

struct Tree {
  ClosedMaximalTree *t;
  explicit Tree(int dir, int size = 10) : t(cmt_create(nullptr, dir, size)) {}
  ~Tree() { cmt_delete(t, 1); }
  void add(std::vector<int> s, int supp) {
    ASSERT_EQ(cmt_add(t, s.data(), (int)s.size(), supp), 0);
  }
  int get(std::vector<int> s) const { return cmt_get(t, s.data(), (int)s.size()); }
};

/* the sets of a tree as (path, support) for every node */
void walk(const CmNode *n, std::vector<int> &path,
          std::vector<std::pair<std::vector<int>, int>> &out)
{
  for (; n; n = n->sibling) {
    path.push_back(n->item);
    out.push_back({path, n->supp});
    walk(n->children, path, out);
    path.pop_back();
  }
}
std::vector<std::pair<std::vector<int>, int>> nodes(const ClosedMaximalTree *t)
{
  std::vector<std::pair<std::vector<int>, int>> out;
  std::vector<int> path;
  walk(t->root.children, path, out);
  return out;
}

}  // namespace

TEST(ClosedMaximalTree, RecordsPrunesAndProjects) {
  for (int dir : {-1, +1}) {
    SCOPED_TRACE(dir);
    /* items written in direction order */
    auto o = [dir](std::vector<int> s) {
      if (dir > 0) std::reverse(s.begin(), s.end());
      return s;
    };
    Tree a(dir);
    a.add(o({5, 3, 1}), 3);
    a.add(o({5, 3, 1}), 6);                     // the same set again
    a.add(o({5, 2}), 2);
    a.add(o({4, 1}), 1);
    EXPECT_EQ(a.get(o({5, 3, 1})), 6);
    EXPECT_EQ(a.get({dir < 0 ? 5 : 1}), 6);       // first item of the path
    EXPECT_EQ(a.get(o({5, 1})), -1);
    EXPECT_EQ(a.get({}), 6);                    // the root
    EXPECT_EQ(a.t->max, 6);

    if (dir < 0) {
      Tree b(dir);                              // pruning: 5 and 4 deleted
      b.add({5, 3, 1}, 2); b.add({4, 3}, 5); b.add({5, 2}, 7); b.add({1}, 1);
      cmt_prune(b.t, 3);
      EXPECT_EQ(b.t->item, 3);
      EXPECT_EQ(b.t->max, 5);
      using N = std::vector<std::pair<std::vector<int>, int>>;
      EXPECT_EQ(nodes(b.t), (N{{{3}, 5}, {{3, 1}, 2}, {{2}, 7}, {{1}, 1}}));
      cmt_prune(b.t, 0);
      EXPECT_EQ(nodes(b.t), N{});
      EXPECT_EQ(b.t->max, -1);
      EXPECT_EQ(b.t->root.supp, 7);             // the root keeps its support
    }

    Tree c(dir);
    c.add(o({5, 3, 1}), 4); c.add(o({5, 2}), 6); c.add(o({4, 1}), 3);
    ClosedMaximalTree *d = cmt_project(nullptr, c.t, dir < 0 ? 5 : 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size, 9);
    EXPECT_EQ(d->item, -1);
    if (dir < 0) {
      EXPECT_EQ(d->root.supp, 6);
      EXPECT_EQ(c.t->max, 6);
      EXPECT_EQ(cmt_get(d, o({3, 1}).data(), 2), 4);
      EXPECT_EQ(cmt_get(d, o({2}).data(), 1), 6);
      EXPECT_EQ(cmt_get(d, o({4}).data(), 1), -1);
      EXPECT_EQ(c.get(o({5})), -1);             // the item left the source,
      EXPECT_EQ(c.get(o({3, 1})), 4);           // its children moved up
      EXPECT_EQ(c.get(o({4, 1})), 3);
    }
    else {                                      // sets with item 1 only
      EXPECT_EQ(d->root.supp, 4);
      EXPECT_EQ(cmt_get(d, o({5, 3}).data(), 2), 4);
      EXPECT_EQ(cmt_get(d, o({4}).data(), 1), 3);
      EXPECT_EQ(cmt_get(d, o({5, 2}).data(), 2), -1);
    }
    cmt_delete(d, 1);
  }
}

/* every sibling list strictly in direction order, no node below a child */
void expect_ordered(const CmNode *list, int dir, int above)
{
  for (const CmNode *n = list; n; n = n->sibling) {
    if (n->sibling) {
      EXPECT_TRUE(dir < 0 ? n->item > n->sibling->item : n->item < n->sibling->item);
    }
    EXPECT_LE(n->supp, above);
    expect_ordered(n->children, dir, n->supp);
  }
}

/* Sets recorded in any order of their first items, with prunings in
   between (cmt_add searches the top level from where it got last, until
   the next pruning): every set is found and the lists stay ordered. */
TEST(ClosedMaximalTree, RecordsInAnyOrderAcrossPrunings) {
  std::mt19937 rng(5);
  for (int dir : {-1, +1}) {
    SCOPED_TRACE(dir);
    Tree a(dir, 40);
    int floor = (dir < 0) ? 40 : -1;          /* items left after prunings */
    for (int step = 0; step < 400; step++) {
      if (step % 50 == 49) {                  /* prune away one more item */
        floor += (dir < 0) ? -1 : 1;
        cmt_prune(a.t, floor);
        continue;
      }
      std::vector<int> s;
      for (int i = 0; i < 40; i++)
        if ((dir < 0 ? i <= floor : i >= floor) && rng() % 8 == 0) s.push_back(i);
      if (dir < 0) std::reverse(s.begin(), s.end());
      int supp = 1 + (int)(rng() % 20);
      a.add(s, supp);
      EXPECT_GE(a.get(s), supp);
      expect_ordered(a.t->root.children, dir, a.t->root.supp);
    }
  }
}

/* Consecutive sets that begin alike (cmt_add follows the nodes it reached
   last until the first item that differs), with prunings in between that
   free nodes: after every pruning and every fifth set the tree holds
   exactly the prefix tree of the sets recorded so far, each cut to the items the prunings left, every
   node with the highest support of the sets through it. */
TEST(ClosedMaximalTree, SetsThatBeginAlikeAcrossPrunings) {
  std::mt19937 rng(11);
  for (int dir : {-1, +1}) {
    SCOPED_TRACE(dir);
    const int size = 30;
    Tree a(dir, size);
    int floor = (dir < 0) ? size - 1 : 0;     /* first item left */
    auto kept = [&](int i) { return (dir < 0) ? i <= floor : i >= floor; };
    std::vector<std::pair<std::vector<int>, int>> sets;   /* the model */
    std::vector<int> last;
    for (int step = 0; step < 500; step++) {
      if (step % 40 == 39) {                  /* prune away some items */
        floor += (dir < 0) ? -(int)(rng() % 3) : (int)(rng() % 3);
        cmt_prune(a.t, floor);
        for (auto &[s, supp] : sets) std::erase_if(s, [&](int i) { return !kept(i); });
        std::erase_if(last, [&](int i) { return !kept(i); });
      }
      else {                                  /* a beginning of the last set, */
        std::vector<int> s(last.begin(), last.begin() + (long)(rng() % (last.size() + 1)));
        int from = s.empty() ? floor : s.back() + dir;    /* then more items */
        for (int i = from; i >= 0 && i < size && kept(i); i += dir)
          if (rng() % 4 == 0) s.push_back(i);
        int supp = 1 + (int)(rng() % 30);
        a.add(s, supp);
        sets.push_back({s, supp});
        last = s;
        if (step % 5 != 4 && step != 499) continue;   /* (a misplaced node stays) */
      }
      std::map<std::vector<int>, int> want;   /* every prefix: highest support */
      int top = 0;
      for (auto &[s, supp] : sets) {
        top = std::max(top, supp);
        for (size_t k = 1; k <= s.size(); k++) {
          int &w = want[std::vector<int>(s.begin(), s.begin() + (long)k)];
          w = std::max(w, supp);
        }
      }
      auto got = nodes(a.t);
      std::map<std::vector<int>, int> have(got.begin(), got.end());
      ASSERT_EQ(have.size(), got.size()) << "step " << step << ": a path twice";
      ASSERT_EQ(have, want) << "step " << step;
      ASSERT_EQ(a.t->root.supp, top) << "step " << step;
      expect_ordered(a.t->root.children, dir, a.t->root.supp);
    }
  }
}

TEST(ClosedMaximalTree, RestrictedProjection) {
  Tree c(-1);
  c.add({5, 3, 1}, 4); c.add({5, 2}, 6); c.add({5, 3, 2}, 5);
  int keep[] = {2, 1};
  ClosedMaximalTree *d = cmt_xproj(nullptr, c.t, 5, keep, 2);
  ASSERT_TRUE(d);
  using N = std::vector<std::pair<std::vector<int>, int>>;
  EXPECT_EQ(nodes(d), (N{{{2}, 6}, {{1}, 4}}));  // 3 dropped, sets merged
  for (int i = 0; i < d->size; i++) EXPECT_EQ(d->flags[i], 0);
  cmt_delete(d, 1);
}

TEST(ClosedMaximalFilter, FollowsTheSearch) {
  ClosedMaximalFilter *cm = cm_create(-1, 8);
  ASSERT_TRUE(cm);
  EXPECT_EQ(cm_supp(cm), 0);                    // the empty set is recorded
  int tail0[] = {1};
  EXPECT_EQ(cm_tail(cm, tail0, 0), 1);          // empty tail: nothing touched
  EXPECT_EQ(cm_tree(cm, 1), nullptr);
  EXPECT_EQ(cm_tail(cm, tail0, 1), 0);          // count 0
  EXPECT_EQ(cm_add(cm, 5, 4), 1);
  EXPECT_EQ(cm_supp(cm), -1);
  EXPECT_EQ(cm_add(cm, 3, 4), 1);
  EXPECT_EQ(cm_add(cm, 1, 4), 1);
  EXPECT_EQ(cm_cnt(cm), 3);
  int s531[] = {5, 3, 1};
  EXPECT_EQ(cm_update(cm, s531, 3, 4), 0);
  EXPECT_EQ(cm_supp(cm), 4);
  EXPECT_EQ(cm_remove(cm, 1), 2);
  EXPECT_EQ(cm_supp(cm), 4);                    // {5 3} is not closed
  EXPECT_EQ(cm_add(cm, 2, 3), 1);               // {5 3 2}: no superset known
  EXPECT_EQ(cm_remove(cm, 1), 2);
  EXPECT_EQ(cm_remove(cm, 5), 0);
  EXPECT_EQ(cm_tree(cm, 1)->item, -2);          // higher levels cleared
  EXPECT_EQ(cm_tree(cm, 2)->item, -2);
  EXPECT_EQ(cm_tree(cm, 0)->root.supp, 4);      // the base keeps the sets
  EXPECT_EQ(cm_add(cm, 3, 4), 0);               // {3 1} with 4 is recorded
  EXPECT_EQ(cm_cnt(cm), 0);
  EXPECT_EQ(cm_add(cm, 3, 5), 1);
  int tail[] = {1}, tail2[] = {2};
  EXPECT_EQ(cm_tail(cm, tail, 1), 4);           // {3 1} known with 4
  EXPECT_EQ(cm_tail(cm, tail2, 1), 0);
  cm_delete(cm);
}

TEST(ClosedMaximalFilter, AllocationFailuresReturnMinusOneWithoutLeaks) {
  long live = tv_alloc_live();
  for (failmode::Mode m : failmode::MODES)
  for (long fail = 1; fail < 40; fail++) {
    failmode::arm(m, fail);
    ClosedMaximalFilter *cm = cm_create(-1, 8);
    bool failed = !cm;
    if (cm) {
      int sets[][3] = {{7, 5, 3}, {7, 4, 1}, {6, 5, 2}};
      for (auto &s : sets) {
        int r = 1;
        for (int i = 0; i < 3 && r > 0; i++) r = cm_add(cm, s[i], 1);
        if (r < 0) failed = true;
        if (r > 0 && cm_update(cm, s, 3, 2) < 0) failed = true;
        int t[] = {1, 0};
        if (cm_tail(cm, t, 2) < 0) failed = true;
        cm_remove(cm, 3);
      }
      cm_delete(cm);
    }
    EXPECT_EQ(failed, tv_alloc_failed() != 0) << failmode::at(m, fail);
    tv_alloc_failat(0);
    EXPECT_EQ(tv_alloc_live(), live);
  }
}

/* settree.h: the walks shared by the prefix trees of item sets with one
   item per node (repository tree, prefix tree): freeing, pruning, the
   superset search, the intersection marks and the reporting of closed and
   maximal sets (internal, C++ only).

   A node type has the fields item, supp, sibling and children; sibling
   lists are sorted in path order (direction -1: descending item codes).
   Paths hold every item at most once, so no path is longer than the number
   of item codes: the walks keep their state in explicit stacks of that
   depth (owned by the tree) instead of recursing, because a closed set of
   wide data may hold tens of thousands of items and a recursion that deep
   would overrun the stack of the calling (Java) thread.

   Reporting modes: 0 closed (a set is reported when no child has a
   support at least its own), 1 maximal decided by the reporter's filter
   or the caller's journal (maxsets.h; a set is offered when no child
   reaches the bound), -1 maximal decided
   here (as 1, and no superset anywhere in the tree reaches the bound).
   Modes 0 and -1 judge a set by the tree alone, so the walk can stop at
   the reporter's maximum size: what lies deeper cannot be reported.  In
   mode 1 the filter judges a set by the sets reported before it, which
   may be larger than the maximum size, so the walk goes to full depth. */
#ifndef TARVO_SETTREE_H
#define TARVO_SETTREE_H

#include "report/report.h"
#include "util/memsys.h"
#include "util/sigint.h"

namespace tarvo::settree {

/* whether item a comes before item b in path order */
inline bool before(int a, int b, int dir) { return (dir < 0) ? a > b : a < b; }

/* one level of a walk: the node entered, the next node of its child list
   and what its children say about it */
template <class Node>
struct Frame {
  Node *node;
  Node *next;
  int   k;                              /* superset search: next needed item */
  bool  same, freq, descend;
};

/* Whether the list (or what lies below it) holds a path through all n
   items (in path order, n >= 1) whose node for the last of them has a
   support of at least the bound.  A node below the bound is not entered.
   st: room for a frame per item code plus one. */
template <class Node>
bool list_super(Node *list, const int *items, int n, int bound, int dir, Frame<Node> *st)
{
  int sp = 0;
  st[0].next = list; st[0].k = 0;
  while (sp >= 0) {
    Frame<Node> &f = st[sp];
    Node *c = f.next;
    if (!c || before(items[f.k], c->item, dir)) { sp--; continue; }
    f.next = c->sibling;
    if (c->supp < bound) continue;
    int k = f.k;
    if (c->item == items[k]) {          /* consumes the needed item */
      if (k + 1 == n) return true;
      f.next = nullptr;                 /* the siblings lie beyond it */
      k++;
    }                                   /* else an extra item of a superset */
    sp++;
    st[sp].next = c->children; st[sp].k = k;
  }
  return false;
}

/* releases a list with its subtrees (release(node) for each) */
template <class Node, class Release>
void release_list(Node *n, Release release)
{
  while (n) {
    if (Node *c = n->children) {        /* the children go next */
      Node *t = c;
      while (t->sibling) t = t->sibling;
      t->sibling = n->sibling;
      n->sibling = c;
    }
    Node *next = n->sibling;
    release(n);
    n = next;
  }
}

/* gives a list with its subtrees back to the memory system */
template <class Node>
void free_list(MemorySystem *mem, Node *n)
{ release_list(n, [mem](Node *x) { ms_free(mem, x); }); }

/* removes the nodes of a list below the bound, with their subtrees;
   st: a link per item code plus one */
template <class Node, class Release>
void prune_nodes(Node **link, int bound, Node ***st, Release release)
{
  int sp = 0;
  st[0] = link;
  while (sp >= 0) {
    Node *n = *st[sp];
    if (!n) { sp--; continue; }
    if (n->supp < bound) {
      *st[sp] = n->sibling;
      n->sibling = nullptr;
      release_list(n, release);
      continue;
    }
    st[sp] = &n->sibling;               /* then the rest of this list */
    st[++sp] = &n->children;            /* first the children */
  }
}

template <class Node>
void prune_list(MemorySystem *mem, Node **link, int bound, Node ***st)
{ prune_nodes(link, bound, st, [mem](Node *x) { ms_free(mem, x); }); }

/* The marks of a transaction's items (path order, n > 0) for an
   intersection: -1 where the largest remaining frequency of the item and
   the items after it reaches the support threshold, else the support a
   node must have to still reach it; -1 for all without frequencies. */
inline void set_marks(int *marks, const int *items, int n, int supp, const int *frqs)
{
  int e = 0;
  for (int k = n; --k >= 0; ) {         /* from the last item on */
    int a = items[k];
    if (!frqs) { marks[a] = -1; continue; }
    if (frqs[a] > e) e = frqs[a];
    marks[a] = (e >= supp) ? -1 : supp - e;
  }
}

/* One transaction (items in path order) intersected with a tree that has
   the fields root.supp, last, wgt, step and marks: the weight goes to the
   empty set, the transaction itself is added with support 0 (add), the
   marks are set, the step advances and walk() runs the intersection; the
   marks are cleared again.  0, or -1. */
template <class Tree, class Add, class Walk>
int intersect(Tree *t, const int *items, int n, int wgt, int supp, const int *frqs,
              Add add, Walk walk)
{
  t->root.supp += wgt;
  if (n <= 0) return 0;                 /* the empty set only */
  if (add(t, items, n, 0) < 0) return -1;
  t->last = items[n - 1];
  t->wgt  = wgt;
  set_marks(t->marks, items, n, supp, frqs);
  t->step++;
  int r = walk(t);
  for (int k = 0; k < n; k++) t->marks[items[k]] = 0;
  return r;
}

/* The reporting walk.  Top gives the top level in path order (first(),
   next(node)); Super answers whether the whole tree holds a superset of
   the current set (iset, cnt items) with support >= the bound.  st holds
   a frame per item code plus one.  0, or a negative error (also on an
   abort). */
template <class Node, class Top, class Super>
int report(ItemSetReporter *rep, int mode, int bound, int *iset, Frame<Node> *st,
           Top top, Super super)
{
  int zmax = isr_zmax(rep), cnt = 0, sp = 0;
  st[0].node = nullptr; st[0].next = top.first(); st[0].descend = true;
  for (;;) {
    Frame<Node> &f = st[sp];
    Node *c = f.next;
    while (c && (c->supp < bound)) c = (sp == 0) ? top.next(c) : c->sibling;
    if (c && f.descend) {               /* enter the next child */
      f.next = (sp == 0) ? top.next(c) : c->sibling;
      if (sig_aborted()) { isr_remove(rep, cnt); return -1; }
      if (isr_addnc(rep, c->item, c->supp) < 0) { isr_remove(rep, cnt); return -1; }
      iset[cnt++] = c->item;
      Frame<Node> &g = st[++sp];
      g.node = c; g.next = c->children;
      g.same = g.freq = false;
      for (const Node *d = c->children; d; d = d->sibling) {
        if (d->supp >= c->supp) g.same = true;
        if (d->supp >= bound)   g.freq = true;
      }
      g.descend = g.freq && ((mode == 1) || (cnt < zmax));
      continue;
    }
    if (sp == 0) return 0;
    bool ok = (mode == 0) ? !f.same : !f.freq;
    if (ok && (mode < 0)) {             /* the node itself must not count */
      int s = f.node->supp;
      f.node->supp = -s;
      ok = !super(iset, cnt, bound);
      f.node->supp = s;
    }
    int r = ok ? isr_report(rep) : 0;
    isr_remove(rep, 1);
    cnt--; sp--;
    if (r < 0) { isr_remove(rep, cnt); return r; }
  }
}

}  // namespace tarvo::settree

#endif

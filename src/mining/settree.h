/* settree.h: the walks shared by the prefix trees of item sets with one
   item per node (repository tree, prefix tree): the superset search and
   the reporting of closed and maximal sets (internal, C++ only).

   A node type has the fields item, supp, sibling and children; sibling
   lists are sorted in path order (direction -1: descending item codes).

   Reporting modes: 0 closed (a set is reported when no child has a
   support at least its own), 1 maximal decided by the reporter's filter
   (a set is offered when no child reaches the bound), -1 maximal decided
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

/* Whether the list (or what lies below it) holds a path through all n
   items (in path order) whose node for the last of them has a support of
   at least the bound.  A node below the bound is not entered. */
template <class Node>
bool list_super(const Node *list, const int *items, int n, int bound, int dir)
{
  for (const Node *c = list; c; c = c->sibling) {
    if (before(items[0], c->item, dir)) break;   /* beyond the needed item */
    if (c->supp < bound) continue;
    if (c->item == items[0]) {          /* consumes the needed item */
      if (n == 1) return true;
      return list_super(c->children, items + 1, n - 1, bound, dir);
    }                                   /* an extra item of a superset */
    if (list_super(c->children, items, n, bound, dir)) return true;
  }
  return false;
}

/* gives a list with its subtrees back to the memory system */
template <class Node>
void free_list(MemorySystem *mem, Node *n)
{
  while (n) {
    Node *next = n->sibling;
    free_list(mem, n->children);
    ms_free(mem, n);
    n = next;
  }
}

/* removes the nodes of a list below the bound, with their subtrees */
template <class Node>
void prune_list(MemorySystem *mem, Node **link, int bound)
{
  while (Node *n = *link) {
    if (n->supp < bound) {
      *link = n->sibling;
      free_list(mem, n->children);
      ms_free(mem, n);
      continue;
    }
    prune_list(mem, &n->children, bound);
    link = &n->sibling;
  }
}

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

/* The state of one reporting walk; Super answers whether the whole tree
   holds a superset of the current set with support >= the bound. */
template <class Node, class Super>
struct Walk {
  ItemSetReporter *rep;
  int   mode;                           /* 0, 1 or -1 */
  int   bound;                          /* minimum support */
  int   zmax;                           /* the reporter's maximum size */
  int  *iset;                           /* the current set, path order */
  int   cnt;                            /* its size */
  Super super;

  /* the node's set is the reporter's current set */
  int node(Node *n)
  {
    if (sig_aborted()) return -1;
    int s = n->supp;
    bool same = false, freq = false;
    for (const Node *c = n->children; c; c = c->sibling) {
      if (c->supp >= s)     same = true;
      if (c->supp >= bound) freq = true;
    }
    if (freq && ((mode == 1) || (cnt < zmax))) {
      int r = children(n->children);
      if (r < 0) return r;
    }
    bool ok = (mode == 0) ? !same : !freq;
    if (ok && (mode < 0)) {             /* the node itself must not count */
      n->supp = -s;
      ok = !super(iset, cnt, bound);
      n->supp = s;
    }
    return ok ? isr_report(rep) : 0;
  }

  /* every node of the list that reaches the bound, in path order */
  int children(Node *list)
  {
    for (Node *c = list; c; c = c->sibling) {
      if (c->supp < bound) continue;
      if (isr_addnc(rep, c->item, c->supp) < 0) return -1;
      iset[cnt++] = c->item;
      int r = node(c);
      cnt--;
      isr_remove(rep, 1);
      if (r < 0) return r;
    }
    return 0;
  }

  /* the empty set with the given support (closed target only: the maximal
     target never reports it) after the sets of the top level */
  int empty(int supp, bool top_same)
  {
    if ((mode != 0) || (supp < bound) || top_same) return 0;
    return isr_report(rep);
  }
};

}  // namespace tarvo::settree

#endif

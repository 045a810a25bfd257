/* istree_node.h: node layout and set lookup of the item set tree, shared by
   istree.cpp (building, counting, navigation) and istree_report.cpp
   (evaluation, filtering, marking, reporting).  Internal: nothing here is
   exported.

   Node layout (one block): the IstNode header, `size` counters, for a sparse
   node `size` ascending item identifiers, padding to pointer alignment, then
   the child slots.  All helpers mask the mark bits of items; counters are
   returned raw (marked counters are negative) unless stated otherwise. */
#ifndef TARVO_ISTREE_NODE_H
#define TARVO_ISTREE_NODE_H

#include <cstddef>
#include <cstdint>

#include "mining/istree.h"
#include "report/ruleval.h"

namespace {

constexpr int MARK = IST_MARK;
constexpr int MASK = ~IST_MARK;

inline bool is_dense(const IstNode *n) { return n->offset >= 0; }
inline int *ids(IstNode *n) { return n->cnts + n->size; }
inline const int *ids(const IstNode *n) { return n->cnts + n->size; }
inline int nslots(const IstNode *n) { return n->chcnt & MASK; }

/* byte offset of the child slots of a node with size counters */
inline size_t slot_offset(int size, bool dense)
{
  size_t b = offsetof(IstNode, cnts) + (size_t)size * (dense ? 1 : 2) * sizeof(int);
  return (b + alignof(IstNode*) - 1) & ~(alignof(IstNode*) - 1);
}
inline size_t node_bytes(int size, bool dense, int slots)
{ return slot_offset(size, dense) + (size_t)slots * sizeof(IstNode*); }

inline IstNode **children(IstNode *n)
{ return (IstNode**)((char*)n + slot_offset(n->size, is_dense(n))); }

inline int item_at(const IstNode *n, int k)
{ return is_dense(n) ? n->offset + k : ids(n)[k]; }
inline int node_item(const IstNode *n) { return n->item & MASK; }

/* index of the counter of an item, -1 if the node has none */
inline int find_index(const IstNode *n, int item)
{
  if (is_dense(n)) {
    int k = item - n->offset;
    return (k >= 0 && k < n->size) ? k : -1;
  }
  const int *v = ids(n);
  int lo = 0, hi = n->size;
  while (lo < hi) {
    int m = (lo + hi) >> 1;
    if (v[m] < item) lo = m + 1; else hi = m;
  }
  return (lo < n->size && v[lo] == item) ? lo : -1;
}

/* index of the first child slot whose item is not below item */
inline int slot_lower(IstNode *n, int item)
{
  IstNode **ch = children(n);
  int cnt = nslots(n);
  if (is_dense(n)) {
    int k = item - node_item(ch[0]);
    return k < 0 ? 0 : (k > cnt ? cnt : k);
  }
  int lo = 0, hi = cnt;
  while (lo < hi) {
    int m = (lo + hi) >> 1;
    if (node_item(ch[m]) < item) lo = m + 1; else hi = m;
  }
  return lo;
}

/* the slot holding the child for an item, null if there is none */
inline IstNode **child_slot(IstNode *n, int item)
{
  if (nslots(n) <= 0) return nullptr;
  int k = slot_lower(n, item);
  if (k >= nslots(n)) return nullptr;
  IstNode **s = children(n) + k;
  return (*s && node_item(*s) == item) ? s : nullptr;
}
inline IstNode *child_of(IstNode *n, int item)
{
  IstNode **s = child_slot(n, item);
  return s ? *s : nullptr;
}

/* counter of the set formed by the node's path and items[0..n-1] (in path
   order), null if the tree does not hold it */
inline int *lookup(IstNode *node, const int *items, ptrdiff_t n)
{
  for (; --n > 0; items++)
    if (!(node = child_of(node, *items))) return nullptr;
  int k = find_index(node, *items);
  return k < 0 ? nullptr : node->cnts + k;
}
inline int supp_raw(IstNode *node, const int *items, ptrdiff_t n)
{
  int *c = lookup(node, items, n);
  return c ? *c : INT_MIN;
}

inline IstNode *root_of(const ItemSetTree *ist) { return ist->lvls[0]; }
inline int nitems(const ItemSetTree *ist) { return ib_cnt(ist->base); }
inline int *buf_end(const ItemSetTree *ist) { return ist->buf + nitems(ist) + 1; }
inline int item_supp(const ItemSetTree *ist, int item)
{ return root_of(ist)->cnts[item] & MASK; }

inline void rebuild_rec(ItemSetTree *ist, IstNode *node, int depth)
{
  node->succ = ist->lvls[depth];
  ist->lvls[depth] = node;
  IstNode **ch = children(node);
  for (int k = 0; k < nslots(node); k++)
    if (ch[k]) rebuild_rec(ist, ch[k], depth + 1);
}

/* rebuilds invalid level lists: every node is prepended to the list of
   its depth */
inline void rebuild_levels(ItemSetTree *ist)
{
  if (ist->valid) return;
  IstNode *root = root_of(ist);
  for (int i = 0; i <= nitems(ist); i++) ist->lvls[i] = nullptr;
  rebuild_rec(ist, root, 0);
  ist->valid = -1;
}

/* raw support word of the node's own set (total for the root) */
inline int node_supp(const ItemSetTree *ist, IstNode *node)
{
  if (!node->parent) return ist->wgt;
  int k = find_index(node->parent, node_item(node));
  return k < 0 ? INT_MIN : node->parent->cnts[k];
}

/* Visits the subsets of (node path + suffix) that omit one item of the
   node's path, from the node's item upwards.  The suffix lies in the path
   buffer at [p, buf_end).  f(counter or null, omitted item) returns true to
   stop the walk; the result says whether it was stopped. */
template <class F>
bool omit_path(ItemSetTree *ist, IstNode *node, int *p, F f)
{
  int *end = buf_end(ist);
  for (; node->parent; node = node->parent) {
    int x = node_item(node);
    if (f(lookup(node->parent, p, end - p), x)) return true;
    *--p = x;
  }
  return false;
}

/*--------------------------------------------------------------------------
  Evaluation
--------------------------------------------------------------------------*/
inline double worst(const ItemSetTree *ist) { return ist->dir < 0 ? 1.0 : 0.0; }
inline bool passes(const ItemSetTree *ist, double v) { return ist->dir * v >= ist->thresh; }

/* measure of a rule; the worst value if the flag is set and the support is
   not above the one expected under independence */
inline double rule_value(const ItemSetTree *ist, int s, int b, int h)
{
  int n = ist->wgt & MASK;
  if (ist->invbxs && (double)n * s <= (double)b * h) return worst(ist);
  return re_function(ist->eval)(s, b, h, n);
}

/* value of the set formed by the node's path and the item of counter i */
inline double evaluate(ItemSetTree *ist, IstNode *node, int i)
{
  if (!ist->eval) return 0.0;
  if (!node->parent) return worst(ist);
  int s = node->cnts[i] & MASK, e = item_at(node, i);
  double v = rule_value(ist, s, node_supp(ist, node) & MASK, item_supp(ist, e));
  if (ist->agg == IST_NONE) return v;
  int *p = buf_end(ist);
  *--p = e;
  int cnt = 1;
  omit_path(ist, node, p, [&](int *c, int x) {
    double t = rule_value(ist, s, c ? *c & MASK : 0, item_supp(ist, x));
    if      (ist->agg == IST_MIN) { if (t < v) v = t; }
    else if (ist->agg == IST_MAX) { if (t > v) v = t; }
    else v += t;
    cnt++;
    return false;
  });
  return ist->agg == IST_AVG ? v / cnt : v;
}

}  // namespace

#endif

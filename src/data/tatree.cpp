/* tatree.cpp: transaction array tree and transaction array operations. */
#include <cstring>

#include "data/tatree.h"
#include "data/tract_layout.h"
#include "util/alloc.h"
#include "util/arrays.h"

using namespace tract_layout;

namespace {

/* sizes of the open-addressing table of taa_reduce */
constexpr size_t primes[] = {
  19, 31, 61, 109, 241, 463, 1021, 2029, 4093, 8089, 16363, 32719, 65521,
  131011, 262111, 524221, 1048573, 2097133, 4193803, 8388451, 16777141,
  33554011, 67108669, 134217439, 268435009, 536870839, 1073741719,
  2147482951 };
constexpr size_t NPRIMES = sizeof(primes) / sizeof(primes[0]);

/* bytes of a node with k children (items, then aligned child pointers) */
size_t nodesize(int k)
{
  size_t s = offsetof(TaTreeNode, items) + (size_t)k * sizeof(int);
  // Must round the way tan_children does: with 4-byte ints and 8-byte pointers, k = 2 gives 12 + 8
  // = 20, rounded to 24, plus 16 for the pointers.
  s = (s + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
  return s + (size_t)k * sizeof(TaTreeNode*);
}

void delnode(TaTreeNode *node)
{
  // Leaves and chains (size <= 0) have no child array to walk.
  if (node->size > 0) {
    TaTreeNode **c = tan_children(node);
    for (int i = node->size; --i >= 0; ) delnode(c[i]);
  }
  tv_free(node);
}

size_t count(const TaTreeNode *node)
{
  size_t n = 1;
  if (node->size > 0) {
    TaTreeNode **c = tan_children(node);
    for (int i = 0; i < node->size; i++) n += count(c[i]);
  }
  return n;
}

/* builds the (sub)tree of n sorted transactions that agree before pos */
TaTreeNode *create(Transaction **tracts, int n, int pos)
{
  // The items are copied, so the node keeps no pointer into the transaction; with nothing left
  // after pos, c = 0 makes it a leaf.
  if (n == 1) {                       /* a single transaction: a chain */
    Transaction *t = tracts[0];
    int c = length<Plain>(t) - pos;
    if (c < 0) c = 0;
    auto *node = (TaTreeNode*)tv_malloc(offsetof(TaTreeNode, items) + (size_t)c * sizeof(int));
    if (!node) return nullptr;
    node->wgt = t->wgt; node->max = c; node->size = -c;
    if (c > 0) memcpy(node->items, t->items + pos, (size_t)c * sizeof(int));
    return node;
  }
  int wgt = 0, b = 0;
  // Transactions ending at pos stand first in the sorted order; they add weight but get no child.
  // For {1}, {1,2}, {1,3} of weight 1 each, the node below item 1 has weight 3 and two children.
  for ( ; b < n && tracts[b]->items[pos] == TA_END; b++) wgt += tracts[b]->wgt;
  int k = 0;                          /* number of distinct next items */
  for (int i = b; i < n; i++) {
    wgt += tracts[i]->wgt;
    if (i == b || tracts[i]->items[pos] != tracts[i - 1]->items[pos]) k++;
  }
  auto *node = (TaTreeNode*)tv_malloc(nodesize(k));
  if (!node) return nullptr;
  node->wgt = wgt; node->max = 0; node->size = k;
  TaTreeNode **c = tan_children(node);
  for (int e = n, j = k; --j >= 0; ) {   /* groups from the last one */
    int s = e - 1;
    int item = tracts[s]->items[pos];
    while (s > b && tracts[s - 1]->items[pos] == item) s--;
    node->items[j] = item;
    c[j] = create(tracts + s, e - s, pos + 1);
    if (!c[j]) {
      // Only the children after j exist by now; the slots before them are still uninitialized.
      for (int i = j + 1; i < k; i++) delnode(c[i]);
      tv_free(node);
      return nullptr;
    }
    if (c[j]->max + 1 > node->max) node->max = c[j]->max + 1;
    e = s;
  }
  return node;
}

/* the root over the tree's bag (the embedded empty node for no data) */
bool build(TransactionTree *tree)
{
  TransactionBag *bag = tree->bag;
  tree->empty.wgt = 0; tree->empty.max = 0; tree->empty.size = 0;
  if (bag->cnt <= 0) { tree->root = &tree->empty; return true; }
  tree->root = create(bag->tracts, bag->cnt, 0);
  return tree->root != nullptr;
}

void clear(TransactionTree *tree)
{
  // The embedded empty node is part of the tree's own block, so it must not be freed separately.
  if (tree->root && tree->root != &tree->empty) delnode(tree->root);
  tree->root = nullptr;
}

}  // namespace

extern "C" {

TransactionTree *tat_create(TransactionBag *bag)
{
  auto *tree = (TransactionTree*)tv_malloc(sizeof(TransactionTree));
  if (!tree) return nullptr;
  tree->bag = bag;
  // On failure the bag stays with the caller.
  if (!build(tree)) { tv_free(tree); return nullptr; }
  return tree;
}

void tat_delete(TransactionTree *tree, int del)
{
  clear(tree);
  if (del) tbg_delete(tree->bag, del >= 2);
  tv_free(tree);
}

size_t tat_size(const TransactionTree *tree)
{ return tree->root ? count(tree->root) : 0; }

int tat_filter(TransactionTree *tree, int min, const int *marks, int mode)
{
  // Dropping the old nodes first leaves a null root if the rebuild fails, which tat_size and
  // tat_delete accept. The sort must come before the build, since create finds groups only among
  // neighbours.
  clear(tree);
  tbg_filter(tree->bag, min, marks, 0.0);
  tbg_sort(tree->bag, 0, mode);
  tbg_reduce(tree->bag, 0);
  return build(tree) ? 0 : -1;
}

TaTreeNode *tan_child(const TaTreeNode *node, int index)
{ return tan_children(node)[index]; }

size_t taa_tabsize(int n)
{
  // n = 20 asks for 20 + 10 = 30 slots and gets 31.
  size_t k = (n > 1431655763) ? (size_t)n : (size_t)n + (size_t)(n / 2);
  size_t i = siz_bisect(k, primes, NPRIMES);
  return primes[(i < NPRIMES) ? i : NPRIMES - 1];
}

void taa_collate(Transaction **taa, int n, int end)
{
  if (n < 2) return;
  const unsigned lim = (unsigned)end;
  Transaction *q = taa[0];
  for (int i = 1; i < n; i++) {
    Transaction *r = taa[i];
    const int *x = q->items, *y = r->items;
    bool merge;
    // A packed element is negative, so the unsigned comparison below would stop at it; it is
    // compared whole here, and a packed start never matches an unpacked one.
    if (x[0] < 0 && x[0] != TA_END) {           /* q starts packed */
      merge = (y[0] == x[0]); x++; y++; }
    else merge = !(y[0] < 0 && y[0] != TA_END);
    for ( ; merge && (unsigned)*x < lim; x++, y++)
      merge = (*x == *y);
    // The negated weight is both the mark and the amount to give back: 2 and 3 become 5 and -3.
    // This needs positive weights.
    if (merge && *x == end) { q->wgt += r->wgt; r->wgt = -r->wgt; }
    else q = r;
  }
}

void taa_uncoll(Transaction **taa, int n)
{
  Transaction *q = nullptr;
  for (int i = 0; i < n; i++) {
    Transaction *t = taa[i];
    // q is the latest transaction not folded, so the order of taa must not have changed since
    // taa_collate.
    if (t->wgt < 0 && q) { t->wgt = -t->wgt; q->wgt -= t->wgt; }
    else q = t;
  }
}

int taa_reduce(Transaction **taa, int n, int end, const int *map,
               Transaction **htab, void *buf)
{
  size_t size = taa_tabsize(n);
  int *p = (int*)buf;                 /* next free place in the buffer */
  for (int k = 0; k < n; k++) {
    const Transaction *t = taa[k];
    auto *r = (Transaction*)p;
    const int *s = t->items;
    int d = 0;
    // Low bits 1011 under mask 0110 leave 0010; TA_END restores the sign, so the element sorts
    // before the plain items.
    if (*s < 0 && *s != TA_END) {     /* packed element: mask by map[0] */
      int m = *s++ & map[0] & INT_MAX;
      if (m) r->items[d++] = m | TA_END;
    }
    for ( ; (unsigned)*s < (unsigned)end; s++)
      if (map[*s] >= 0) r->items[d++] = map[*s];
    if (d == 0) continue;             /* nothing left: dropped */
    for (int i = 1; i < d; i++) {     /* insertion sort: lists are short */
      int x = r->items[i], j = i;
      for ( ; (j > 0) && (r->items[j-1] > x); j--) r->items[j] = r->items[j-1];
      r->items[j] = x;
    }
    uint64_t h = (uint64_t)(int64_t)r->items[0];
    for (int i = 1; i < d; i++) h = h * 16777619u + (uint64_t)(int64_t)r->items[i];
    r->items[d] = (int)(uint32_t)h;   /* the hash, until the end */
    r->wgt = t->wgt; r->size = d; r->mark = 0;
    // The step lies in 1 .. size - 2 and size is prime, so probing can reach every slot. Items 2,
    // 5 give h = 33555243: with 19 slots, start 8, step 15, then slot 4.
    size_t i = (size_t)(h % size), step = (size_t)(h % (size - 2)) + 1;
    while (Transaction *x = htab[i]) {
      if (x->size == d && x->items[d] == r->items[d]
      &&  memcmp(x->items, r->items, (size_t)d * sizeof(int)) == 0) break;
      i = (i + step) % size;
    }
    // p stays put, so the next projection overwrites this duplicate.
    if (htab[i]) { htab[i]->wgt += r->wgt; continue; }
    htab[i] = r;
    p = r->items + d + 1;
  }
  int c = 0;
  // Emptying the slots leaves the table zeroed for another call. The result comes in slot order,
  // not sorted.
  for (size_t i = 0; i < size; i++) {
    Transaction *x = htab[i];
    if (!x) continue;
    htab[i] = nullptr;
    x->items[x->size] = TA_END;
    taa[c++] = x;
  }
  return c;
}

}  // extern "C"

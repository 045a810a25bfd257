/* pfxtree.cpp: the prefix tree of IsTa: adding sets, intersecting a
   transaction with every stored set, projection, lookups and reporting. */
#include <cstddef>
#include <cstring>

#include "mining/pfxtree.h"
#include "mining/settree.h"
#include "util/alloc.h"
#include "util/sigint.h"

using tarvo::settree::before;
using tarvo::settree::free_list;
using tarvo::settree::list_super;
using tarvo::settree::prune_list;

namespace {

constexpr size_t BLOCK = 65535;         /* nodes per memory block */

using Frame = tarvo::settree::Frame<PxtNode>;

/* the stacks of the walks: report frames, search frames, links */
Frame   *walk_frames(const PrefixTree *t) { return (Frame*)t->stack; }
Frame   *search_frames(const PrefixTree *t) { return (Frame*)t->stack + t->cnt + 2; }
PxtNode ***links(const PrefixTree *t)
{ return (PxtNode***)((Frame*)t->stack + 2 * ((size_t)t->cnt + 2)); }
size_t stack_size(int cnt)
{ return ((size_t)cnt + 2) * (2 * sizeof(Frame) + sizeof(PxtNode**)); }

/* The intersection of the transaction with the sets below a list (the
   path above it is S): the sets go to the list at place. */
int isect(PrefixTree *t, PxtNode *list, PxtNode **place)
{
  if (sig_aborted()) return -1;
  int dir = t->dir, last = t->last, wgt = t->wgt, step = t->step;
  for (PxtNode *n = list; n; n = n->sibling) {
    int a = n->item;
    PxtNode **next = place;             /* place of the intersections below */
    if (n->step == step)                /* made or updated in this step: */
      next = &n->children;              /* no source, its set is in T */
    else if (int mk = t->marks[a]) {    /* a is in the transaction */
      if (n->supp < mk) {               /* cannot become frequent */
        if (before(a, last, dir)) continue;
        break;
      }
      PxtNode **link = place;
      while (*link && before((*link)->item, a, dir)) link = &(*link)->sibling;
      PxtNode *d = *link;
      if (!d || (d->item != a)) {       /* a new set */
        d = (PxtNode*)ms_alloc(t->mem);
        if (!d) return -1;
        d->item = a; d->supp = n->supp + wgt; d->step = step;
        d->children = nullptr; d->sibling = *link; *link = d;
      }
      else if (d->step == step) {       /* reached before in this step */
        int v = d->supp - wgt;
        d->supp = ((n->supp > v) ? n->supp : v) + wgt;
      }
      else {
        d->supp = ((n->supp > d->supp) ? n->supp : d->supp) + wgt;
        d->step = step;
      }
      next = &d->children;
    }
    if (!before(a, last, dir)) break;   /* nothing of T can follow */
    if (isect(t, n->children, next) < 0) return -1;
  }
  return 0;
}

/* merges two sorted lists; equal items become one node with the larger
   support and the merged children */
PxtNode *merge(PrefixTree *t, PxtNode *a, PxtNode *b)
{
  PxtNode *out = nullptr, **end = &out;
  while (a && b) {
    if (a->item == b->item) {
      PxtNode *x = b; b = b->sibling;
      if (x->supp > a->supp) a->supp = x->supp;
      a->children = merge(t, a->children, x->children);
      ms_free(t->mem, x);
      continue;
    }
    PxtNode **src = before(a->item, b->item, t->dir) ? &a : &b;
    *end = *src; *src = (*src)->sibling; end = &(*end)->sibling;
  }
  *end = a ? a : b;
  return out;
}

/* the list without the nodes below their item's mark (bottom-up): the
   children of a removed node take its place */
PxtNode *project(PrefixTree *t, PxtNode *list)
{
  PxtNode *kept = nullptr, **end = &kept, *lifted = nullptr;
  while (list) {
    PxtNode *n = list; list = n->sibling; n->sibling = nullptr;
    n->children = project(t, n->children);
    if (n->supp < t->marks[n->item]) {
      lifted = merge(t, lifted, n->children);
      ms_free(t->mem, n);
    }
    else { *end = n; end = &n->sibling; }
  }
  return merge(t, kept, lifted);
}

struct TreeSuper {
  const PrefixTree *t;
  bool operator()(const int *items, int n, int bound) const {
    if (n <= 0) return t->root.supp >= bound;
    return list_super(t->root.children, items, n, bound, t->dir, search_frames(t));
  }
};

}  // namespace

extern "C" {

PrefixTree *pxt_create(int cnt, int dir, MemorySystem *mem)
{
  if (cnt < 0) cnt = 0;
  PrefixTree *t = (PrefixTree*)tv_calloc(1, sizeof(PrefixTree));
  if (!t) return nullptr;
  t->marks = (int*)tv_calloc(2 * (size_t)cnt + 1, sizeof(int));
  t->stack = tv_malloc(stack_size(cnt));
  t->own   = (mem == nullptr);
  t->mem   = mem ? mem : ms_create(sizeof(PxtNode), BLOCK);
  if (!t->marks || !t->stack || !t->mem) {
    if (t->own && t->mem) ms_delete(t->mem);
    tv_free(t->stack); tv_free(t->marks); tv_free(t);
    return nullptr;
  }
  t->iset = t->marks + cnt;
  t->cnt  = cnt;
  t->dir  = (dir < 0) ? -1 : +1;
  t->root.item = -1;
  return t;
}

void pxt_delete(PrefixTree *t, int flag)
{
  if (!t) return;
  if (flag || t->own) ms_delete(t->mem);   /* its own one goes in any case */
  else      free_list(t->mem, t->root.children);
  tv_free(t->stack);
  tv_free(t->marks);
  tv_free(t);
}

int pxt_add(PrefixTree *t, const int *items, int n, int supp)
{
  if (supp > t->root.supp) t->root.supp = supp;
  PxtNode **link = &t->root.children;
  for (int k = 0; k < n; k++) {
    while (*link && before((*link)->item, items[k], t->dir)) link = &(*link)->sibling;
    PxtNode *d = *link;
    if (!d || (d->item != items[k])) {
      d = (PxtNode*)ms_alloc(t->mem);
      if (!d) return -1;
      d->item = items[k]; d->supp = supp; d->step = 0;
      d->children = nullptr; d->sibling = *link; *link = d;
    }
    else if (d->supp < supp) d->supp = supp;
    link = &d->children;
  }
  return 0;
}

int pxt_isect(PrefixTree *t, const int *items, int n, int wgt, int supp,
              const int *frqs)
{
  return tarvo::settree::intersect(t, items, n, wgt, supp, frqs, pxt_add,
    [](PrefixTree *x) { return isect(x, x->root.children, &x->root.children); });
}

int pxt_get(PrefixTree *t, const int *items, int n)
{
  if (n <= 0) return t->root.supp;
  const PxtNode *d = &t->root;
  for (int k = 0; k < n; k++) {
    const PxtNode *c = d->children;
    while (c && before(c->item, items[k], t->dir)) c = c->sibling;
    if (!c || (c->item != items[k])) return -1;
    d = c;
  }
  return d->supp;
}

int pxt_super(PrefixTree *t, const int *items, int n, int bound)
{ return TreeSuper{t}(items, n, bound) ? 1 : 0; }

int pxt_prunex(PrefixTree *t, int supp, const int *frqs)
{
  for (int j = 0; j < t->cnt; j++) t->marks[j] = supp - frqs[j];
  t->root.children = project(t, t->root.children);
  memset(t->marks, 0, (size_t)t->cnt * sizeof(int));
  return 0;
}

void pxt_prune(PrefixTree *t, int bound)
{ prune_list(t->mem, &t->root.children, bound, links(t)); }

int pxt_report(PrefixTree *t, int mode, int bound, ItemSetReporter *rep)
{
  t->supp = bound; t->rep = rep;
  struct Top {
    PrefixTree *t;
    PxtNode *first() const { return t->root.children; }
    PxtNode *next(PxtNode *n) const { return n->sibling; }
  };
  int r = tarvo::settree::report(rep, mode, bound, t->iset, walk_frames(t), Top{t},
                                 TreeSuper{t});
  if ((r < 0) || (mode != 0) || (t->root.supp < bound)) return r;
  for (const PxtNode *c = t->root.children; c; c = c->sibling)
    if (c->supp >= t->root.supp) return 0;   /* an item in every transaction */
  return isr_report(rep);               /* the empty set is closed */
}

}  // extern "C"

/* repotree.cpp: the repository tree of Carpenter: adding sets, lookups,
   the superset search, pruning and reporting. */
#include <cstddef>

#include "mining/repotree.h"
#include "mining/settree.h"
#include "util/alloc.h"

using tarvo::settree::before;
using tarvo::settree::free_list;
using tarvo::settree::list_super;
using tarvo::settree::prune_list;

namespace {

using Frame = tarvo::settree::Frame<RptNode>;

/* the stacks of the walks: report frames, search frames, links */
Frame   *walk_frames(const RepositoryTree *t) { return (Frame*)t->stack; }
// The search gets frames of its own behind the cnt + 2 of the report walk, because a report can
// run a superset search while its own frames are still in use.
Frame   *search_frames(const RepositoryTree *t) { return (Frame*)t->stack + t->cnt + 2; }
RptNode ***links(const RepositoryTree *t)
{ return (RptNode***)((Frame*)t->stack + 2 * ((size_t)t->cnt + 2)); }
// One block holds both frame stacks and the links: with cnt = 3, the walk has frames 0 to 4, the
// search frames 5 to 9, and the links start where frame 10 would be.
size_t stack_size(int cnt)
{ return ((size_t)cnt + 2) * (2 * sizeof(Frame) + sizeof(RptNode**)); }

constexpr size_t BLOCK = 65535;         /* nodes per memory block */

/* the heads in path order: first, one-past-last and step */
int first_head(const RepositoryTree *t) { return (t->dir < 0) ? t->cnt - 1 : 0; }
int end_head  (const RepositoryTree *t) { return (t->dir < 0) ? -1 : t->cnt; }

/* the superset search of the whole tree */
bool whole_super(const RepositoryTree *t, const int *items, int n, int bound)
{
  // Every stored set contains the empty set, so the largest support alone decides.
  if (n <= 0) return t->max >= bound;
  const RptNode *h = t->heads + items[0];
  // A head's support is the maximum over the sets starting with its item, so a head below the
  // bound rules out its whole subtree.
  if (h->supp >= bound) {
    if (n == 1) return true;
    if (list_super(h->children, items + 1, n - 1, bound, t->dir, search_frames(t)))
      return true;
  }
  // A superset may also start with an item that precedes items[0] in path order; under such a head
  // the whole set is still to be matched. With cnt = 6, descending paths and the set {3,1}, these
  // are heads 5 and 4. Heads behind items[0] cannot lead to it, since paths never go back in the
  // order.
  int step = (t->dir < 0) ? -1 : +1;
  for (int i = first_head(t); i != items[0]; i += step) {
    h = t->heads + i;
    if ((h->supp >= bound)
    &&  list_super(h->children, items, n, bound, t->dir, search_frames(t)))
      return true;
  }
  return false;
}

struct TreeSuper {
  const RepositoryTree *t;
  bool operator()(const int *items, int n, int bound) const
  { return whole_super(t, items, n, bound); }
};

}  // namespace

extern "C" {

RepositoryTree *rpt_create(MemorySystem *mem, int cnt, int dir)
{
  if (cnt < 0) cnt = 0;
  // The heads lie in the same block as the tree, one per item and indexed by item code; only
  // deeper nodes come from the memory system.
  size_t size = sizeof(RepositoryTree) + (size_t)cnt * sizeof(RptNode);
  RepositoryTree *t = (RepositoryTree*)tv_calloc(1, size);
  if (!t) return nullptr;
  t->iset  = (int*)tv_malloc(((size_t)cnt + 1) * sizeof(int));
  t->stack = tv_malloc(stack_size(cnt));
  t->own   = (mem == nullptr);
  t->mem   = mem ? mem : ms_create(sizeof(RptNode), BLOCK);
  if (!t->iset || !t->stack || !t->mem) {
    if (t->own && t->mem) ms_delete(t->mem);
    tv_free(t->stack); tv_free(t->iset); tv_free(t);
    return nullptr;
  }
  t->cnt = cnt;
  t->dir = (dir < 0) ? -1 : +1;
  for (int i = 0; i < cnt; i++) t->heads[i].item = i;   /* rest zero */
  return t;
}

void rpt_delete(RepositoryTree *t, int flag)
{
  if (!t) return;
  if (flag || t->own) ms_delete(t->mem);   /* its own one goes in any case */
  else for (int i = 0; i < t->cnt; i++) free_list(t->mem, t->heads[i].children);
  tv_free(t->stack);
  tv_free(t->iset);
  tv_free(t);
}

// Items must be in path order without duplicates, with codes below cnt, as items[0] indexes the
// heads directly. Returns 1 if a support rose or a node was created, 0 if nothing changed, -1 if
// memory ran out; supports raised before a failure stay raised.
int rpt_add(RepositoryTree *t, const int *items, int n, int supp)
{
  int r = 0;
  if (supp > t->max) { t->max = supp; r = 1; }
  if (n <= 0) return r;
  RptNode *node = t->heads + items[0];
  if (node->supp < supp) { node->supp = supp; r = 1; }
  for (int k = 1; k < n; k++) {
    int item = items[k];
    // Holding the address of the link lets a new node go in at the front, middle or end of the
    // sibling list in the same way.
    RptNode **link = &node->children;
    while (*link && before((*link)->item, item, t->dir)) link = &(*link)->sibling;
    if (*link && ((*link)->item == item)) {
      node = *link;
      if (node->supp < supp) { node->supp = supp; r = 1; }
      continue;
    }
    /* the path leaves the tree: the rest becomes a chain */
    RptNode *c = (RptNode*)ms_alloc(t->mem);
    if (!c) return -1;
    c->item = item; c->supp = supp; c->children = nullptr;
    c->sibling = *link; *link = c;
    node = c;
    // The new node has no children, so the remaining items are appended without a search.
    for (k++; k < n; k++) {
      c = (RptNode*)ms_alloc(t->mem);
      if (!c) return -1;                /* the chain so far stays valid */
      c->item = items[k]; c->supp = supp;
      c->sibling = c->children = nullptr;
      node->children = c; node = c;
    }
    return 1;
  }
  return r;
}

// Returns the largest support of a set stored through this path, or -1 if the path is not in the
// tree.
int rpt_get(RepositoryTree *t, const int *items, int n)
{
  if (n <= 0) return t->max;
  const RptNode *node = t->heads + items[0];
  for (int k = 1; k < n; k++) {
    const RptNode *c = node->children;
    while (c && before(c->item, items[k], t->dir)) c = c->sibling;
    if (!c || (c->item != items[k])) return -1;
    node = c;
  }
  return node->supp;
}

int rpt_super(RepositoryTree *t, const int *items, int n, int bound)
{ return whole_super(t, items, n, bound) ? 1 : 0; }

// The heads themselves stay, with their supports; only the lists below them are pruned.
void rpt_prune(RepositoryTree *t, int bound)
{
  for (int i = 0; i < t->cnt; i++)
    prune_list(t->mem, &t->heads[i].children, bound, links(t));
}

int rpt_report(RepositoryTree *t, int mode, int bound, ItemSetReporter *rep)
{
  t->supp = bound; t->rep = rep; t->mode = mode;
  struct Heads {                        /* the heads in path order */
    RepositoryTree *t;
    RptNode *first() const { return t->cnt ? t->heads + first_head(t) : nullptr; }
    RptNode *next(RptNode *h) const {
      int i = (int)(h - t->heads) + ((t->dir < 0) ? -1 : +1);
      return (i == end_head(t)) ? nullptr : t->heads + i;
    }
  };
  int r = tarvo::settree::report(rep, mode, bound, t->iset, walk_frames(t), Heads{t},
                                 TreeSuper{t});
  // The generic walk starts at the heads, so the empty set is handled here, for closed sets only.
  // It is closed if no head reaches its support: with max = 5, a head with 5 suppresses it, while
  // heads of at most 4 let it be reported.
  if ((r < 0) || (mode != 0) || (t->max < bound)) return r;
  for (int i = 0; i < t->cnt; i++)      /* an item in every transaction */
    if (t->heads[i].supp >= t->max) return 0;
  return isr_report(rep);               /* the empty set is closed */
}

}  // extern "C"

/* pattree.cpp: the pattern tree: adding sets with run splits and in-place
   growth, intersection, projection on runs, lookups and reporting. */
#include <cstddef>
#include <cstring>

#include "mining/pattree.h"
#include "mining/settree.h"
#include "util/alloc.h"
#include "util/sigint.h"

using tarvo::settree::before;

namespace {

using Frame = tarvo::settree::Frame<PatNode>;

/* the stacks of the walks: report frames, search frames, links */
Frame   *walk_frames(const PatternTree *t) { return (Frame*)t->stack; }
Frame   *search_frames(const PatternTree *t) { return (Frame*)t->stack + t->cnt + 2; }
PatNode ***links(const PatternTree *t)
{ return (PatNode***)((Frame*)t->stack + 2 * ((size_t)t->cnt + 2)); }
size_t stack_size(int cnt)
{ return ((size_t)cnt + 2) * (2 * sizeof(Frame) + sizeof(PatNode**)); }

size_t node_size(int n) { return offsetof(PatNode, items) + (size_t)(n > 0 ? n : 1) * sizeof(int); }

void counted(PatternTree *t, int64_t d)
{
  t->nodes += d;
  if (t->nodes > t->max) t->max = t->nodes;
}

PatNode *new_node(PatternTree *t, const int *items, int n, int supp, int step)
{
  PatNode *d = (PatNode*)tv_malloc(node_size(n));
  if (!d) return nullptr;
  d->step = step; d->supp = supp; d->sibling = d->children = nullptr;
  d->cnt = n;
  memcpy(d->items, items, (size_t)n * sizeof(int));
  counted(t, +1);
  return d;
}

void free_list(PatternTree *t, PatNode *n)
{ tarvo::settree::release_list(n, [t](PatNode *x) { tv_free(x); t->nodes--; }); }

/* splits a run after m items: the rest goes to a new child with the old
   support, step and children; 0, or -1 (nothing changed) */
int split(PatternTree *t, PatNode *d, int m)
{
  PatNode *c = new_node(t, d->items + m, d->cnt - m, d->supp, d->step);
  if (!c) return -1;
  c->children = d->children;
  d->children = c;
  d->cnt = m;
  return 0;
}

/* the link to the node of the list whose run starts with the item, or to
   the place where such a node would stand */
PatNode **find(PatNode **link, int item, int dir)
{
  while (*link && before((*link)->items[0], item, dir)) link = &(*link)->sibling;
  return link;
}

/* The intersected run I (m items) from a source with support src goes to
   the list at place: every node on its path is created or updated as in
   the prefix tree.  The node that ends the path, or null (memory). */
PatNode *place_run(PatternTree *t, PatNode **place, const int *I, int m, int src)
{
  int wgt = t->wgt, step = t->step;
  PatNode **link = place, *d = nullptr;
  for (int k = 0; k < m; ) {
    link = find(link, I[k], t->dir);
    d = *link;
    if (!d || (d->items[0] != I[k])) {  /* the rest is a new set */
      PatNode *c = new_node(t, I + k, m - k, src + wgt, step);
      if (!c) return nullptr;
      c->sibling = *link; *link = c;
      return c;
    }
    int j = 1;
    while ((j < d->cnt) && (k + j < m) && (d->items[j] == I[k + j])) j++;
    if ((j < d->cnt) && (split(t, d, j) < 0)) return nullptr;
    int v = (d->step == step) ? d->supp - wgt : d->supp;
    d->supp = ((src > v) ? src : v) + wgt;
    d->step = step;
    k += j;
    link = &d->children;
  }
  return d;
}

int isect(PatternTree *t, PatNode *list, PatNode **place)
{
  if (sig_aborted()) return -1;
  int dir = t->dir, last = t->last;
  for (PatNode *n = list; n; n = n->sibling) {
    PatNode *kids = n->children;        /* a split moves them down */
    int first = n->items[0], end = n->items[n->cnt - 1];
    PatNode **next = place;
    if (n->step == t->step)             /* made or updated in this step */
      next = &n->children;
    else {
      int m = 0;
      for (int x = 0; x < n->cnt; x++)
        if (t->marks[n->items[x]]) t->buf[m++] = n->items[x];
      if (m > 0) {
        if (n->supp < t->marks[t->buf[0]]) {   /* cannot become frequent */
          if (before(first, last, dir)) continue;
          break;
        }
        PatNode *d = place_run(t, place, t->buf, m, n->supp);
        if (!d) return -1;
        next = &d->children;
      }
    }
    if (!before(end, last, dir)) {      /* nothing of T below */
      if (before(first, last, dir)) continue;
      break;
    }
    if (isect(t, kids, next) < 0) return -1;
  }
  return 0;
}

/* merges two sorted lists; runs that start with the same item are split
   at their first difference and combined (larger support, merged
   children).  A failed split leaves both nodes in the list (*err = -1). */
PatNode *merge(PatternTree *t, PatNode *a, PatNode *b, int *err)
{
  PatNode *out = nullptr, **end = &out;
  while (a && b) {
    if (a->items[0] == b->items[0]) {
      int m = 1;
      while ((m < a->cnt) && (m < b->cnt) && (a->items[m] == b->items[m])) m++;
      if (((m < a->cnt) && (split(t, a, m) < 0))
      ||  ((m < b->cnt) && (split(t, b, m) < 0))) {
        *err = -1;
        *end = a; a = a->sibling; end = &(*end)->sibling;
        continue;
      }
      PatNode *x = b; b = b->sibling;
      if (x->supp > a->supp) a->supp = x->supp;
      a->children = merge(t, a->children, x->children, err);
      tv_free(x); t->nodes--;
      continue;
    }
    PatNode **src = before(a->items[0], b->items[0], t->dir) ? &a : &b;
    *end = *src; *src = (*src)->sibling; end = &(*end)->sibling;
  }
  *end = a ? a : b;
  return out;
}

/* sorts a list by the first items of the runs (merge sort, combining) */
PatNode *sort(PatternTree *t, PatNode *list, int *err)
{
  if (!list || !list->sibling) return list;
  PatNode *slow = list, *fast = list->sibling;
  while (fast && fast->sibling) { slow = slow->sibling; fast = fast->sibling->sibling; }
  PatNode *b = slow->sibling; slow->sibling = nullptr;
  PatNode *a = sort(t, list, err);
  b = sort(t, b, err);
  return merge(t, a, b, err);
}

/* drops the items below their mark from the runs, bottom-up; emptied
   nodes give their children to the list */
PatNode *project(PatternTree *t, PatNode *list, int *err)
{
  PatNode *kept = nullptr, *lifted = nullptr;
  while (list) {
    PatNode *n = list; list = n->sibling; n->sibling = nullptr;
    n->children = project(t, n->children, err);
    int m = 0;
    for (int x = 0; x < n->cnt; x++)
      if (n->supp >= t->marks[n->items[x]]) n->items[m++] = n->items[x];
    n->cnt = m;
    if (m == 0) {
      lifted = merge(t, lifted, n->children, err);
      tv_free(n); t->nodes--;
    }
    else { n->sibling = kept; kept = n; }
  }
  return merge(t, sort(t, kept, err), lifted, err);
}

void prune_list(PatternTree *t, PatNode **link, int bound)
{
  tarvo::settree::prune_nodes(link, bound, links(t),
                              [t](PatNode *x) { tv_free(x); t->nodes--; });
}

/* whether a path holds all n items (path order, n >= 1) with support >=
   the bound where the last of them is consumed; explicit stack */
bool list_super(const PatternTree *t, const int *items, int n, int bound)
{
  Frame *st = search_frames(t);
  int sp = 0, dir = t->dir;
  st[0].next = t->root.children; st[0].k = 0;
  while (sp >= 0) {
    Frame &f = st[sp];
    PatNode *c = f.next;
    if (!c || before(items[f.k], c->items[0], dir)) { sp--; continue; }
    f.next = c->sibling;
    if (c->supp < bound) continue;
    int k = f.k;
    bool passed = false;                /* the run went past a needed item */
    for (int x = 0; (x < c->cnt) && (k < n); x++) {
      if (c->items[x] == items[k]) k++;
      else if (before(items[k], c->items[x], dir)) { passed = true; break; }
    }
    if (k == n) return true;
    if (passed) continue;
    sp++;
    st[sp].next = c->children; st[sp].k = k;
  }
  return false;
}

/* The reporting walk on runs (modes as in settree.h), with an explicit
   stack: entering a node adds the items of its run.  A node whose run
   would take the set beyond the maximum size is not entered in modes 0
   and -1 (no prefix of a run is closed or maximal, as the rest of the run
   has the same support), but still counts as a child of its parent. */
int walk(PatternTree *t, int mode, int bound, ItemSetReporter *rep)
{
  Frame *st = walk_frames(t);
  int *iset = t->buf, zmax = isr_zmax(rep), cnt = 0, sp = 0;
  st[0].node = nullptr; st[0].next = t->root.children; st[0].descend = true;
  for (;;) {
    Frame &f = st[sp];
    PatNode *c = f.next;
    while (c && ((c->supp < bound) || ((mode != 1) && (c->cnt > zmax - cnt)))) c = c->sibling;
    if (c && f.descend) {
      f.next = c->sibling;
      if (sig_aborted()) { isr_remove(rep, cnt); return -1; }
      for (int x = 0; x < c->cnt; x++) {
        if (isr_addnc(rep, c->items[x], c->supp) < 0) { isr_remove(rep, cnt); return -1; }
        iset[cnt++] = c->items[x];
      }
      Frame &g = st[++sp];
      g.node = c; g.next = c->children;
      g.same = g.freq = false;
      for (const PatNode *d = c->children; d; d = d->sibling) {
        if (d->supp >= c->supp) g.same = true;
        if (d->supp >= bound)   g.freq = true;
      }
      g.descend = g.freq;
      continue;
    }
    if (sp == 0) return 0;
    bool ok = (mode == 0) ? !f.same : !f.freq;
    if (ok && (mode < 0)) {             /* the node itself must not count */
      int s = f.node->supp;
      f.node->supp = -s;
      ok = !list_super(t, iset, cnt, bound);
      f.node->supp = s;
    }
    int r = ok ? isr_report(rep) : 0;
    isr_remove(rep, f.node->cnt);
    cnt -= f.node->cnt; sp--;
    if (r < 0) { isr_remove(rep, cnt); return r; }
  }
}

}  // namespace

extern "C" {

PatternTree *pat_create(int cnt, int dir)
{
  if (cnt < 0) cnt = 0;
  PatternTree *t = (PatternTree*)tv_calloc(1, sizeof(PatternTree));
  if (!t) return nullptr;
  t->marks = (int*)tv_calloc(2 * (size_t)cnt + 1, sizeof(int));
  t->stack = tv_malloc(stack_size(cnt));
  if (!t->marks || !t->stack) { tv_free(t->marks); tv_free(t->stack); tv_free(t); return nullptr; }
  t->buf = t->marks + cnt;
  t->cnt = cnt;
  t->dir = (dir < 0) ? -1 : +1;
  return t;                             /* root: empty run, support 0 */
}

void pat_delete(PatternTree *t)
{
  if (!t) return;
  free_list(t, t->root.children);
  tv_free(t->stack);
  tv_free(t->marks);
  tv_free(t);
}

int pat_add(PatternTree *t, const int *items, int n, int supp)
{
  if (supp > t->root.supp) t->root.supp = supp;
  PatNode **link = &t->root.children;
  for (int k = 0; k < n; ) {
    link = find(link, items[k], t->dir);
    PatNode *d = *link;
    if (!d || (d->items[0] != items[k])) {
      PatNode *c = new_node(t, items + k, n - k, supp, 0);
      if (!c) return -1;
      c->sibling = *link; *link = c;
      return 0;
    }
    int m = 1;
    while ((m < d->cnt) && (k + m < n) && (d->items[m] == items[k + m])) m++;
    if (m == d->cnt) {                  /* the whole run matches */
      if ((k + m < n) && !d->children && (supp >= d->supp)) {
        PatNode *g = (PatNode*)tv_realloc(d, node_size(d->cnt + n - k - m));
        if (!g) return -1;              /* grows in place: a leaf absorbs */
        memcpy(g->items + g->cnt, items + k + m, (size_t)(n - k - m) * sizeof(int));
        g->cnt += n - k - m;
        g->supp = supp;
        *link = g;
        return 0;
      }
      if (d->supp < supp) d->supp = supp;
      k += m;
      link = &d->children;
      continue;
    }
    if ((k + m == n) && (d->supp >= supp)) return 0;   /* inside, high enough */
    if (split(t, d, m) < 0) return -1;  /* then the shortened node matches */
  }
  return 0;
}

int pat_isect(PatternTree *t, const int *items, int n, int wgt, int supp,
              const int *frqs)
{
  return tarvo::settree::intersect(t, items, n, wgt, supp, frqs, pat_add,
    [](PatternTree *x) { return isect(x, x->root.children, &x->root.children); });
}

int pat_get(PatternTree *t, const int *items, int n)
{
  if (n <= 0) return t->root.supp;
  PatNode **link = &t->root.children;
  for (int k = 0; ; ) {
    PatNode *d = *find(link, items[k], t->dir);
    if (!d || (d->items[0] != items[k])) return -1;
    int m = 0;
    while ((m < d->cnt) && (k < n) && (d->items[m] == items[k])) { m++; k++; }
    if (k == n) return d->supp;
    if (m < d->cnt) return -1;          /* leaves the run in its middle */
    link = &d->children;
  }
}

int pat_super(PatternTree *t, const int *items, int n, int bound)
{
  if (n <= 0) return t->root.supp >= bound;
  return list_super(t, items, n, bound) ? 1 : 0;
}

int pat_prunex(PatternTree *t, int supp, const int *frqs)
{
  for (int j = 0; j < t->cnt; j++) t->marks[j] = supp - frqs[j];
  int err = 0;
  t->root.children = project(t, t->root.children, &err);
  memset(t->marks, 0, (size_t)t->cnt * sizeof(int));
  return err;
}

void pat_prune(PatternTree *t, int bound)
{ prune_list(t, &t->root.children, bound); }

int pat_report(PatternTree *t, int mode, int bound, ItemSetReporter *rep)
{
  t->supp = bound; t->rep = rep;
  int r = walk(t, mode, bound, rep);
  if (r < 0) return r;
  if ((mode != 0) || (t->root.supp < bound)) return 0;
  for (const PatNode *c = t->root.children; c; c = c->sibling)
    if (c->supp >= t->root.supp) return 0;
  return isr_report(rep);               /* the empty set is closed */
}

}  // extern "C"

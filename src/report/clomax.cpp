/* clomax.cpp: closed/maximal filter, a stack of conditional prefix trees of
   the reported sets.  Both item orders are served by one family of routines
   that compare items through the tree's direction. */
#include "report/clomax.h"

#include <string.h>

#include "util/alloc.h"

namespace {

constexpr size_t NODES_PER_BLOCK = 4095;

/* whether item a comes before item b in direction order */
inline bool before(int a, int b, int dir) { return (dir < 0) ? a > b : a < b; }

/* Merge two sibling lists of the same order; nodes with equal items are
   combined (larger support, merged children), the second one is freed. */
CmNode* merge(CmNode *a, CmNode *b, MemorySystem *mem, int dir)
{
  if (!a) return b;
  if (!b) return a;
  CmNode *out = nullptr, **end = &out;
  while (a && b) {
    if (before(a->item, b->item, dir)) {
      *end = a; end = &a->sibling; a = a->sibling; }
    else if (before(b->item, a->item, dir)) {
      *end = b; end = &b->sibling; b = b->sibling; }
    else {
      if (b->supp > a->supp) a->supp = b->supp;
      a->children = merge(a->children, b->children, mem, dir);
      CmNode *t = b; b = b->sibling; ms_free(mem, t);
      *end = a; end = &a->sibling; a = a->sibling;
    }
  }
  *end = a ? a : b;
  return out;
}

/* Remove every node before the item from a list; the subtrees of removed
   nodes are pruned the same way and merged into what remains, so the list
   then holds every recorded set with the items before the item deleted. */
CmNode* prune(CmNode *list, int item, MemorySystem *mem, int dir)
{
  CmNode *acc = nullptr;
  while (list && before(list->item, item, dir)) {
    acc = merge(acc, prune(list->children, item, mem, dir), mem, dir);
    CmNode *t = list; list = list->sibling; ms_free(mem, t);
  }
  return merge(acc, list, mem, dir);
}

/* Deep copy of a list into a memory system; with flags, nodes whose item
   is not marked are dropped and their (filtered) children merged in their
   place.  *err becomes -1 if a node cannot be allocated. */
CmNode* copy(const CmNode *src, MemorySystem *mem, int dir,
             const int *flags, int size, int *err)
{
  CmNode *out = nullptr, **end = &out;   /* kept nodes, in order */
  CmNode *lifted = nullptr;              /* children of dropped nodes */
  for (; src && !*err; src = src->sibling) {
    if (flags && (src->item < 0 || src->item >= size || !flags[src->item])) {
      CmNode *c = copy(src->children, mem, dir, flags, size, err);
      lifted = merge(lifted, c, mem, dir);
      continue;
    }
    CmNode *c = static_cast<CmNode*>(ms_alloc(mem));
    if (!c) { *err = -1; break; }
    c->item = src->item; c->supp = src->supp;
    c->sibling = nullptr;
    c->children = copy(src->children, mem, dir, flags, size, err);
    *end = c; end = &c->sibling;
  }
  return merge(out, lifted, mem, dir);
}

/* The projection shared by cmt_project and cmt_xproj (keep: the items to
   keep, or null for all). */
ClosedMaximalTree* project(ClosedMaximalTree *dst, ClosedMaximalTree *src,
                           int item, const int *keep, int n)
{
  bool created = !dst;
  if (created && !(dst = cmt_create(nullptr, src->dir, src->size - 1)))
    return nullptr;
  dst->root.children = nullptr;          /* a given tree starts empty */
  dst->plen = src->plen = 0;
  src->item = item; dst->item = -1;
  src->max  = dst->max = -1;
  dst->root.supp = 0;
  if (!src->root.children) return dst;
  cmt_prune(src, item);
  CmNode *first = src->root.children;
  if (!first || first->item != item) return dst;
  src->max = dst->root.supp = first->supp;
  int err = 0;
  if (keep) {                            /* mark the items to keep */
    for (int i = 0; i < n; i++)
      if (keep[i] >= 0 && keep[i] < dst->size) dst->flags[keep[i]] = 1;
    dst->root.children = copy(first->children, dst->mem, dst->dir,
                              dst->flags, dst->size, &err);
    for (int i = 0; i < n; i++)
      if (keep[i] >= 0 && keep[i] < dst->size) dst->flags[keep[i]] = 0;
  }
  else
    dst->root.children = copy(first->children, dst->mem, dst->dir,
                              nullptr, 0, &err);
  if (err) {
    if (created) cmt_delete(dst, 1);
    else         cmt_clear(dst);
    return nullptr;
  }
  /* take the item's node out of the source's top level, its children
     moving up into the top level */
  src->root.children = prune(src->root.children,
                             (src->dir < 0) ? item - 1 : item + 1,
                             src->mem, src->dir);
  src->plen = 0;
  return dst;
}

/* The level-c tree, projected from the level below if it is not ready. */
ClosedMaximalTree* level_tree(ClosedMaximalFilter *cm, int c)
{
  ClosedMaximalTree *t = cm->trees[c];
  if (t && t->item != -2) return t;
  ClosedMaximalTree *p = cm->trees[c-1];
  t = cmt_project(t, p, p->item);
  if (t) cm->trees[c] = t;
  return t;
}

}  // namespace

/* --- prefix trees --- */

ClosedMaximalTree* cmt_create(MemorySystem *mem, int dir, int size)
{
  if (size < 0) size = 0;
  ClosedMaximalTree *t = static_cast<ClosedMaximalTree*>(
    tv_calloc(1, sizeof(ClosedMaximalTree) + (size_t)size * sizeof(int)));
  if (!t) return nullptr;
  t->mem = mem ? mem : ms_create(sizeof(CmNode), NODES_PER_BLOCK);
  if (!t->mem) { tv_free(t); return nullptr; }
  t->size  = size;
  t->dir   = (dir < 0) ? -1 : +1;
  t->item  = t->max = -2;
  t->root  = CmNode{ -1, 0, nullptr, nullptr };
  t->flags = reinterpret_cast<int*>(t + 1);
  t->path  = nullptr;
  t->plen  = t->pcap = 0;
  return t;
}

void cmt_clear(ClosedMaximalTree *t)
{
  ms_clear(t->mem, 0);
  t->root.supp = 0;
  t->root.children = nullptr;
  t->plen = 0;
  t->item = t->max = -2;
}

void cmt_delete(ClosedMaximalTree *t, int mode)
{
  if (!t) return;
  if      (mode > 0)  ms_delete(t->mem);
  else if (mode == 0) ms_clear(t->mem, 1);
  tv_free(t->path);
  tv_free(t);
}

int cmt_add(ClosedMaximalTree *t, const int *items, int n, int supp)
{
  if (supp > t->max) t->max = supp;
  if (n > t->pcap) {                    /* room to remember the path: */
    int cap = (n > 2 * t->pcap) ? n : 2 * t->pcap;   /* nodes, then items */
    CmNode **p = static_cast<CmNode**>(tv_realloc(t->path,
                   (size_t)cap * (sizeof(CmNode*) + sizeof(int))));
    if (!p) return -1;
    memmove(p + cap, p + t->pcap, (size_t)t->plen * sizeof(int));
    t->path = p; t->pcap = cap;
  }
  CmNode *node = &t->root, **path = t->path;
  int *pitems = reinterpret_cast<int*>(path + t->pcap);
  if (supp > node->supp) node->supp = supp;
  int d = 0, same = t->plen;            /* the beginning shared with the */
  if (same > n) same = n;               /* last set: no search, and the */
  while (d < same && pitems[d] == items[d]) d++;   /* supports are raised */
  for (int x = d; --x >= 0 && path[x]->supp < supp; )   /* from its end */
    path[x]->supp = supp;               /* (a node's support bounds the */
  if (d > 0) node = path[d - 1];        /* supports below it) */
  for (; d < n; d++) {
    int i = items[d];
    /* start behind the node reached last in this list if that one comes
       before the item (only where the path still runs as the last one) */
    CmNode *h = (d < same) ? path[d] : nullptr;
    CmNode **p = (h && before(h->item, i, t->dir)) ? &h->sibling : &node->children;
    while (*p && before((*p)->item, i, t->dir)) p = &(*p)->sibling;
    if (*p && (*p)->item == i) {
      node = *p; path[d] = node; pitems[d] = i; same = 0;
      if (supp > node->supp) node->supp = supp;
      continue;
    }
    CmNode *c = static_cast<CmNode*>(ms_alloc_inline(t->mem));
    if (!c) { t->plen = d; return -1; }
    c->item = i; c->supp = supp;         /* a new node before *p, */
    c->sibling = *p; c->children = nullptr;
    *p = c; path[d] = c; pitems[d] = i;
    while (++d < n) {                    /* the rest as a chain below it */
      CmNode *e = static_cast<CmNode*>(ms_alloc_inline(t->mem));
      if (!e) { t->plen = d; return -1; }
      e->item = items[d]; e->supp = supp;
      e->sibling = e->children = nullptr;
      c->children = e; c = e; path[d] = e; pitems[d] = e->item;
    }
    break;
  }
  t->plen = n;
  return 0;
}

int cmt_get(const ClosedMaximalTree *t, const int *items, int n)
{
  const CmNode *node = &t->root;
  for (; n > 0; n--) {
    int i = *items++;
    const CmNode *c = node->children;
    while (c && before(c->item, i, t->dir)) c = c->sibling;
    if (!c || c->item != i) return -1;
    node = c;
  }
  return node->supp;
}

void cmt_prune(ClosedMaximalTree *t, int item)
{
  t->root.children = prune(t->root.children, item, t->mem, t->dir);
  t->plen = 0;
  t->item = item;
  const CmNode *first = t->root.children;
  t->max = (first && first->item == item) ? first->supp : -1;
}

ClosedMaximalTree* cmt_project(ClosedMaximalTree *dst, ClosedMaximalTree *src,
                               int item)
{ return project(dst, src, item, nullptr, 0); }

ClosedMaximalTree* cmt_xproj(ClosedMaximalTree *dst, ClosedMaximalTree *src,
                             int item, const int *keep, int n)
{ return project(dst, src, item, keep, (n > 0) ? n : 0); }

/* --- filter --- */

ClosedMaximalFilter* cm_create(int dir, int size)
{
  if (size < 0) size = 0;
  ClosedMaximalFilter *cm = static_cast<ClosedMaximalFilter*>(
    tv_calloc(1, sizeof(ClosedMaximalFilter)
               + (size_t)(size + 1) * sizeof(ClosedMaximalTree*)));
  if (!cm) return nullptr;
  cm->dir   = (dir < 0) ? -1 : +1;
  cm->size  = size;
  cm->cnt   = 0;
  cm->trees = reinterpret_cast<ClosedMaximalTree**>(cm + 1);
  ClosedMaximalTree *t = cmt_create(nullptr, cm->dir, size);
  if (!t) { tv_free(cm); return nullptr; }
  cmt_add(t, nullptr, 0, 0);             /* the empty set, support 0 */
  t->item = -1;
  cm->trees[0] = t;
  return cm;
}

void cm_clear(ClosedMaximalFilter *cm)
{
  cm_remove(cm, cm->cnt);
  ClosedMaximalTree *t = cm->trees[0];
  cmt_clear(t);
  cmt_add(t, nullptr, 0, 0);            /* the empty set, support 0 */
  t->item = -1;
}

void cm_delete(ClosedMaximalFilter *cm)
{
  if (!cm) return;
  for (int i = 0; i <= cm->size && cm->trees[i]; i++)
    cmt_delete(cm->trees[i], 1);
  tv_free(cm);
}

int cm_add(ClosedMaximalFilter *cm, int item, int supp)
{
  ClosedMaximalTree *t = level_tree(cm, cm->cnt);
  if (!t) return -1;
  cmt_prune(t, item);
  if (t->max >= supp) return 0;
  cm->cnt++;
  return 1;
}

int cm_addnc(ClosedMaximalFilter *cm, int item)
{
  ClosedMaximalTree *t = level_tree(cm, cm->cnt);
  if (!t) return -1;
  cmt_prune(t, item);
  cm->cnt++;
  return 1;
}

int cm_remove(ClosedMaximalFilter *cm, int n)
{
  int t = cm->cnt - n;
  if (t < 0) t = 0;
  for (int k = cm->cnt; k > t; k--)
    if (cm->trees[k]) cmt_clear(cm->trees[k]);
  return cm->cnt = t;
}

int cm_supp(ClosedMaximalFilter *cm)
{
  return (cm->cnt > 0) ? cm->trees[cm->cnt-1]->max : cm->trees[0]->root.supp;
}

int cm_update(ClosedMaximalFilter *cm, const int *set, int n, int supp)
{
  const int *s = set, *e = set + n;
  for (int k = 0; k < cm->cnt; k++) {
    ClosedMaximalTree *t = cm->trees[k];
    while (s < e && *s != t->item) s++;
    if (s >= e) break;                   /* the set lacks a current item */
    ++s;                                 /* record what follows the item */
    if (cmt_add(t, s, (int)(e - s), supp) < 0) return -1;
  }
  return 0;
}

int cm_tail(ClosedMaximalFilter *cm, const int *tail, int n)
{
  if (n <= 0) return 1;
  if (cm->cnt <= 0) return 0;
  ClosedMaximalTree *p = cm->trees[cm->cnt-1];
  ClosedMaximalTree *t = cmt_xproj(cm->trees[cm->cnt], p, p->item, tail, n);
  if (!t) return -1;
  cm->trees[cm->cnt] = t;
  int s = cmt_get(t, tail, n);
  return (s > 0) ? s : 0;
}

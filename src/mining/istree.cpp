/* istree.cpp: item set tree: creation, candidate levels, counting, pruning
   and navigation. */
#include "mining/istree.h"

#include <cstring>

#include "mining/istree_node.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"

namespace {

/*--------------------------------------------------------------------------
  Node allocation and the level lists
--------------------------------------------------------------------------*/
void delete_rec(IstNode *node)
{
  if (nslots(node) > 0) {
    IstNode **ch = children(node);
    for (int k = 0; k < nslots(node); k++)
      if (ch[k]) delete_rec(ch[k]);
  }
  tv_free(node);
}

void free_list(IstNode *node)
{
  while (node) { IstNode *s = node->succ; tv_free(node); node = s; }
}

/* a new leaf for the candidate items cands[0..k-1] (ascending): sparse if
   the candidates fill less than half of their range, else dense with the
   counters of the non-candidates pre-marked */
IstNode *new_leaf(const int *cands, int k, int item, IstNode *parent)
{
  int r = cands[k - 1] - cands[0] + 1;
  bool dense = !(2 * k < r);
  int size = dense ? r : k;
  IstNode *n = (IstNode*)tv_malloc(node_bytes(size, dense, 0));
  if (!n) return nullptr;
  n->succ = nullptr; n->parent = parent; n->item = item;
  n->size = size; n->chcnt = 0;
  if (dense) {
    n->offset = cands[0];
    for (int j = 0; j < r; j++) n->cnts[j] = MARK;
    for (int j = 0; j < k; j++) n->cnts[cands[j] - cands[0]] = 0;
  } else {
    n->offset = -1;
    std::memset(n->cnts, 0, (size_t)k * sizeof(int));
    std::memcpy(ids(n), cands, (size_t)k * sizeof(int));
  }
  return n;
}

/* whether the extension of (path, e) by o passes the subset checks: every
   subset that omits a path item is frequent, and one of the subsets one item
   smaller reaches the minimum body support */
bool candidate_ok(ItemSetTree *ist, IstNode *node, int e, int o, int ce, int co)
{
  bool body = ce >= ist->body || co >= ist->body;
  int *p = buf_end(ist);
  *--p = o; *--p = e;
  bool failed = omit_path(ist, node, p, [&](int *c, int) {
    int s = c ? *c : INT_MIN;
    if (s < ist->smin) return true;
    if (s >= ist->body) body = true;
    return false;
  });
  return !failed && body;
}

/* Creates the children of the node *link.  New nodes are appended at
   **tail.  If the node has to grow to hold its child slots, *link, the
   node's slot in its parent (or the root entry) and the current node of the
   navigation follow the moved block.  0, or -1 out of memory (the new
   children stay in the list at *tail for the caller to free). */
int create_children(ItemSetTree *ist, IstNode **link, IstNode ***tail)
{
  IstNode *node = *link;
  if ((ist->mode & IST_ROOTONLY) && node->parent) {
    node->chcnt = MARK; return 0;
  }
  int u = (ist->mode & IST_PERFECT) ? node_supp(ist, node) : INT_MAX;
  if (u == INT_MIN) u = 0;
  int hmark = node->item & MARK;
  bool rev = ist->mode & IST_REVERSE;
  IstNode **first = *tail;      /* where this node's children begin */
  int cnt = 0, lo = 0, hi = 0;
  for (int i = 0; i < node->size; i++) {
    if (sig_aborted()) return -1;       /* a large node: size^2 checks */
    int ci = node->cnts[i];
    if (ci < ist->smin || ci >= u) continue;
    int e = item_at(node, i), app = ib_getapp(ist->base, e);
    if (app == 0) continue;
    bool ehead = (app == 2) && !(ist->mode & IST_NOHEAD);
    if (ehead && hmark) continue;
    int mark = (ehead || hmark) ? MARK : 0;
    int k = 0;
    for (int j = rev ? 0 : i + 1, end = rev ? i : node->size; j < end; j++) {
      int cj = node->cnts[j];
      if (cj < ist->smin || cj >= u) continue;
      int o = item_at(node, j), a = ib_getapp(ist->base, o);
      if (a == 0 || (mark && a == 2)) continue;
      if (!(ist->mode & IST_ROOTONLY) && !candidate_ok(ist, node, e, o, ci, cj))
        continue;
      ist->map[k++] = o;
    }
    if (k == 0) continue;
    IstNode *c = new_leaf(ist->map, k, e | mark, node);
    if (!c) return -1;
    **tail = c; *tail = &c->succ;
    if (cnt++ == 0) lo = e;
    hi = e;
  }
  if (cnt == 0) { node->chcnt = MARK; return 0; }
  int slots = is_dense(node) ? hi - lo + 1 : cnt;
  IstNode **pslot = node->parent ? child_slot(node->parent, node_item(node))
                                 : &ist->lvls[0];
  bool curr = ist->curr == node;
  IstNode *n = (IstNode*)tv_realloc(node, node_bytes(node->size, is_dense(node), slots));
  if (!n) return -1;
  IstNode **ch = children(n);
  std::memset(ch, 0, (size_t)slots * sizeof(IstNode*));
  IstNode *c = *first;
  for (int k = 0; k < cnt; k++, c = c->succ) {
    c->parent = n;
    ch[is_dense(n) ? node_item(c) - lo : k] = c;
  }
  n->chcnt = slots;
  *link = n;
  if (pslot) *pslot = n;
  if (curr) ist->curr = n;
  return 0;
}

/* marks subtrees that need no further counting; whether the node needs it */
bool mark_counted(IstNode *node)
{
  if (node->chcnt == 0) return true;
  if (node->chcnt & MARK) return false;
  bool any = false;
  IstNode **ch = children(node);
  for (int k = 0; k < nslots(node); k++)
    if (ch[k] && mark_counted(ch[k])) any = true;
  if (!any) node->chcnt |= MARK;
  return any;
}

/*--------------------------------------------------------------------------
  Counting
--------------------------------------------------------------------------*/
/* adds the weight w to the counters of the items[0..n-1] (ascending) of a
   node on the newest level */
inline void count_leaf(IstNode *node, const int *items, int n, int w)
{
  const int *end = items + n;
  if (is_dense(node)) {         /* pre-marked counters stay negative */
    int lo = node->offset, hi = lo + node->size;
    while (items < end && *items < lo) items++;
    for (; items < end && *items < hi; items++) node->cnts[*items - lo] += w;
    return;
  }
  const int *v = ids(node), *ve = v + node->size;
  while (items < end && v < ve) {
    if      (*items < *v) items++;
    else if (*items > *v) v++;
    else node->cnts[v++ - ids(node)] += w, items++;
  }
}

void count_rec(IstNode *node, const int *items, int n, int w, int d);

/* counts the rest of a transaction into a child, unless it needs no counting */
inline void count_child(IstNode *c, const int *items, int n, int w, int d)
{
  if (c->chcnt == 0) count_leaf(c, items, n, w);
  else if (!(c->chcnt & MARK)) count_rec(c, items, n, w, d);
}

/* counts the transaction items[0..n-1] (ascending) with weight w into the
   node; d: levels still to descend, n >= d */
void count_rec(IstNode *node, const int *items, int n, int w, int d)
{
  if (node->chcnt == 0) { count_leaf(node, items, n, w); return; }
  if (node->chcnt & MARK) return;
  IstNode **ch = children(node);
  int cnt = nslots(node);
  if (is_dense(node)) {
    int base = node_item(ch[0]);
    for (; n >= d && *items < base; n--) items++;
    for (; n >= d; n--) {
      int k = *items++ - base;
      if (k >= cnt) break;
      if (ch[k]) count_child(ch[k], items, n - 1, w, d - 1);
    }
  } else {
    for (int k = 0; n >= d && k < cnt; ) {
      int c = node_item(ch[k]);
      if      (*items < c) { items++; n--; }
      else if (*items > c) k++;
      else { items++; n--; count_child(ch[k++], items, n, w, d - 1); }
    }
  }
}

/* number of leading item codes (up to the end marker or a packed element) */
int item_count(const int *items)
{
  int n = 0;
  while (items[n] >= 0) n++;
  return n;
}

/* counts the transactions of a transaction tree node (its suffixes below
   it) into an item set tree node with d levels still to descend */
void count_tree(IstNode *node, const TaTreeNode *tn, int d)
{
  if ((node->chcnt & MARK) || tan_max(tn) < d || sig_aborted()) return;
  int size = tan_size(tn);
  if (size < 0) { count_rec(node, tan_items(tn), -size, tan_wgt(tn), d); return; }
  if (sig_aborted()) return;      /* (the caller sees the flag) */
  const int *items = tan_items(tn);
  TaTreeNode **tc = tan_children(tn);
  if (node->chcnt == 0) {         /* leaf: count the child items directly */
    for (int k = 0; k < size; k++) {
      int i = find_index(node, items[k]);
      if (i >= 0) node->cnts[i] += tan_wgt(tc[k]);
      if (tan_max(tc[k]) >= d) count_tree(node, tc[k], d);
    }
    return;
  }
  for (int k = 0; k < size; k++) {
    if (tan_max(tc[k]) < d - 1) continue;
    if (tan_max(tc[k]) >= d) count_tree(node, tc[k], d);
    IstNode *c = child_of(node, items[k]);
    if (c) count_tree(c, tc[k], d - 1);
  }
}

/*--------------------------------------------------------------------------
  Pruning
--------------------------------------------------------------------------*/
/* removes the counters below the minimum support from a node of the newest
   level (dense: only at both ends); a frequent set marked by the evaluation
   stays, as its rules are still reported */
inline bool infrequent(int c, int smin) { return (c & MASK) < smin; }

void prune_counters(IstNode *n, int smin)
{
  if (is_dense(n)) {
    int a = 0, b = n->size;
    while (a < b && infrequent(n->cnts[a], smin)) a++;
    while (b > a && infrequent(n->cnts[b - 1], smin)) b--;
    if (a > 0) std::memmove(n->cnts, n->cnts + a, (size_t)(b - a) * sizeof(int));
    n->offset += a; n->size = b - a;
    return;
  }
  int *v = ids(n), k = 0;
  for (int i = 0; i < n->size; i++)
    if (!infrequent(n->cnts[i], smin)) { n->cnts[k] = n->cnts[i]; v[k++] = v[i]; }
  std::memmove(n->cnts + k, v, (size_t)k * sizeof(int));
  n->size = k;
}

/* removes the slots of children without counters */
void prune_slots(IstNode *n)
{
  int cnt = nslots(n);
  if (cnt <= 0) return;
  IstNode **ch = children(n);
  int k = 0;
  if (is_dense(n)) {
    int a = 0, b = cnt;
    while (a < b && (!ch[a] || ch[a]->size == 0)) a++;
    while (b > a && (!ch[b - 1] || ch[b - 1]->size == 0)) b--;
    for (int i = a; i < b; i++)
      ch[k++] = (ch[i] && ch[i]->size == 0) ? nullptr : ch[i];
  } else {
    for (int i = 0; i < cnt; i++)
      if (ch[i]->size > 0) ch[k++] = ch[i];
  }
  n->chcnt = k > 0 ? (n->chcnt & MARK) | k : MARK;
}

}  // namespace

/*----------------------------------------------------------------------------
  Creation and deletion
----------------------------------------------------------------------------*/
ItemSetTree* ist_create(ItemBase *base, int mode, int smin, int body, double conf)
{
  int n = ib_cnt(base);
  ItemSetTree *ist = (ItemSetTree*)tv_calloc(1, sizeof(ItemSetTree));
  if (!ist) return nullptr;
  ist->lvls = (IstNode**)tv_calloc((size_t)n + 1, sizeof(IstNode*));
  ist->buf  = (int*)tv_malloc(((size_t)n + 1) * sizeof(int));
  ist->map  = (int*)tv_malloc(((size_t)n + 1) * sizeof(int));
  IstNode *root = (IstNode*)tv_malloc(node_bytes(n, true, 0));
  if (!ist->lvls || !ist->buf || !ist->map || !root) {
    tv_free(root); tv_free(ist->map); tv_free(ist->buf); tv_free(ist->lvls);
    tv_free(ist); return nullptr;
  }
  root->succ = root->parent = nullptr;
  root->item = 0; root->offset = 0; root->size = n; root->chcnt = 0;
  for (int i = 0; i < n; i++) root->cnts[i] = ib_getfrq(base, i);
  ist->lvls[0] = root;
  ist->base   = base;
  ist->mode   = mode;
  ist->wgt    = ib_wgt(base);
  ist->height = 1;
  ist->valid  = -1;
  ist->smin   = smin > 0 ? smin : 1;
  ist->body   = body > ist->smin ? body : ist->smin;
  ist->conf   = conf * (1.0 - 0x1p-52);
  ist->prune  = INT_MAX;
  ist->curr   = root;
  ist->depth  = 1;
  ist->zmin   = 1;
  ist->zmax   = INT_MAX;
  ist->index  = -1;
  return ist;
}

void ist_delete(ItemSetTree *ist)
{
  if (!ist) return;
  delete_rec(root_of(ist));
  tv_free(ist->map); tv_free(ist->buf); tv_free(ist->lvls);
  tv_free(ist);
}

/*----------------------------------------------------------------------------
  Candidate levels
----------------------------------------------------------------------------*/
int ist_addlvl(ItemSetTree *ist)
{
  rebuild_levels(ist);
  int h = ist->height;
  if (h > nitems(ist)) return 1;
  ist->lvls[h] = nullptr;
  IstNode **tail = &ist->lvls[h];
  int r = 0;
  for (IstNode **link = &ist->lvls[h - 1]; *link && r == 0; link = &(*link)->succ)
    r = sig_aborted() ? -1 : create_children(ist, link, &tail);
  if (r < 0 || !ist->lvls[h]) {  /* undo: the newest level stays the newest */
    free_list(ist->lvls[h]);
    ist->lvls[h] = nullptr;
    for (IstNode *n = ist->lvls[h - 1]; n; n = n->succ) n->chcnt = 0;
    return r < 0 ? -1 : 1;
  }
  ist->height = h + 1;
  mark_counted(root_of(ist));
  return 0;
}

/*----------------------------------------------------------------------------
  Counting
----------------------------------------------------------------------------*/
void ist_count(ItemSetTree *ist, const int *items, int n, int wgt)
{
  if (ist->height < 2 || n < ist->height) return;
  count_rec(root_of(ist), items, n, wgt, ist->height);
}

void ist_countt(ItemSetTree *ist, const Transaction *t)
{
  ist_count(ist, t->items, item_count(t->items), t->wgt);
}

void ist_countb(ItemSetTree *ist, const TransactionBag *bag)
{
  if (ist->height < 2 || tbg_max(bag) < ist->height) return;
  for (int i = tbg_cnt(bag); --i >= 0; ) {
    if (sig_aborted()) return;          /* the caller polls after the pass */
    ist_countt(ist, tbg_tract(bag, i));
  }
}

void ist_countx(ItemSetTree *ist, const TransactionTree *tree)
{
  if (ist->height < 2) return;
  count_tree(root_of(ist), tat_root(tree), ist->height);
}

void ist_commit(ItemSetTree *ist)
{
  if (!ist->eval || ist->height < ist->prune) return;
  rebuild_levels(ist);
  for (IstNode *n = ist->lvls[ist->height - 1]; n; n = n->succ)
    for (int i = 0; i < n->size; i++)
      if (n->cnts[i] < ist->smin || !passes(ist, evaluate(ist, n, i)))
        n->cnts[i] |= MARK;
}

/*----------------------------------------------------------------------------
  Item usage and pruning
----------------------------------------------------------------------------*/
namespace {
/* flags the items of the frequent sets of the newest level below the node;
   whether there are any (then the node's own item is part of them) */
bool check_rec(ItemSetTree *ist, IstNode *node, int *marks)
{
  bool any = false;
  if (node->chcnt == 0) {
    for (int i = 0; i < node->size; i++)
      if (node->cnts[i] >= ist->smin) { marks[item_at(node, i)] = 1; any = true; }
  } else if (!(node->chcnt & MARK)) {
    IstNode **ch = children(node);
    for (int k = 0; k < nslots(node); k++)
      if (ch[k] && check_rec(ist, ch[k], marks)) any = true;
  }
  if (any && node->parent) marks[node_item(node)] = 1;
  return any;
}
}  // namespace

int ist_check(ItemSetTree *ist, int *marks)
{
  int n = nitems(ist);
  std::memset(marks, 0, (size_t)n * sizeof(int));
  check_rec(ist, root_of(ist), marks);
  int cnt = 0;
  for (int i = 0; i < n; i++) cnt += marks[i];
  return cnt;
}

void ist_prune(ItemSetTree *ist)
{
  if (ist->height < 2) return;
  rebuild_levels(ist);
  int h = ist->height;
  for (IstNode *n = ist->lvls[h - 1]; n; n = n->succ)
    prune_counters(n, ist->smin);
  for (IstNode *n = ist->lvls[h - 2]; n; n = n->succ)
    prune_slots(n);
  for (IstNode **link = &ist->lvls[h - 1]; *link; ) {
    IstNode *n = *link;
    if (n->size > 0) { link = &n->succ; continue; }
    *link = n->succ;
    tv_free(n);
  }
}

/*----------------------------------------------------------------------------
  Sizes, supports, marks
----------------------------------------------------------------------------*/
void ist_setsize(ItemSetTree *ist, int zmin, int zmax)
{
  ist->zmin = zmin; ist->zmax = zmax;
}

int ist_supp(ItemSetTree *ist, const int *items, int n)
{
  if (n <= 0) return ist->wgt & MASK;
  if (n > nitems(ist)) return 0;
  int *p = buf_end(ist) - n;
  std::memcpy(p, items, (size_t)n * sizeof(int));
  int_qsort(p, (size_t)n, (ist->mode & IST_REVERSE) ? -1 : +1);
  return supp_raw(root_of(ist), p, n) & MASK;
}

namespace {
void clear_rec(IstNode *node)
{
  for (int i = 0; i < node->size; i++) node->cnts[i] &= MASK;
  IstNode **ch = children(node);
  for (int k = 0; k < nslots(node); k++)
    if (ch[k]) clear_rec(ch[k]);
}
}  // namespace

void ist_clear(ItemSetTree *ist)
{
  clear_rec(root_of(ist));
  ist->wgt &= MASK;
}

/*----------------------------------------------------------------------------
  Navigation
----------------------------------------------------------------------------*/
void ist_root(ItemSetTree *ist)
{
  ist->curr = root_of(ist); ist->depth = 1;
}

int ist_up(ItemSetTree *ist)
{
  if (!ist->curr->parent) return -1;
  ist->curr = ist->curr->parent; ist->depth--;
  return 0;
}

int ist_down(ItemSetTree *ist, int item)
{
  IstNode *c = child_of(ist->curr, item);
  if (!c) return -1;
  ist->curr = c; ist->depth++;
  return 0;
}

int ist_next(ItemSetTree *ist, int item)
{
  IstNode *n = ist->curr;
  if (is_dense(n)) {
    int k = item < n->offset ? 0 : item - n->offset + 1;
    return k < n->size ? n->offset + k : -1;
  }
  const int *v = ids(n);
  for (int k = 0; k < n->size; k++)
    if (v[k] > item) return v[k];
  return -1;
}

int ist_getsupp(ItemSetTree *ist, int item)
{
  int k = find_index(ist->curr, item);
  return k < 0 ? 0 : ist->curr->cnts[k] & MASK;
}

int ist_setsupp(ItemSetTree *ist, int item, int supp)
{
  int k = find_index(ist->curr, item);
  if (k < 0) return 0;
  return ist->curr->cnts[k] = supp;
}

int ist_incsupp(ItemSetTree *ist, int item, int supp)
{
  int k = find_index(ist->curr, item);
  if (k < 0) return 0;
  return ist->curr->cnts[k] += supp;
}

int ist_addchn(ItemSetTree *ist)
{
  IstNode *node = ist->curr;
  if (nslots(node) > 0) return 1;
  IstNode *list = nullptr, **tail = &list;
  if (create_children(ist, &node, &tail) < 0) {
    free_list(list);
    ist->curr->chcnt = 0;
    return -1;
  }
  if (list) {
    if (ist->height < ist->depth + 1) ist->height = ist->depth + 1;
    ist->valid = 0;
  }
  return 0;
}

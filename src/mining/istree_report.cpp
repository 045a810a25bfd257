/* istree_report.cpp: item set tree evaluation, filtering, closed/maximal/
   generator marking and reporting of item sets and association rules. */
#include "mining/istree.h"

#include "mining/istree_node.h"
#include "util/sigint.h"

namespace {

/*--------------------------------------------------------------------------
  Walking the levels
--------------------------------------------------------------------------*/
/* calls f(node, counter index) for every counter of the nodes of level l;
   stops early on an abort (the reporting that follows polls too) */
template <class F>
void each_counter(ItemSetTree *ist, int l, F f)
{
  for (IstNode *n = ist->lvls[l]; n && !sig_aborted(); n = n->succ)
    for (int i = 0; i < n->size; i++) f(n, i);
}

/* visits the subsets one item smaller of the set (node, i) that omit a path
   item: f(counter or null, omitted item) as for omit_path */
template <class F>
bool omit_one(ItemSetTree *ist, IstNode *node, int i, F f)
{
  int *p = buf_end(ist);
  *--p = item_at(node, i);
  return omit_path(ist, node, p, f);
}

/*--------------------------------------------------------------------------
  Closed and maximal sets
--------------------------------------------------------------------------*/
/* whether the tree holds an unmarked superset of (node, i) with one more
   item and a support of at least t */
bool has_superset(ItemSetTree *ist, IstNode *node, int i, int t)
{
  int e = item_at(node, i);
  IstNode *c = child_of(node, e);
  if (c)                        /* items after the last one */
    for (int k = 0; k < c->size; k++)
      if (c->cnts[k] >= t) return true;
  bool rev = ist->mode & IST_REVERSE;
  int *end = buf_end(ist), *p = end;
  *--p = e;
  for (IstNode *n = node; ; n = n->parent) {
    int cnt = nslots(n);        /* items inserted before *p */
    if (cnt > 0) {
      IstNode **ch = children(n);
      int lim = slot_lower(n, *p);
      int a = rev ? lim : 0, b = rev ? cnt : lim;
      for (int k = a; k < b; k++) {
        if (!ch[k] || node_item(ch[k]) == *p) continue;
        if (supp_raw(ch[k], p, end - p) >= t) return true;
      }
    }
    if (!n->parent) return false;
    *--p = node_item(n);
  }
}

void mark_infrequent(ItemSetTree *ist, int l)
{
  each_counter(ist, l, [&](IstNode *n, int i) {
    if (n->cnts[i] < ist->smin) n->cnts[i] |= MARK;
  });
}

/* unmarks the subsets one item smaller of every unmarked frequent set */
void unmark_subsets(ItemSetTree *ist)
{
  for (int l = ist->height - 1; l >= 1; l--)
    each_counter(ist, l, [&](IstNode *n, int i) {
      if (n->cnts[i] < ist->smin) { n->cnts[i] |= MARK; return; }
      int k = find_index(n->parent, node_item(n));
      if (k >= 0) n->parent->cnts[k] &= MASK;
      omit_one(ist, n, i, [](int *c, int) {
        if (c) *c &= MASK;
        return false;
      });
    });
}

void mark_closed(ItemSetTree *ist, bool maximal)
{
  IstNode *root = root_of(ist);
  int t = maximal ? ist->smin : ist->wgt & MASK;
  for (int i = 0; i < root->size; i++)
    if (root->cnts[i] >= t) { ist->wgt |= MARK; break; }
  for (int l = 0; l < ist->height - 1; l++)
    each_counter(ist, l, [&](IstNode *n, int i) {
      int s = n->cnts[i];
      if (s < ist->smin || has_superset(ist, n, i, maximal ? ist->smin : s))
        n->cnts[i] |= MARK;
    });
  mark_infrequent(ist, ist->height - 1);
}

void mark_generators(ItemSetTree *ist)
{
  IstNode *root = root_of(ist);
  int total = ist->wgt & MASK;
  for (int i = 0; i < root->size; i++) {
    int s = root->cnts[i] & MASK;
    if (s < ist->smin || s >= total) root->cnts[i] |= MARK;
  }
  for (int l = 1; l < ist->height; l++)
    each_counter(ist, l, [&](IstNode *n, int i) {
      int s = n->cnts[i] & MASK;
      bool same = s < ist->smin || (node_supp(ist, n) & MASK) == s
               || omit_one(ist, n, i, [&](int *c, int) {
                    return (c ? *c & MASK : 0) == s; });
      if (same) n->cnts[i] |= MARK;
    });
}

/*--------------------------------------------------------------------------
  Rules
--------------------------------------------------------------------------*/
inline bool may_head(const ItemSetTree *ist, int item)
{ return ib_getapp(ist->base, item) & 2; }

/* Candidate rule j of the set S = (node path, item of counter i): j = 0 has
   the counter's item as head, j >= 1 the j-th path item counted from the
   node's item upwards.  Whether item appearances admit it as a rule; its
   head and body support. */
bool rule_at(ItemSetTree *ist, IstNode *node, int i, int j, int *head, int *body)
{
  int e = item_at(node, i);
  int app = ib_getapp(ist->base, e);
  bool hmark = node->item & MARK;
  if (app == 0 || (app == 2 && hmark)) return false;
  if (j == 0) {
    if (hmark || !(app & 2)) return false;
    *head = e;
    *body = node_supp(ist, node) & MASK;
    return true;
  }
  if (app == 2) return false;   /* a head-only item is only ever the head */
  int *end = buf_end(ist), *p = end;
  *--p = e;
  IstNode *n = node;
  for (int k = 1; k < j; k++) { *--p = node_item(n); n = n->parent; }
  if (!n->parent) return false;
  int x = node_item(n);
  /* with a head-only item on the path it is the only admissible head: the
     topmost node of the marked chain */
  if (hmark ? (!(n->item & MARK) || (n->parent->item & MARK))
            : !may_head(ist, x)) return false;
  *head = x;
  *body = supp_raw(n->parent, p, end - p) & MASK;
  return true;
}

/* whether a rule passes the body support, confidence and evaluation
   thresholds; its value and head support */
bool rule_ok(ItemSetTree *ist, int s, int head, int b, int *h, double *v)
{
  if (b < ist->body || ist->conf * b > s) return false;
  *h = item_supp(ist, head);
  *v = ist->eval ? rule_value(ist, s, b, *h) : 0.0;
  return passes(ist, *v);
}

/* number of items of the set of a counter of the node */
int set_size(const IstNode *node)
{
  int k = 1;
  for (; node->parent; node = node->parent) k++;
  return k;
}

/*--------------------------------------------------------------------------
  Recursive reporting
--------------------------------------------------------------------------*/
int report_rules(ItemSetTree *ist, ItemSetReporter *rep, IstNode *node)
{
  int size = set_size(node);
  for (int i = 0; i < node->size; i++) {
    if (sig_aborted()) return -1;
    int s = node->cnts[i] & MASK;
    if (s < ist->smin) continue;
    int e = item_at(node, i);
    int r = isr_add(rep, e, s);
    if (r < 0) return -1;
    if (r == 0) continue;
    IstNode *c = child_of(node, e);
    if (c) r = report_rules(ist, rep, c);
    for (int j = 0; j < size && r >= 0; j++) {
      int head, b, h; double v;
      if (rule_at(ist, node, i, j, &head, &b) && rule_ok(ist, s, head, b, &h, &v)
      &&  isr_reprule(rep, head, b, h, v) < 0) r = -1;
    }
    isr_remove(rep, 1);
    if (r < 0) return -1;
  }
  return 0;
}

/* reports the set of the node (support word sw, value v) and its supersets */
int report_isets(ItemSetTree *ist, ItemSetReporter *rep, IstNode *node,
                 int sw, double v)
{
  int bound = INT_MAX;
  if (ist->mode & IST_PERFECT) {
    bound = sw;                 /* perfect extensions are not descended */
    for (int i = 0; i < node->size; i++)
      if ((node->cnts[i] & MASK) >= bound) isr_addpex(rep, item_at(node, i));
  }
  if (sw >= 0 && passes(ist, v) && isr_reportv(rep, v) < 0) return -1;
  for (int i = 0; i < node->size; i++) {
    if (sig_aborted()) return -1;
    int c = node->cnts[i], s = c & MASK;
    if (s < ist->smin || s >= bound) continue;
    int e = item_at(node, i);
    int r = isr_add(rep, e, s);
    if (r < 0) return -1;
    if (r == 0) continue;
    IstNode *ch = child_of(node, e);
    double val = c >= 0 ? evaluate(ist, node, i) : 0.0;
    if (ch) r = report_isets(ist, rep, ch, c, val);
    else if (c >= 0 && passes(ist, val)) r = isr_reportv(rep, val);
    isr_remove(rep, 1);
    if (r < 0) return -1;
  }
  return 0;
}

/*--------------------------------------------------------------------------
  Iteration
--------------------------------------------------------------------------*/
/* size limit of the iteration in the current direction */
bool size_done(const ItemSetTree *ist)
{
  int hi = ist->zmax < ist->height ? ist->zmax : ist->height;
  return ist->order > 0 ? ist->size > hi : ist->size < (ist->zmin > 0 ? ist->zmin : 0);
}

void next_size(ItemSetTree *ist)
{
  ist->size += ist->order > 0 ? 1 : -1;
  ist->node = nullptr; ist->index = -1; ist->head = 0;
}

/* advances to the next counter of the current size; false when the sizes
   are exhausted.  The empty set is visited as node null. */
bool next_counter(ItemSetTree *ist, bool *empty)
{
  *empty = false;
  for (;;) {
    if (size_done(ist)) return false;
    if (ist->size <= 0) {
      if (ist->index < 0) { ist->index = 0; *empty = true; return true; }
      next_size(ist); continue;
    }
    if (!ist->node) { ist->node = ist->lvls[ist->size - 1]; ist->index = -1; }
    if (!ist->node) { next_size(ist); continue; }
    if (++ist->index < ist->node->size) { ist->head = 0; return true; }
    ist->node = ist->node->succ; ist->index = -1;
    if (!ist->node) next_size(ist);
  }
}

/* writes the items of the set (node path, item of counter i) to set */
void fill_set(IstNode *node, int i, int *set, int size)
{
  set[--size] = item_at(node, i);
  for (; node->parent; node = node->parent) set[--size] = node_item(node);
}

}  // namespace

/*----------------------------------------------------------------------------
  Evaluation settings and filtering
----------------------------------------------------------------------------*/
void ist_seteval(ItemSetTree *ist, int eval, int agg, int prune, double thresh)
{
  ist->invbxs = eval & IST_INVBXS;
  eval &= ~IST_INVBXS;
  ist->eval   = (eval >= 1 && eval <= 25) ? eval : 0;
  ist->agg    = (agg >= IST_MIN && agg <= IST_AVG) ? agg : IST_NONE;
  ist->dir    = re_dir(ist->eval);
  ist->thresh = thresh * ist->dir;
  ist->prune  = prune <= 0 ? INT_MAX : (prune == 1 ? 2 : prune);
}

void ist_filter(ItemSetTree *ist, int prune)
{
  rebuild_levels(ist);
  for (int l = ist->height - 1; l >= 1; l--)
    each_counter(ist, l, [&](IstNode *n, int i) {
      if (n->cnts[i] < ist->smin
      || (ist->eval && !passes(ist, evaluate(ist, n, i))))
        n->cnts[i] |= MARK;
    });
  if (prune == 0) return;
  long long q = prune > 0 ? prune : -(long long)prune;
  for (long long l = q < 2 ? 2 : q; l < ist->height; l++)
    each_counter(ist, (int)l, [&](IstNode *n, int i) {
      bool own = node_supp(ist, n) < 0;   /* the node's own set is marked */
      if (prune > 0) {
        if (own || omit_one(ist, n, i, [](int *c, int) { return !c || *c < 0; }))
          n->cnts[i] |= MARK;
      } else if (own
             && !omit_one(ist, n, i, [](int *c, int) { return c && *c >= 0; }))
        n->cnts[i] |= MARK;
    });
}

void ist_clomax(ItemSetTree *ist, int flags)
{
  rebuild_levels(ist);
  if (flags & IST_GENERAS) { mark_generators(ist); return; }
  if (!(flags & (IST_CLOSED | IST_MAXIMAL))) return;
  if (flags & IST_EVAL) unmark_subsets(ist);
  mark_closed(ist, flags & IST_MAXIMAL);
}

/*----------------------------------------------------------------------------
  Reporting
----------------------------------------------------------------------------*/
void ist_init(ItemSetTree *ist, int order)
{
  rebuild_levels(ist);
  ist->order = order;
  int hi = ist->zmax < ist->height ? ist->zmax : ist->height;
  ist->size  = order >= 0 ? ist->zmin : hi;
  ist->node  = nullptr;
  ist->index = -1;
  ist->head  = -1;
  ist->val   = 0.0;
}

int ist_iset(ItemSetTree *ist, int *set, int *supp, double *val)
{
  bool empty;
  while (next_counter(ist, &empty)) {
    if (empty) {
      if (ist->wgt < 0) continue;
      ist->val = ist->eval ? worst(ist) : 0.0;
      if (!passes(ist, ist->val)) continue;
      *supp = ist->wgt; *val = ist->val;
      return 0;
    }
    IstNode *n = ist->node;
    int c = n->cnts[ist->index], e = item_at(n, ist->index);
    if (c < ist->smin || ib_getapp(ist->base, e) == 0) continue;
    double v = evaluate(ist, n, ist->index);
    if (!passes(ist, v)) continue;
    fill_set(n, ist->index, set, ist->size);
    *supp = c; *val = ist->val = v;
    return ist->size;
  }
  return -1;
}

int ist_rule(ItemSetTree *ist, int *rule, int *supp, int *body, int *head,
             double *val)
{
  bool empty;
  for (;;) {
    if (ist->head < 0 || !ist->node || ist->head >= ist->size) {
      if (!next_counter(ist, &empty)) return -1;
      if (empty) { ist->head = -1; continue; }
    }
    IstNode *n = ist->node;
    int i = ist->index, s = n->cnts[i] & MASK;
    if (s < ist->smin) { ist->head = -1; continue; }
    int j = ist->head++;
    int x, b, h; double v;
    if (!rule_at(ist, n, i, j, &x, &b) || !rule_ok(ist, s, x, b, &h, &v)) continue;
    fill_set(n, i, ist->buf, ist->size);
    rule[0] = x;                /* head first, then the body in path order */
    for (int k = 0, m = 1; k < ist->size; k++)
      if (ist->buf[k] != x) rule[m++] = ist->buf[k];
    *supp = s; *body = b; *head = h; *val = ist->val = v;
    ist->item = x;
    return ist->size;
  }
}

double ist_eval(ItemSetTree *ist)
{
  if (!ist->node || ist->index < 0) return ist->eval ? worst(ist) : 0.0;
  return evaluate(ist, ist->node, ist->index);
}

double ist_evalx(ItemSetTree *ist)
{
  return ist->val;
}

int ist_report(ItemSetTree *ist, ItemSetReporter *rep, int target)
{
  rebuild_levels(ist);
  if (ist->order == 0) {
    if (target & 8) return report_rules(ist, rep, root_of(ist));
    double v = ist->eval ? worst(ist) : 0.0;
    return report_isets(ist, rep, root_of(ist), ist->wgt, v);
  }
  int *items = ist->map, s, b, h, n;
  double v;
  if (target & 8) {
    while ((n = ist_rule(ist, items, &s, &b, &h, &v)) >= 0)
      if (sig_aborted() || isr_rule(rep, items, n, s, b, h, v) < 0) return -1;
  } else {
    while ((n = ist_iset(ist, items, &s, &v)) >= 0)
      if (sig_aborted() || isr_iset(rep, items, n, s, v, v) < 0) return -1;
  }
  return 0;
}

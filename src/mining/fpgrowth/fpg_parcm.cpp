/* fpg_parcm.cpp: a worker's search of one branch for closed and maximal
   sets, with the items above the branch as check-only items (fpg_par.h).

   Common check-only items (closed sets, and maximal sets unless a branch
   is too large for its bit sets): the trees hold the extendable items
   only, as the sequential run's do; each node keeps the check-only items
   common to every transaction through it (XNode), and a set is refused
   when the nodes of its last item share one.  A maximal candidate that
   the worker's filter would report is checked for a frequent check-only
   item by intersecting bit sets of its items' transactions in the branch
   and counting their check-only items.  At the branch level only the
   extendable items are counted.

   Levels (PAR_LEVELS, and maximal sets on branches too large for bit
   sets): the trees are those of the complex variant (fpg_cmplx.h), with
   the check-only items as the first headers of every tree, so they lie
   nearest the root, on the paths of every other header: each conditional
   database, formed from the ancestors of a header's nodes, carries them
   along, counted.  Both kinds keep their order from tree to conditional
   tree, so the ancestors of a node, read upwards, are already in
   descending order: paths need no sorting.  A conditional database
   without check-only items goes to the 16-items machine as in the
   complex variant.

   Either way headers are processed from the last to the first, the
   extendable ones in the order of the complex variant (closed and maximal
   sets are mined without FPG_REORDER), so the worker's filter sees the
   sets of a branch in the sequential order.  A branch's tree is built
   from its transactions sorted as paths (build_tree), its conditional
   trees by insertion. */
#include <algorithm>
#include <atomic>
#include <new>
#include <bit>
#include <type_traits>
#include <climits>
#include <cstdint>
#include <cstring>

#include "mining/fpgrowth/fpg_cmplx.h"
#include "mining/fpgrowth/fpg_par.h"
#include "report/clomax.h"
#include "util/alloc.h"
#include "util/arrays.h"
#include "util/sigint.h"

namespace tarvo::fpg {

namespace {

using Node   = FpComplexNode;
using Header = FpComplexHeader;
using Tree   = FpComplexTree;

/* an empty tree of cnt headers on mem */
void start_tree(Tree *tree, int cnt, MemorySystem *mem)
{
  tree->cnt = cnt; tree->mem = mem;
  tree->root = Node{ ROOT_ITEM, 0, nullptr, nullptr, nullptr, nullptr };
}

} // namespace

/* Closed sets need the check-only items only for one question: is one of
   them in every transaction of the current set?  So each node of their
   trees keeps, instead of levels of check-only items, the check-only items
   common to every transaction through it, and a set is refused when the
   nodes of its last item have a common one.  A conditional tree node's
   transactions are those of the nodes whose paths pass it, so its list is
   the intersection of theirs.  The trees then hold the extendable items
   only, as the sequential run's trees do. */
struct XNode {
  int item, supp;                       /* header index, support */
  XNode *children, *sibling;            /* child list (ascending index) */
  XNode *parent, *succ;                 /* parent, next node of the header */
  const int *com;                       /* [n][items ascending] common check-
                                           only items, null when none */
};
struct XHeader {
  int    item, supp;                    /* item code, support */
  XNode *list;                          /* newest node of the header */
  int    bx;                            /* its index among the branch's */
};                                      /* extendable items */
struct XTree {
  int cnt;                              /* number of headers */
  MemorySystem *mem;                    /* allocator of the nodes */
  XNode root;
  XHeader hdrs[1];
};
inline size_t xtree_size(size_t n)
{ return sizeof(XTree) + (n > 0 ? n - 1 : 0) * sizeof(XHeader); }

/* Maximal sets take that way while the bit sets of a branch (extendable
   items x transactions) stay below this many bits, else the levels. */
constexpr double BITS_MAX = 1u << 28;

/* a path's sort key: its first two items; off: its place in pbuf */
struct PathKey { uint64_t key; int off; };

struct ChkState {
  MemorySystem *mem;                    /* nodes of the branch and below */
  Tree  *tree;                          /* the branch's tree (h headers) */
  int   *chk;                           /* check-only items being selected */
  uint64_t *seen;                       /* one bit per header counted */
  int   *below;                         /* check-only counts (Selection) */
  int   *path;                          /* one path or transaction, mapped */
  int   *pbuf;                          /* the transactions of a branch */
  PathKey *keys;                        /* their sort keys (build_tree) */
  void **chain;                         /* nodes of the last path inserted */
  /* closed sets (XNode) */
  MemorySystem *xmem;                   /* nodes of the branch and below */
  XTree *xtree;                         /* the branch's tree (h headers) */
  int   *tmp, *tmp2;                    /* intersections being formed */
  int  **blks;                          /* lists of common items: blocks */
  int    nblk, cblk, blk, off, bsize;   /* of bsize ints, blk and off the */
  bool   nomem;                         /* place, nomem a failed block */
  /* maximal sets: the branch's transactions per extendable item as bit
     sets over their positions, to count the check-only items of a set */
  uint64_t *bits;                       /* s.m bit sets of words words */
  size_t nbits;                         /* capacity of bits (words) */
  int    words;                         /* words per bit set */
  int   *slot;                          /* per position its place in pbuf */
  int   *ccnt, *cgen;                   /* check-only counts, their stamps */
  int    gen;                           /* the current stamp */
  int    h;                             /* number of headers */
  int   *sx;                            /* bx of the items of the set */
  int    depth;                         /* number of them */
};

namespace {

/* The selection of a conditional database.  On entry list[0..n) holds the
   headers counted (ascending), each with its count + INT_MIN in cnts, and
   cs->below holds for each check-only one its count in the transactions
   that also hold an extendable item; is_chk(j) tells the check-only ones.
   refused: a check-only header has the full support supp (the set and
   everything below it is skipped).  classify, after the set was added:
   notes whether a check-only header is frequent (frq: the set is not
   maximal), keeps in cs->chk those frequent among the transactions with
   an extendable item (only those reach a superset: every set below this
   one holds an extendable item), makes the other headers of full support
   perfect extensions (with FPG_PERFECT, item codes by item_of) and keeps
   the frequent rest in list; the counters of the kept ones hold their
   counts (a check-only one its count below), every other counter and
   every cs->below is 0 and map is -1 for each header counted. */
struct Selection { int c, m; bool frq; };

template <class IsChk>
bool refused(const int *cnts, const int *list, int n, int supp, IsChk is_chk)
{
  for (int x = 0; x < n; x++)
    if (is_chk(list[x]) && (cnts[list[x]] - INT_MIN >= supp)) return true;
  return false;
}

/* Marks header a as counted (its first count) */
inline void mark_seen(ChkState *cs, int a)
{ cs->seen[a >> 6] |= (uint64_t)1 << (a & 63); }

/* The headers counted, ascending, from the marks below end (which are
   cleared again): a scan of end / 64 words instead of a sort; their number. */
int collect(ChkState *cs, int *list, int end)
{
  int n = 0;
  for (int w = 0, e = (end + 63) >> 6; w < e; w++) {
    for (uint64_t b = cs->seen[w]; b; b &= b - 1)
      list[n++] = (w << 6) + std::countr_zero(b);
    cs->seen[w] = 0;
  }
  return n;
}

void clear_counts(int *cnts, const int *list, int n)
{ for (int x = 0; x < n; x++) cnts[list[x]] = 0; }

/* Builds the branch's tree (headers laid out, no nodes) from the paths of
   its np transactions in cs->pbuf: per transaction [weight][length][room]
   and room ints, the first length of them the path (mapped, ascending).
   The tree's nodes are Node (maximal sets) or XNode (closed sets).
   The paths are sorted, by a key of their first two items and then item
   by item, so each shares its prefix with the one before and no child
   list is searched: the first levels of a frequent item's branch have
   thousands of children.  Only the parent and header links are set, as
   nothing searches the children of this tree (its conditional trees are
   built by add_cmplx).  0, or -1 when memory runs out. */
const int *common(ChkState *cs, const int *a, const int *b);

template <class T>
int build_tree(ChkState *cs, T *tree, int np)
{
  using N = std::remove_reference_t<decltype(tree->root)>;
  constexpr bool X = std::is_same_v<N, XNode>;
  const int *buf = cs->pbuf;
  PathKey *keys = cs->keys;
  int nk = 0;
  for (int q = 0, o = 0; q < np; q++, o += 3 + buf[o + 2]) {
    const int *p = buf + o;
    tree->root.supp += p[0];
    if (p[1] > 0)
      keys[nk++] = PathKey{ ((uint64_t)(uint32_t)p[3] << 32)
                          | (uint32_t)((p[1] > 1) ? p[4] + 1 : 0), o };
  }
  std::sort(keys, keys + nk, [buf](const PathKey &a, const PathKey &b) {
    if (a.key != b.key) return a.key < b.key;
    const int *x = buf + a.off, *y = buf + b.off;
    int n = std::min(x[1], y[1]);
    for (int k = 2; k < n; k++) if (x[3 + k] != y[3 + k]) return x[3 + k] < y[3 + k];
    return x[1] < y[1]; });
  N **chain = reinterpret_cast<N**>(cs->chain);
  const int *last = nullptr;
  int lastn = 0;
  for (int q = 0; q < nk; q++) {
    const int *p = buf + keys[q].off + 3;
    int wgt = p[-3], n = p[-2], d = 0;
    const int *com = nullptr;           /* its check-only items, after it */
    if constexpr (X) com = (p[n] > 0) ? p + n : nullptr;
    if (last)
      for ( ; (d < n) && (d < lastn) && (p[d] == last[d]); d++) {
        chain[d]->supp += wgt;
        if constexpr (X) if (chain[d]->com) chain[d]->com = common(cs, chain[d]->com, com);
      }
    N *parent = (d > 0) ? chain[d - 1] : &tree->root;
    for ( ; d < n; d++) {
      auto *h = &tree->hdrs[p[d]];
      N *c = (N*)ms_alloc_inline(tree->mem);
      if (!c) return -1;
      if constexpr (X) *c = N{ p[d], wgt, nullptr, nullptr, parent, h->list, com };
      else             *c = N{ p[d], wgt, nullptr, nullptr, parent, h->list };
      h->list = chain[d] = parent = c;
    }
    last = p; lastn = n;
  }
  return cs->nomem ? -1 : 0;
}

template <class IsChk, class ItemOf>
Selection classify(FpGrowthMiner *fpg, ChkState *cs, int *cnts, int *map,
                   int *list, int n, int supp, IsChk is_chk, ItemOf item_of)
{
  ItemSetReporter *rep = fpg->report;
  int pex = (fpg->mode & FPG_PERFECT) ? supp : INT_MAX;
  Selection s{ 0, 0, false };
  for (int x = 0; x < n; x++) {
    int j = list[x], v = cnts[j] - INT_MIN, b = cs->below[j];
    cnts[j] = 0; cs->below[j] = 0;
    map[j] = -1;
    if      (v < fpg->supp) ;
    else if (is_chk(j)) {
      s.frq = true;
      if (b >= fpg->supp) { cnts[j] = b; cs->chk[s.c++] = j; }
    }
    else if (v < pex)   { cnts[j] = v; list[s.m++] = j; }
    else                isr_addpex(rep, item_of(j));
  }
  return s;
}

/* Lays out the headers of a conditional database: the check-only ones
   first, then the others, both in their order, setting map and clearing
   the counters. */
template <class ItemOf>
void layout(ChkState *cs, Tree *cond, int *cnts, int *map, const int *list,
            Selection s, ItemOf item_of)
{
  for (int k = 0; k < s.c + s.m; k++) {
    int j = (k < s.c) ? cs->chk[k] : list[k - s.c];
    map[j] = k;
    cond->hdrs[k] = Header{ item_of(j), cnts[j], nullptr };
    cnts[j] = 0;
  }
}

int rec(FpGrowthMiner *fpg, ChkState *cs, Tree *tree, int chk);

/* After the selection of a set's conditional database (layout done in cond,
   or nothing to extend): mines it and reports the set.  fill inserts the
   conditional database into cond (or hands it to the machine). */
template <class Fill, class Fill16>
int finish_set(FpGrowthMiner *fpg, ChkState *cs, Tree *cond, Selection s,
               Fill fill, Fill16 fill16)
{
  ItemSetReporter *rep = fpg->report;
  int r = 0;
  if ((s.m > 0) && cond) {
    if ((s.c == 0) && (s.m <= 16) && fpg->machine) {
      fill16();
      r = m16_mine(fpg->machine);
    }
    else if (ms_push(cs->mem) < 0) r = -1;
    else {
      start_tree(cond, s.c + s.m, cs->mem);
      r = fill();
      if (r >= 0) r = rec(fpg, cs, cond, s.c);
      ms_pop(cs->mem);
    }
    if (r < 0) return -1;
  }
  /* a frequent check-only item: a frequent superset outside the branch */
  if (!s.frq || (isr_target(rep) != TARGET_MAXIMAL)) r = isr_report(rep);
  isr_remove(rep, 1);
  return r;
}

/* Header k of tree: counts, refusal, the set, its conditional database
   (in cond, null when no header below k is extendable) and its report. */
int node_branch(FpGrowthMiner *fpg, ChkState *cs, Tree *tree, int chk,
                Tree *cond, int k)
{
  ItemSetReporter *rep = fpg->report;
  Header *hdrs = tree->hdrs, *h = &hdrs[k];
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, *list = w.items;
  int *below = cs->below;
  for (const Node *node = h->list; node; node = node->succ) {
    bool ext = false;                   /* the extendable ancestors first */
    for (const Node *anc = node->parent; anc != &tree->root; anc = anc->parent) {
      int a = anc->item;
      if (cnts[a] == 0) { cnts[a] = INT_MIN; mark_seen(cs, a); }
      cnts[a] += node->supp;
      if (a >= chk) ext = true;
      else if (ext) below[a] += node->supp;
    }
  }
  int n = collect(cs, list, k);
  auto is_chk  = [chk](int j) { return j < chk; };
  auto item_of = [hdrs](int j) { return hdrs[j].item; };
  int r = 0;
  if (refused(cnts, list, n, h->supp, is_chk)
  ||  (r = isr_add(rep, h->item, h->supp)) <= 0) {
    clear_counts(cnts, list, n);
    return r;
  }
  Selection s = classify(fpg, cs, cnts, map, list, n, h->supp, is_chk, item_of);
  if (cond && (s.m > 0)) layout(cs, cond, cnts, map, list, s, item_of);
  else clear_counts(cnts, list, s.m), clear_counts(cnts, cs->chk, s.c);
  return finish_set(fpg, cs, cond, s,
    [&]() {
      int *end = cs->path + tree->cnt;  /* the path grows down */
      for (const Node *node = h->list; node; node = node->succ) {
        int *p = end;
        for (const Node *anc = node->parent; anc != &tree->root; anc = anc->parent)
          if (map[anc->item] >= 0) *--p = map[anc->item];
        if ((p < end) && (end[-1] >= s.c)      /* not only check-only items */
        &&  (add_cmplx(cond, p, (int)(end - p), node->supp) < 0)) return -1;
      }
      return 0; },
    [&]() {
      SixteenItemsMachine *fim = fpg->machine;
      int *imap = m16_map(fim);
      for (int q = 0; q < s.m; q++) imap[q] = cond->hdrs[q].item;
      for (const Node *node = h->list; node; node = node->succ) {
        unsigned mask = 0;
        for (const Node *anc = node->parent; anc != &tree->root; anc = anc->parent)
          if (map[anc->item] >= 0) mask |= 1u << map[anc->item];
        m16_add(fim, mask, node->supp);
      } });
}

/* Mines tree, whose first chk headers are check-only (Tree) or which has
   none (XTree): its headers from the last to the first extendable one, by
   node(cond, k) with a conditional tree cond, null when nothing can be
   extended. */
inline size_t tree_size(const Tree*, size_t n)  { return ctree_size(n); }
inline size_t tree_size(const XTree*, size_t n) { return xtree_size(n); }

template <class T, class NodeFn>
int rec_of(FpGrowthMiner *fpg, T *tree, int chk, NodeFn node)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = fpg->report;
  auto *hdrs = tree->hdrs;
  if (fpg->mode & FPG_TAIL) {           /* a recorded superset with the tail */
    int r = tail_check(fpg, chk, tree->cnt,
                       [hdrs](int j) { return hdrs[j].item; }, 0);
    if (r != 0) return r;
  }
  T *cond = nullptr;
  if ((tree->cnt - chk >= 2) && can_extend(rep)) {
    cond = (T*)tv_malloc(tree_size(tree, (size_t)tree->cnt - 1));
    if (!cond) return -1;
  }
  int r = 0;
  for (int k = tree->cnt; --k >= chk; )
    if ((r = node(cond, k)) < 0) break;
  tv_free(cond);
  return r;
}

int rec(FpGrowthMiner *fpg, ChkState *cs, Tree *tree, int chk)
{
  return rec_of(fpg, tree, chk, [&](Tree *cond, int k) {
    return node_branch(fpg, cs, tree, chk, cond, k); });
}

/*--- closed sets: common check-only items per node (XNode) ---*/

/* room for a list of n ints among the blocks, null when memory runs out */
int *list_alloc(ChkState *cs, int n)
{
  if ((cs->blk < 0) || (cs->off + n > cs->bsize)) {
    if (++cs->blk >= cs->nblk) {
      if (cs->nblk >= cs->cblk) {
        int c = cs->cblk ? 2 * cs->cblk : 16;
        int **b = (int**)tv_realloc(cs->blks, (size_t)c * sizeof(int*));
        if (!b) { cs->blk--; return nullptr; }
        cs->blks = b; cs->cblk = c;
      }
      int *blk = (int*)tv_malloc((size_t)cs->bsize * sizeof(int));
      if (!blk) { cs->blk--; return nullptr; }
      cs->blks[cs->nblk++] = blk;
    }
    cs->off = 0;
  }
  int *p = cs->blks[cs->blk] + cs->off;
  cs->off += n;
  return p;
}

/* The items common to the lists a and b (null: none); a or b itself when
   it is the result; sets cs->nomem when memory runs out. */
const int *common(ChkState *cs, const int *a, const int *b)
{
  if (!a || !b) return nullptr;
  if (a == b) return a;
  int na = a[0], nb = b[0], n = 0, *t = cs->tmp;
  for (int x = 1, y = 1; (x <= na) && (y <= nb); ) {
    if      (a[x] < b[y]) x++;
    else if (a[x] > b[y]) y++;
    else { t[n++] = a[x]; x++; y++; }
  }
  if (n == 0)  return nullptr;
  if (n == na) return a;
  if (n == nb) return b;
  int *p = list_alloc(cs, n + 1);
  if (!p) { cs->nomem = true; return nullptr; }
  p[0] = n;
  memcpy(p + 1, t, (size_t)n * sizeof(int));
  return p;
}

/* whether the nodes of list (one or more) have a common check-only item */
bool shared_chk(ChkState *cs, const XNode *list)
{
  const int *a = list->com;
  if (!a) return false;
  int n = a[0], *t = cs->tmp2;
  memcpy(t, a + 1, (size_t)n * sizeof(int));
  for (const XNode *v = list->succ; v; v = v->succ) {
    const int *b = v->com;
    if (!b) return false;
    int m = 0;
    for (int x = 0, y = 1, nb = b[0]; (x < n) && (y <= nb); ) {
      if      (t[x] < b[y]) x++;
      else if (t[x] > b[y]) y++;
      else { t[m++] = t[x]; x++; y++; }
    }
    if ((n = m) == 0) return false;
  }
  return true;
}

/* add_cmplx for XNode: also intersects the common lists along the path */
int x_add(ChkState *cs, XTree *tree, const int *list, int n, int wgt,
          const int *com)
{
  XNode *node = &tree->root;
  for (int i = 0; i < n; i++) {
    XNode **p = &node->children;
    while (*p && ((*p)->item < list[i])) p = &(*p)->sibling;
    if (*p && ((*p)->item == list[i])) {
      node = *p; node->supp += wgt;
      if (node->com) node->com = common(cs, node->com, com);
      continue;
    }
    XNode *sib = *p;
    for ( ; i < n; i++) {
      XHeader *h = &tree->hdrs[list[i]];
      XNode *c = (XNode*)ms_alloc_inline(tree->mem);
      if (!c) return -1;
      *c = XNode{ list[i], wgt, nullptr, sib, node, h->list, com };
      h->list = *p = c;
      node = c; p = &c->children; sib = nullptr;
    }
    break;
  }
  return cs->nomem ? -1 : 0;
}

int rec_x(FpGrowthMiner *fpg, ChkState *cs, XTree *tree);

/* a new stamp for cs->ccnt (all stamps cleared when they run out) */
int next_gen(ChkState *cs)
{
  if (cs->gen == INT_MAX) {
    memset(cs->cgen, 0, ((size_t)cs->h + 1) * sizeof(int));
    cs->gen = 0;
  }
  return ++cs->gen;
}

/* Whether a check-only item is frequent in the transactions of the set
   whose n extendable items are cs->sx[0..n): their bit sets intersected,
   the check-only items of each transaction counted. */
bool frequent_chk(const FpGrowthMiner *fpg, ChkState *cs, int n)
{
  int W = cs->words, g = next_gen(cs), smin = fpg->supp;
  const uint64_t *b0 = cs->bits + (size_t)cs->sx[0] * (size_t)W;
  const int *buf = cs->pbuf;
  for (int w = 0; w < W; w++) {
    uint64_t m = b0[w];
    for (int k = 1; (k < n) && m; k++) m &= cs->bits[(size_t)cs->sx[k] * (size_t)W + (size_t)w];
    for ( ; m; m &= m - 1) {
      const int *t = buf + cs->slot[(w << 6) + std::countr_zero(m)];
      const int *c = t + 3 + t[1];      /* [n][check-only items] */
      for (int x = 1; x <= c[0]; x++) {
        int j = c[x];
        if (cs->cgen[j] != g) { cs->cgen[j] = g; cs->ccnt[j] = 0; }
        if ((cs->ccnt[j] += t[0]) >= smin) return true;
      }
    }
  }
  return false;
}

/* node_branch for closed sets: header k of tree, cond null when nothing
   below k can be extended */
int node_x(FpGrowthMiner *fpg, ChkState *cs, XTree *tree, XTree *cond, int k)
{
  ItemSetReporter *rep = fpg->report;
  XHeader *hdrs = tree->hdrs, *h = &hdrs[k];
  if (shared_chk(cs, h->list)) return 0;  /* in every transaction */
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, *list = w.items;
  int r = isr_add(rep, h->item, h->supp);
  if (r <= 0) return r;
  cs->sx[cs->depth++] = h->bx;
  {                                     /* (perfect extensions also at the limit) */
    for (const XNode *node = h->list; node; node = node->succ)
      for (const XNode *anc = node->parent; anc != &tree->root; anc = anc->parent) {
        int a = anc->item;
        if (cnts[a] == 0) { cnts[a] = INT_MIN; mark_seen(cs, a); }
        cnts[a] += node->supp;
      }
    int n = collect(cs, list, k);
    auto no_chk  = [](int) { return false; };
    auto item_of = [hdrs](int j) { return hdrs[j].item; };
    Selection s = classify(fpg, cs, cnts, map, list, n, h->supp, no_chk, item_of);
    if (!cond) clear_counts(cnts, list, s.m);
    else if (s.m > 0) {
      for (int q = 0; q < s.m; q++) {
        int j = list[q];
        map[j] = q;
        cond->hdrs[q] = XHeader{ hdrs[j].item, cnts[j], nullptr, hdrs[j].bx };
        cnts[j] = 0;
      }
      int blk = cs->blk, off = cs->off;
      if (ms_push(cs->xmem) < 0) return -1;
      cond->cnt = s.m; cond->mem = cs->xmem;
      cond->root = XNode{ ROOT_ITEM, 0, nullptr, nullptr, nullptr, nullptr, nullptr };
      int *end = cs->path + tree->cnt;  /* the path grows down */
      for (const XNode *node = h->list; node && (r >= 0); node = node->succ) {
        int *p = end;
        for (const XNode *anc = node->parent; anc != &tree->root; anc = anc->parent)
          if (map[anc->item] >= 0) *--p = map[anc->item];
        if (p < end) r = x_add(cs, cond, p, (int)(end - p), node->supp, node->com);
      }
      if (r >= 0) r = rec_x(fpg, cs, cond);
      ms_pop(cs->xmem);
      cs->blk = blk; cs->off = off;     /* its lists are freed with it */
      if (r < 0) { cs->depth--; return -1; }
    }
  }
  cs->depth--;
  if (isr_target(rep) == TARGET_MAXIMAL) {
    /* unless the filter refuses it anyway (a recorded superset), a
       frequent check-only item makes the set non-maximal */
    ClosedMaximalFilter *cm = isr_clomax(rep);
    if (((!cm || (cm_supp(cm) < 0)) && frequent_chk(fpg, cs, cs->depth + 1))) {
      isr_remove(rep, 1);
      return 0;
    }
  }
  r = isr_report(rep);
  isr_remove(rep, 1);
  return r;
}

int rec_x(FpGrowthMiner *fpg, ChkState *cs, XTree *tree)
{
  return rec_of(fpg, tree, 0, [&](XTree *cond, int k) {
    return node_x(fpg, cs, tree, cond, k); });
}

/* The branch's tree from the transactions in cs->pbuf (raw: header
   indices, those before i first) and mines it: the extendable items
   mapped (m headers laid out in xtree), behind them the check-only items
   as the transaction's list; for maximal sets the bit sets, and only the
   check-only items frequent in the branch (counted in cs->ccnt under
   stamp g; g = 0: all): one frequent among the transactions of a set is
   frequent in the branch, and on sparse data the others are most of the
   lists that each candidate counts (retail: a tenth of the cycles).
   (Closed sets would keep only those as well, but the lists they
   intersect empty fast, and counting cost more than it saved.) */
int mine_x(FpGrowthMiner *fpg, ChkState *cs, int i, int nt, int m, int g)
{
  int *buf = cs->pbuf, *map = work_area(fpg).map, *t = cs->tmp;
  bool bits = isr_target(fpg->report) == TARGET_MAXIMAL;
  int W = cs->words = (nt + 63) >> 6;
  if (bits) {
    size_t need = (size_t)m * (size_t)W;
    if (need > cs->nbits) {
      tv_free(cs->bits);
      cs->nbits = 0;
      if (!(cs->bits = (uint64_t*)tv_malloc(need * sizeof(uint64_t)))) return -1;
      cs->nbits = need;
    }
    memset(cs->bits, 0, need * sizeof(uint64_t));
  }
  for (int x = 0, o = 0; x < nt; x++, o += 3 + buf[o + 2]) {
    int *b = buf + o + 3, *e = b + buf[o + 1], np = 0, nc = 0;
    const int *p = b;
    for ( ; (p < e) && (*p < i); p++) if (map[*p] >= 0) b[np++] = map[*p];
    if (g == 0) for ( ; p < e; p++) t[nc++] = *p;
    else for ( ; p < e; p++) if ((cs->cgen[*p] == g) && (cs->ccnt[*p] >= fpg->supp)) t[nc++] = *p;
    if (np > 0) { b[np] = nc; memcpy(b + np + 1, t, (size_t)nc * sizeof(int)); }
    buf[o + 1] = np;
    if (bits) {
      cs->slot[x] = o;
      for (int q = 0; q < np; q++)
        cs->bits[(size_t)b[q] * (size_t)W + (size_t)(x >> 6)] |= (uint64_t)1 << (x & 63);
    }
  }
  XTree *tree = cs->xtree;
  ms_clear(cs->xmem, 0);
  cs->blk = -1; cs->off = 0;
  tree->mem = cs->xmem;
  tree->root = XNode{ ROOT_ITEM, 0, nullptr, nullptr, nullptr, nullptr, nullptr };
  if (build_tree(cs, tree, nt) < 0) return -1;
  return rec_x(fpg, cs, tree);
}

/* Branch i with common check-only items (XNode): only the extendable
   items (before i) are counted; the check-only ones are copied, and the
   set of the branch item is refused when they have one in common. */
int branch_x(FpGrowthMiner *fpg, const ParData *pd, ChkState *cs, int i)
{
  ItemSetReporter *rep = fpg->report;
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, *list = w.items;
  int supp = pd->hsupp[i];
  const int *tids = pd->tids + pd->toff[i], nt = pd->toff[i + 1] - pd->toff[i];
  int *buf = cs->pbuf, *all = cs->tmp2, na = -1;
  bool maximal = isr_target(rep) == TARGET_MAXIMAL;
  int g = maximal ? next_gen(cs) : 0, *cgen = cs->cgen, *ccnt = cs->ccnt;
  bool frq = false;                     /* a check-only item frequent in the branch */
  for (int x = 0, o = 0; x < nt; x++) {
    if (x + 8 < nt) __builtin_prefetch(pd->tx + tids[x + 8]);
    const int *t = pd->tx + tids[x];
    int wgt = t[0], k = 0;
    int *q = buf + o + 3;
    const int *p = t + 2, *e = p + t[1];
    for ( ; *p != i; p++) {             /* before i: counted */
      int j = *p;
      q[k++] = j;
      if (cnts[j] == 0) { cnts[j] = INT_MIN; mark_seen(cs, j); }
      cnts[j] += wgt;
    }
    const int *c = ++p;                 /* after i: copied, (counted,) intersected */
    if (!maximal) for ( ; p < e; p++) q[k++] = *p;
    else for ( ; p < e; p++) {
      int j = *p;
      q[k++] = j;
      if (cgen[j] != g) { cgen[j] = g; ccnt[j] = 0; }
      frq |= (ccnt[j] += wgt) >= fpg->supp;
    }
    if (na < 0) { na = (int)(e - c); memcpy(all, c, (size_t)na * sizeof(int)); }
    else if (na > 0) {
      int m = 0;
      for (int a = 0; (a < na) && (c < e); ) {
        if      (all[a] < *c) a++;
        else if (all[a] > *c) c++;
        else { all[m++] = all[a++]; c++; }
      }
      na = m;
    }
    buf[o] = wgt; buf[o + 1] = k; buf[o + 2] = k + 1;
    o += 4 + k;
  }
  int n = collect(cs, list, i);
  int r = 0;
  if ((na > 0) || (r = isr_add(rep, pd->hitem[i], supp)) <= 0) {
    clear_counts(cnts, list, n);      /* (a check-only item in every one) */
    return r;
  }
  auto no_chk  = [](int) { return false; };
  auto item_of = [pd](int j) { return pd->hitem[j]; };
  Selection s = classify(fpg, cs, cnts, map, list, n, supp, no_chk, item_of);

  if ((s.m > 0) && can_extend(rep)) {
    XTree *xt = cs->xtree;
    xt->cnt = s.m;
    for (int q = 0; q < s.m; q++) {
      int j = list[q];
      map[j] = q;
      xt->hdrs[q] = XHeader{ pd->hitem[j], cnts[j], nullptr, q };
      cnts[j] = 0;
    }
    if (mine_x(fpg, cs, i, nt, s.m, g) < 0) return -1;
  }
  else clear_counts(cnts, list, s.m);
  /* a frequent check-only item: a frequent superset outside the branch */
  r = frq ? 0 : isr_report(rep);
  isr_remove(rep, 1);
  return r;
}

} // namespace

bool par_fits(const TransactionBag *bag)
{ return tbg_extent(bag) + 2 * (int64_t)tbg_cnt(bag) < INT_MAX; }

/* The build of ParData in slices of the bag's transactions (fpg_par.h):
   per slice the headers' counts and the room its transactions take, then
   the offsets, then per slice its transactions mapped into tx at its
   offset and their places in tids, then per slice of the headers their
   costs from their transactions.  Slices are taken in any order by any
   thread; the result does not depend on it.  Each slice writes its
   counters before it reads them: counters first read on fresh pages of
   zeros would be copied on the first write, and those faults, with the
   page table lock and a flush on every processor, took several times the
   counting itself on 8 threads (retail: 40 ms for 5). */
struct ParBuild {
  ParData *pd;                          /* the data being built */
  const int *map;                       /* item code -> header index */
  const TransactionBag *bag;
  int      h, ns, per;                  /* headers, slices, transactions per slice */
  int     *cnt;                         /* per slice h counts, then h fill positions */
  int64_t *len;                         /* per slice ints of tx, then its offset */
  int     *used;                        /* per slice transactions kept */
  std::atomic<int> aborted{0};
};

ParBuild *pb_create(FpGrowthMiner *fpg, int h, int slices)
{
  TransactionBag *bag = fpg->bag;
  WorkArea w = work_area(fpg);
  int ntr = tbg_cnt(bag);
  size_t ext = (size_t)tbg_extent(bag), nh = (size_t)h, ns = (size_t)ntr;
  /* the per-slice arrays take no more room than the data */
  size_t most = std::max<size_t>(1, (ext + ns) / (nh + 1));
  if ((size_t)slices > most) slices = (int)most;
  if (slices > ntr) slices = std::max(ntr, 1);
  if (slices < 1) slices = 1;
  const int *frqs = bag_frqs(fpg);
  if (!frqs) return nullptr;
  ParBuild *pb = (ParBuild*)tv_calloc(1, sizeof(ParBuild));
  if (!pb) return nullptr;
  new (pb) ParBuild();
  size_t ints = 3 * nh + 1 + ext + ext + 2 * ns, k = (size_t)slices;
  pb->pd   = (ParData*)tv_malloc(sizeof(ParData) + nh * sizeof(double) + ints * sizeof(int));
  pb->cnt  = (int*)tv_malloc((k * nh + 1) * sizeof(int));
  pb->len  = (int64_t*)tv_calloc(k, sizeof(int64_t));
  pb->used = (int*)tv_calloc(k, sizeof(int));
  if (!pb->pd || !pb->cnt || !pb->len || !pb->used) { pb_free(pb); return nullptr; }
  ParData *pd = pb->pd;
  double *hcost = reinterpret_cast<double*>(pd + 1);
  int *hitem = reinterpret_cast<int*>(hcost + nh), *hsupp = hitem + nh;
  int *toff = hsupp + nh, *tids = toff + nh + 1, *tx = tids + ext;
  for (int i = 0; i < h; i++) { hitem[i] = w.items[i]; hsupp[i] = frqs[w.items[i]]; }
  *pd = ParData{ h, 0, 0, hcost, hitem, hsupp, toff, tids, tx };
  pb->map = w.map; pb->bag = bag; pb->h = h; pb->ns = slices;
  pb->per = (int)(((int64_t)ntr + slices - 1) / slices);
  return pb;
}

int pb_slices(const ParBuild *pb) { return pb->ns; }

/* the transactions of slice s: [*a, *b) */
static void slice_of(const ParBuild *pb, int s, int *a, int *b)
{
  int64_t lo = (int64_t)s * pb->per, hi = lo + pb->per, n = tbg_cnt(pb->bag);
  *a = (int)std::min(lo, n); *b = (int)std::min(hi, n);
}

int pb_count(ParBuild *pb, int s)
{
  int a, b;
  slice_of(pb, s, &a, &b);
  const int *map = pb->map;
  int *cnt = pb->cnt + (size_t)s * (size_t)pb->h;
  memset(cnt, 0, (size_t)pb->h * sizeof(int));
  int64_t len = 0;
  int used = 0;
  for (int k = a; k < b; k++) {
    if ((((k - a) & 1023) == 0) && sig_aborted()) { pb->aborted.store(1); return -1; }
    const Transaction *t = tbg_tract(pb->bag, k);
    if (ta_wgt(t) <= 0) continue;       /* counts for nothing */
    int c = 0;
    for (const int *p = ta_items(t); *p != TA_END; p++) {
      int v = (*p >= 0) ? map[*p] : -1;
      if (v >= 0) { cnt[v]++; c++; }
    }
    len += c + 2; used++;
  }
  pb->len[s] = len; pb->used[s] = used;
  return 0;
}

void pb_sum(ParBuild *pb)
{
  ParData *pd = pb->pd;
  int h = pb->h, ns = pb->ns;
  int *toff = const_cast<int*>(pd->toff);
  int pos = 0;
  for (int i = 0; i < h; i++) {         /* per header its fill position in */
    toff[i] = pos;                      /* every slice, in slice order */
    for (int s = 0; s < ns; s++) {
      int *q = pb->cnt + (size_t)s * (size_t)h + i;
      int n = *q; *q = pos; pos += n;
    }
  }
  toff[h] = pos;
  int64_t off = 0;
  int m = 0;
  for (int s = 0; s < ns; s++) { int64_t l = pb->len[s]; pb->len[s] = off; off += l; m += pb->used[s]; }
  pd->n = m;
}

const ParData *pb_data(const ParBuild *pb) { return pb->pd; }

int pb_fill(ParBuild *pb, int s)
{
  int a, b;
  slice_of(pb, s, &a, &b);
  ParData *pd = pb->pd;
  int *tx = const_cast<int*>(pd->tx), *tids = const_cast<int*>(pd->tids);
  int *next = pb->cnt + (size_t)s * (size_t)pb->h;
  int o = (int)pb->len[s];
  for (int k = a; k < b; k++) {
    if ((((k - a) & 1023) == 0) && sig_aborted()) { pb->aborted.store(1); return -1; }
    const Transaction *t = tbg_tract(pb->bag, k);
    if (ta_wgt(t) <= 0) continue;
    int *q = tx + o + 2;
    int c = map_tract(pb->map, t, q);
    for (int x = 1; x < c; x++) {       /* ascending (mostly already) */
      int v = q[x], y = x;
      for ( ; (y > 0) && (q[y - 1] > v); y--) q[y] = q[y - 1];
      q[y] = v;
    }
    tx[o] = ta_wgt(t); tx[o + 1] = c;
    for (int x = 0; x < c; x++) tids[next[q[x]]++] = o;
    o += c + 2;
  }
  return 0;
}

/* the headers of cost slice s: [*a, *b) */
static void hslice_of(const ParBuild *pb, int s, int *a, int *b)
{
  int per = (pb->h + pb->ns - 1) / pb->ns;
  *a = std::min(s * per, pb->h); *b = std::min(*a + per, pb->h);
}

int pb_cost(ParBuild *pb, int s)
{
  int a, b;
  hslice_of(pb, s, &a, &b);
  const ParData *pd = pb->pd;
  double *hcost = const_cast<double*>(pd->hcost);
  for (int i = a; i < b; i++) {
    if (sig_aborted()) { pb->aborted.store(1); return -1; }
    double c = 0;                       /* (the sum of integers: exact) */
    for (int x = pd->toff[i]; x < pd->toff[i + 1]; x++) c += pd->tx[pd->tids[x] + 1] + 3;
    hcost[i] = c;
  }
  return 0;
}

ParData *pb_finish(ParBuild *pb)
{
  ParData *pd = pb->aborted.load() ? nullptr : pb->pd;
  if (pd) {
    double most = 0;
    for (int i = 0; i < pb->h; i++) most = std::max(most, pd->hcost[i]);
    pd->maxpath = (size_t)most;
    pb->pd = nullptr;
  }
  pb_free(pb);
  return pd;
}

void pb_free(ParBuild *pb)
{
  if (!pb) return;
  tv_free(pb->pd); tv_free(pb->cnt);
  tv_free(pb->len); tv_free(pb->used);
  pb->~ParBuild();
  tv_free(pb);
}

ParData *par_data(FpGrowthMiner *fpg, int h)
{
  ParBuild *pb = pb_create(fpg, h, 1);
  if (!pb) return nullptr;
  if (pb_count(pb, 0) < 0) { pb_free(pb); return nullptr; }
  pb_sum(pb);
  if ((pb_fill(pb, 0) < 0) || (pb_cost(pb, 0) < 0)) { pb_free(pb); return nullptr; }
  return pb_finish(pb);
}

void par_free(ParData *pd) { tv_free(pd); }

ChkState *chk_create(const ParData *pd)
{
  size_t h = (size_t)pd->h;
  ChkState *cs = (ChkState*)tv_calloc(1, sizeof(ChkState));
  if (!cs) return nullptr;
  cs->tree  = (Tree*)tv_malloc(ctree_size(h));
  cs->chk   = (int*)tv_malloc(2 * (h + 1) * sizeof(int));
  /* counters cleared by writing (below), not by calloc: fresh pages of
     zeros read before their first write are copied then, a flush on every
     processor of the run each time */
  size_t nseen = (h + 63) / 64 + 1;
  cs->seen  = (uint64_t*)tv_malloc(nseen * sizeof(uint64_t));
  cs->below = (int*)tv_malloc((h + 1) * sizeof(int));
  cs->pbuf  = (int*)tv_malloc((pd->maxpath + 1) * sizeof(int));
  cs->keys  = (PathKey*)tv_malloc(((size_t)pd->n + 1) * sizeof(PathKey));
  cs->chain = (void**)tv_malloc((h + 1) * sizeof(void*));
  cs->mem   = ms_create(sizeof(Node), BLKSIZE);
  cs->xmem  = ms_create(sizeof(XNode), BLKSIZE);
  cs->xtree = (XTree*)tv_malloc(xtree_size(h));
  cs->tmp   = (int*)tv_malloc(2 * (h + 1) * sizeof(int));
  cs->slot  = (int*)tv_malloc(((size_t)pd->n + 1) * sizeof(int));
  cs->ccnt  = (int*)tv_malloc(3 * (h + 1) * sizeof(int));
  cs->blk   = -1;
  cs->bsize = (int)std::max<size_t>(65536, h + 2);
  if (!cs->tree || !cs->chk || !cs->seen || !cs->below || !cs->pbuf || !cs->keys
  ||  !cs->chain || !cs->mem || !cs->xmem || !cs->xtree || !cs->tmp
  ||  !cs->slot || !cs->ccnt) {
    chk_delete(cs); return nullptr; }
  memset(cs->seen, 0, nseen * sizeof(uint64_t));
  memset(cs->below, 0, (h + 1) * sizeof(int));
  memset(cs->ccnt, 0, 3 * (h + 1) * sizeof(int));
  cs->tmp2 = cs->tmp + h + 1;
  cs->h    = (int)h;
  cs->cgen = cs->ccnt + h + 1;
  cs->sx   = cs->cgen + h + 1;
  cs->path = cs->chk + h + 1;
  return cs;
}

void chk_delete(ChkState *cs)
{
  if (!cs) return;
  if (cs->mem) ms_delete(cs->mem);
  if (cs->xmem) ms_delete(cs->xmem);
  tv_free(cs->xtree);
  tv_free(cs->tmp);
  tv_free(cs->slot);
  tv_free(cs->ccnt);
  tv_free(cs->bits);
  for (int b = 0; b < cs->nblk; b++) tv_free(cs->blks[b]);
  tv_free(cs->blks);
  tv_free(cs->tree);
  tv_free(cs->chk);
  tv_free(cs->seen);
  tv_free(cs->below);
  tv_free(cs->pbuf);
  tv_free(cs->keys);
  tv_free(cs->chain);
  tv_free(cs);
}

/* whether branch i is mined with common check-only items (XNode), not
   with the check-only items as tree levels */
static bool common_way(const FpGrowthMiner *fpg, const ParData *pd, int i)
{
  int nt = pd->toff[i + 1] - pd->toff[i];
  return (fpg->split != PAR_LEVELS)     /* the bit sets fit: s.m <= i */
      && ((isr_target(fpg->report) == TARGET_CLOSED) || ((double)i * (double)nt < BITS_MAX));
}

bool chk_levels(const FpGrowthMiner *fpg, const ParData *pd)
{
  for (int i = 0; i < pd->h; i++) if (!common_way(fpg, pd, i)) return true;
  return false;
}

int chk_branch(FpGrowthMiner *fpg, const ParData *pd, ChkState *cs, int i)
{
  ItemSetReporter *rep = fpg->report;
  isr_clrfilter(rep);
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map, *list = w.items;
  int supp = pd->hsupp[i];
  const int *tids = pd->tids + pd->toff[i], nt = pd->toff[i + 1] - pd->toff[i];
  if (common_way(fpg, pd, i)) return branch_x(fpg, pd, cs, i);
  int *buf = cs->pbuf;
  for (int x = 0, o = 0; x < nt; x++) { /* count the items with header i, */
    if (x + 8 < nt) __builtin_prefetch(pd->tx + tids[x + 8]);  /* copy */
    const int *t = pd->tx + tids[x];    /* the transactions */
    int wgt = t[0], k = 0;
    int *q = buf + o + 3;
    bool ext = t[2] < i;                /* an item before i */
    for (const int *p = t + 2, *e = p + t[1]; p < e; p++) {
      int j = *p;
      if (j == i) continue;
      q[k++] = j;
      if (cnts[j] == 0) { cnts[j] = INT_MIN; mark_seen(cs, j); }
      cnts[j] += wgt;
      if (ext && (j > i)) cs->below[j] += wgt;
    }
    buf[o] = wgt; buf[o + 1] = k; buf[o + 2] = k + 1;
    o += 4 + k;
  }
  int n = collect(cs, list, pd->h);
  /* the headers above i belong to the branches of less frequent items */
  auto is_chk  = [i](int j) { return j > i; };
  auto item_of = [pd](int j) { return pd->hitem[j]; };
  int r = 0;
  if (refused(cnts, list, n, supp, is_chk)
  ||  (r = isr_add(rep, pd->hitem[i], supp)) <= 0) {
    clear_counts(cnts, list, n);
    return r;
  }
  Selection s = classify(fpg, cs, cnts, map, list, n, supp, is_chk, item_of);
  Tree *tree = cs->tree;
  bool ext = (s.m > 0) && can_extend(rep);
  /* the check-only items by their count in the branch, most frequent
     first, so the paths share their first nodes */
  if (ext && (s.c > 1)) i2i_qsort(cs->chk, (size_t)s.c, -1, cnts);
  if (ext) layout(cs, tree, cnts, map, list, s, item_of);
  else clear_counts(cnts, list, s.m), clear_counts(cnts, cs->chk, s.c);
  ms_clear(cs->mem, 0);
  return finish_set(fpg, cs, ext ? tree : nullptr, s,
    [&]() {                             /* each transaction mapped in place: */
      int *path = cs->path;             /* the check-only items (after i, */
      for (int x = 0, o = 0; x < nt; x++, o += 3 + buf[o + 2]) {  /* sorted */
        int *b = buf + o + 3, *e = b + buf[o + 1], *q = b, np = 0;  /* anew) */
        for ( ; (q < e) && (*q < i); q++) ;                 /* first */
        for (const int *p = q; p < e; p++) {
          int v = map[*p], y = np++;
          if (v < 0) { np--; continue; }
          for ( ; (y > 0) && (path[y - 1] > v); y--) path[y] = path[y - 1];
          path[y] = v;
        }
        for (const int *p = b; p < q; p++) if (map[*p] >= 0) path[np++] = map[*p];
        if ((np > 0) && (path[np - 1] < s.c)) np = 0;  /* only check-only */
        memcpy(b, path, (size_t)np * sizeof(int));
        buf[o + 1] = np;
      }
      return build_tree(cs, tree, nt); },
    [&]() {
      SixteenItemsMachine *fim = fpg->machine;
      int *imap = m16_map(fim);
      for (int q = 0; q < s.m; q++) imap[q] = tree->hdrs[q].item;
      for (int x = 0, o = 0; x < nt; x++, o += 3 + buf[o + 2]) {
        unsigned mask = 0;
        for (const int *p = buf + o + 3, *e = p + buf[o + 1]; p < e; p++)
          if (map[*p] >= 0) mask |= 1u << map[*p];
        m16_add(fim, mask, buf[o]);
      } });
}

} // namespace tarvo::fpg

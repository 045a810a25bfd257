/* fpg_simple.cpp: the simple FP-growth variant.

   On sparse data (few items per transaction against many items) the first
   level is not mined from a tree, which would hardly compress the
   transactions and whose paths are walked by chains of loads all over
   it, but from the transactions laid out in one array (run_flat below):
   a header's conditional database is read from the places of its item.  Every conditional database
   becomes a new FpTree (nodes from the shared node pool, released after
   each conditional tree, so that the siblings of a level share the same
   nodes).  With packed items header 0 of every tree
   stands for the packed items, which the 16-items machine mines: with
   direction +1 it is fed while a conditional tree is built and mined first,
   so that the packed items it finds infrequent or perfect are cut from all
   deeper paths; with direction -1 it is fed from header 0 and mined last.

   Closed sets on dense data of few items (FpGrowthMiner.decide) are
   decided here, without the reporter's filter, which on such data (long
   sets, nearly every one closed) cost three quarters of a run keeping
   its trees of the sets reported.  A set with its perfect extensions is
   closed unless an item outside its conditional database lies in every
   transaction of it: an item infrequent there cannot (the set is
   frequent), so the items in question are those of the headers
   processed before it in the trees on the way, which in a tree are the
   items below a header's nodes (header indices ascend towards the
   leaves).  So every node of every tree carries, as bits of item codes,
   the outside items common to all transactions through it (Common
   below): the items below it that every one of them holds, and what the
   transactions carried in from the trees above (a conditional tree's path
   takes the bits of the node it comes from; the full tree's transactions
   carry nothing).  A header whose nodes share a bit is skipped with its
   whole branch (no superset in it is closed either); every set reported
   is closed.  The search and its order are those of the filter's run,
   without the 16-items machine (a set it reports could not be checked). */
#include <bit>
#include <climits>
#include <cstring>

#include "mining/fpgrowth/fptree.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace tarvo::fpg {

/* The bits of the closed-set decision: per node of the pool (by index)
   `words` words, the items outside the node's tree common to every
   transaction through it; all bits for a node no transaction ends in or
   passes through yet.  Transactions of weight 0 count for nothing: a node
   only they reach keeps all bits (the full tree finds ends by support, a
   conditional path of weight 0 comes from such a node), so it constrains
   neither its parent nor a header. */
struct Common {
  uint64_t *down;                       /* cap x words words */
  uint32_t  cap;                        /* nodes with room */
  uint32_t  init;                       /* nodes below this index are set up */
  int       words;                      /* 1 to 4 */
};

} // namespace tarvo::fpg

namespace {

/* ends a transaction in the flat first level (no header index, and no
   packed mask: that would be every bit) */
constexpr int FLAT_END = -1;

inline uint64_t *com_at(const Common *c, uint32_t x)
{ return c->down + (size_t)x * (size_t)c->words; }

/* Sets up the nodes handed out since the last call (all bits); false when
   memory runs out. */
bool com_new(Common *c, const NodePool *pool)
{
  uint32_t n = pool->next;
  if (n > c->cap) {
    uint64_t cap = c->cap ? c->cap : 4096;
    while (cap < n) cap *= 2;
    uint64_t *d = (uint64_t*)tv_realloc(c->down, (size_t)cap * (size_t)c->words * sizeof(uint64_t));
    if (!d) return false;
    c->down = d; c->cap = (uint32_t)((cap < UINT32_MAX) ? cap : UINT32_MAX);
  }
  if (n > c->init)
    memset(com_at(c, c->init), 0xff, (size_t)(n - c->init) * (size_t)c->words * sizeof(uint64_t));
  c->init = n;
  return true;
}

/* Hands the bits of the nodes from `from` on to their parents, children
   first (a child is handed out after its parent): a parent keeps what
   every child shares, the child's item included. */
void com_up(const Common *c, const FpTree *tree, uint32_t from)
{
  const NodePool *pool = tree->pool;
  const int W = c->words;
  for (uint32_t x = pool->next; x-- > from; ) {
    const FpNode *nd = node_at(pool, x);
    if (!nd->parent) continue;
    const uint64_t *d = com_at(c, x);
    uint64_t *p = com_at(c, nd->parent);
    int item = tree->hdrs[nd->item].item;
    for (int w = 0; w < W; w++)
      p[w] &= d[w] | ((w == (item >> 6)) ? (uint64_t)1 << (item & 63) : 0);
  }
}

/* The bits of the full tree: a transaction that ends in a node (its
   support exceeds its children's) carries no outside item.  False when
   memory runs out. */
bool com_top(Common *c, const FpTree *tree)
{
  const NodePool *pool = tree->pool;
  uint32_t n = pool->next;
  int *below = (int*)tv_calloc((size_t)n, sizeof(int));
  if (!below) return false;
  c->init = 1;
  bool ok = com_new(c, pool);
  for (uint32_t x = n; ok && x-- > 1; ) {
    const FpNode *nd = node_at(pool, x);
    if (nd->supp > below[x]) memset(com_at(c, x), 0, (size_t)c->words * sizeof(uint64_t));
    if (nd->parent) below[nd->parent] += nd->supp;
  }
  tv_free(below);
  if (ok) com_up(c, tree, 1);
  return ok;
}

/* whether an outside item lies in every transaction of header i */
bool covered(const Common *c, const FpTree *tree, int i)
{
  const PathBuf *pb = tree->paths;
  const NodePool *pool = tree->pool;
  const int W = c->words;
  uint64_t acc[4] = { ~0ull, ~0ull, ~0ull, ~0ull };
  auto meet = [&](uint32_t x) {
    const uint64_t *d = com_at(c, x);
    uint64_t any = 0;
    for (int w = 0; w < W; w++) any |= (acc[w] &= d[w]);
    return any != 0;
  };
  if (pb->top == tree) {
    for (uint32_t j = pb->first[i], e = pb->first[i + 1]; j < e; j++)
      if (!meet(node_at(pool, j)->succ)) return false;
  }
  else
    for (uint32_t x = tree->hdrs[i].list; x; x = node_at(pool, x)->succ)
      if (!meet(x)) return false;
  uint64_t any = 0;
  for (int w = 0; w < W; w++) any |= acc[w];
  return any != 0;
}

/* Makes room for n more ints in the path buffer; false when memory runs
   out. */
bool reserve(PathBuf *pb, size_t used, size_t n)
{
  if (used + n <= pb->cap) return true;
  size_t cap = pb->cap;
  while (cap < used + n) cap += (cap > 1024) ? cap / 2 : 1024;
  int *d = (int*)tv_realloc(pb->data, cap * sizeof(int));
  if (!d) return false;
  pb->data = d; pb->cap = cap;
  return true;
}

/* Lists every header's nodes of the full tree in one index (PathBuf): the
   list of a header in a large tree is a chain of loads to all places of
   the tree, each waiting for the one before it, while the index is read in
   order and lets the nodes be fetched ahead.  Two passes over the nodes in
   memory order; a header's nodes are listed newest (highest) first, as its
   list holds them.  False when memory runs out. */
bool index_nodes(const FpTree *tree, PathBuf *pb)
{
  NodePool *pool = tree->pool;
  uint32_t n = pool->next, cnt = (uint32_t)tree->cnt;
  uint32_t *first = (uint32_t*)tv_calloc((size_t)cnt + 1, sizeof(uint32_t));
  if (!first) return false;
  auto hdr = [](const FpNode *x) { return is_packed(x->item) ? 0u : (uint32_t)x->item; };
  for (uint32_t x = 1; x < n; x++) first[hdr(node_at(pool, x)) + 1]++;
  first[0] = 1;                         /* (node 0 is no node) */
  for (uint32_t k = 0; k < cnt; k++) first[k + 1] += first[k];
  for (uint32_t x = n; --x > 0; ) {     /* place j in node j's succ */
    uint32_t k = hdr(node_at(pool, x));
    node_at(pool, first[k]++)->succ = x;
  }
  for (uint32_t k = cnt; k > 0; k--) first[k] = first[k - 1];
  first[0] = 1;
  pb->top = tree; pb->first = first;
  return true;
}

/* Calls f with every node of header i, newest first. */
template <class F>
void each_node(const FpTree *tree, int i, F f)
{
  const PathBuf *pb = tree->paths;
  const NodePool *pool = tree->pool;
  if (pb && (pb->top == tree))
    for (uint32_t j = pb->first[i], e = pb->first[i + 1]; j < e; j++)
      f(node_at(pool, node_at(pool, j)->succ));
  else
    for (uint32_t x = tree->hdrs[i].list; x; x = node_at(pool, x)->succ)
      f(node_at(pool, x));
}

/* whether header i has exactly one node */
bool one_node(const FpTree *tree, int i)
{
  const PathBuf *pb = tree->paths;
  if (pb && (pb->top == tree)) return pb->first[i + 1] - pb->first[i] == 1;
  return !node_at(tree->pool, tree->hdrs[i].list)->succ;
}

/* Walks the ancestors of every node of header i once: adds the node's
   support to the counter of each ancestor's header, marks the header in
   the path buffer's bits and records the path in the buffer (support,
   length, with the closed-set decision the node's index, items leaf to
   root), so that the tree is built from the buffer
   without chasing the pointers again.  The number of ints recorded, or -1
   when memory runs out; *low becomes the smallest header met (i if none). */
template <bool Com>
ptrdiff_t count_paths(const FpTree *tree, int i, int *cnts, int *low)
{
  PathBuf *pb = tree->paths;
  uint64_t *seen = pb->seen;
  const NodePool *pool = tree->pool;
  size_t used = 0;
  int lo = i;
  bool ok = true;
  constexpr int head = Com ? 3 : 2;     /* support, length (, node) */
  auto walk = [&](uint32_t x, const FpNode *node) {
    if (!ok || !(ok = reserve(pb, used, (size_t)i + head))) return;
    int *rec = pb->data + used, *p = rec + head, s = node->supp, last = i;
    if (Com) rec[2] = (int)x;
    for (uint32_t y = node->parent; y; ) {
      const FpNode *anc = node_at(pool, y);
      int a = anc->item;
      *p++ = a;
      if (a >= 0) {
        cnts[a] += s; last = a;
        seen[(unsigned)a >> 6] |= (uint64_t)1 << (a & 63);
      }
      y = anc->parent;
    }
    if (last < lo) lo = last;           /* (the path ascends to the leaf) */
    rec[0] = s; rec[1] = (int)(p - rec - head);
    used = (size_t)(p - pb->data);
  };
  if (pb->flat && pb->top == tree) {    /* the first level from the array */
    /* (never with com: closed sets are decided on dense data only): */
    const int *A = pb->flat;            /* the items behind each place of */
    for (uint32_t j = pb->first[i], e = pb->first[i + 1]; j < e; j++) {   /* i */
      if (j + 8 < e) __builtin_prefetch(A + pb->occ[j + 8]);
      if (!(ok = reserve(pb, used, (size_t)i + 2))) break;
      int *rec = pb->data + used, *p = rec + 2, last = i;
      const int *a = A + pb->occ[j] + 1;
      for (; *a != FLAT_END; a++) *p++ = *a;
      int s = a[1];                     /* (the weight follows the end) */
      for (int *q = rec + 2; q < p; q++) {
        int x = *q;
        if (x >= 0) { cnts[x] += s; last = x; seen[(unsigned)x >> 6] |= (uint64_t)1 << (x & 63); }
      }
      if (last < lo) lo = last;
      rec[0] = s; rec[1] = (int)(p - rec - 2);
      used = (size_t)(p - pb->data);
    }
  }
  else if (pb->top == tree) {                /* the indexed full tree: fetch */
    /* the node GAP * LEVELS places ahead is fetched, and every GAP places
       the ancestor fetched GAP places earlier is read and its parent
       fetched, so that the first LEVELS nodes of a path are at hand when
       it is walked */
    constexpr uint32_t GAP = 3, LEVELS = 4, AHEAD = GAP * LEVELS, RING = 16;
    uint32_t node[RING], up[RING];      /* [k % RING]: place k's node and */
    uint32_t j = pb->first[i], e = pb->first[i + 1];   /* the last one */
    for (uint32_t k = j; (k < j + AHEAD) && (k < e); k++)   /* fetched */
      node[k % RING] = up[k % RING] = node_at(pool, k)->succ;
    for ( ; j < e; j++) {
      if (j + AHEAD < e) {
        uint32_t x = node_at(pool, j + AHEAD)->succ;
        node[(j + AHEAD) % RING] = up[(j + AHEAD) % RING] = x;
        __builtin_prefetch(node_at(pool, x));
      }
      for (uint32_t l = 1; l < LEVELS; l++) {   /* one step up each */
        uint32_t k = j + l * GAP;
        if (k >= e) break;
        uint32_t a = up[k % RING];
        if (a && (a = node_at(pool, a)->parent) != 0) __builtin_prefetch(node_at(pool, a));
        up[k % RING] = a;
      }
      walk(node[j % RING], node_at(pool, node[j % RING]));
    }
  }
  else {
    for (uint32_t x = tree->hdrs[i].list; x; ) {
      const FpNode *node = node_at(pool, x);
      uint32_t at = x;
      x = node->succ;
      if (x) {                          /* fetch the next ones while this */
        const FpNode *n1 = node_at(pool, x);      /* path is walked */
        if (n1->succ) __builtin_prefetch(node_at(pool, n1->succ));
        if (n1->parent) __builtin_prefetch(node_at(pool, n1->parent));
      }
      walk(at, node);
    }
  }
  if (!ok) return -1;
  *low = lo;
  return (ptrdiff_t)used;
}

/* Builds the conditional tree of header i of tree in cond (header array
   allocated by the caller).  Packed masks on the paths are restricted to
   the allowed packed items.  1 if cond is to be mined, 0 if it got no
   header, -1 when memory runs out.  Com: closed sets are decided (the
   path buffer's com), the conditional tree's bits are set up. */
template <bool Com>
int build_cond(FpGrowthMiner *fpg, const FpTree *tree, int i, FpTree *cond,
               int allowed)
{
  ItemSetReporter *rep = fpg->report;
  const FpHeader *hdrs = tree->hdrs;
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map;
  int first = tree->fim ? 1 : 0;        /* header 0: the packed items */
  int lo;                               /* cnts and bits are 0 on entry */
  ptrdiff_t used = count_paths<Com>(tree, i, cnts, &lo);
  if (used < 0) return -1;
  /* Only the headers on the paths are looked at, in ascending order, by
     the words of the bits from the lowest header met to i (a scan of all
     counters below i made a tree with many headers cost their number
     squared, sorting the headers met cost a sixth of a sparse run).  Bits
     and counters are cleared on the way, ready for the next call. */
  uint64_t *seen = tree->paths->seen;
  int pex = (fpg->mode & FPG_PERFECT) ? hdrs[i].supp : INT_MAX;
  int m = 0;
  if (first) cond->hdrs[m++] = FpHeader{ PACKED, 0, 0 };
  for (int wd = lo >> 6, top = (i - 1) >> 6; wd <= top; wd++) {
    for (uint64_t b = seen[wd]; b; b &= b - 1) {
      int j = (wd << 6) + std::countr_zero(b), c = cnts[j];
      cnts[j] = 0;
      if      (c < fpg->supp) map[j] = -1;
      else if (c < pex)     { map[j] = m; cond->hdrs[m++] = FpHeader{ hdrs[j].item, c, 0 }; }
      else                  { map[j] = -1; isr_addpex(rep, hdrs[j].item); }
    }
    seen[wd] = 0;
  }
  if (m <= 0) return 0;                 /* (a packed tree always has one) */
  cond->cnt  = m;
  Common *com = tree->paths->com;
  constexpr int head = Com ? 3 : 2;     /* (count_paths) */
  uint32_t start = cond->pool->next;    /* the conditional tree's nodes */
  if (Com) com->init = start;
  for (const int *rec = tree->paths->data, *end = rec + used; rec < end; ) {
    int s = rec[0], n = rec[1];
    int *p = map;                       /* map the path below map, so that */
    for (const int *a = rec + head, *e = a + n; a < e; a++) {
      if (is_packed(*a)) {              /* it reads root to leaf */
        int bits = *a & allowed & 0xffff;
        if (bits) *--p = packed_mask(static_cast<unsigned>(bits)); }
      else if (map[*a] >= 0) *--p = map[*a];
    }
    if (add_smp16(cond, p, (int)(map - p), s) < 0) return -1;
    if (Com) {                          /* the path's transactions end in */
      if (!com_new(com, cond->pool)) return -1;   /* its last node, with */
      if (p < map) {                    /* the bits of the node they come */
        uint64_t *d = com_at(com, cond->hdrs[map[-1]].list);   /* from */
        const uint64_t *f = com_at(com, (uint32_t)rec[2]);
        for (int w = 0; w < com->words; w++) d[w] &= f[w];
      }
    }
    rec += head + n;
  }
  if (Com) com_up(com, cond, start);
  return 1;
}

void flat_pex(ItemSetReporter *rep, const FpTree *tree, uint32_t at);

/* Mines an FpTree (packed or not); the last reporter result, 1 when tail
   pruning cut the call, -1 on failure or abort.  Com: closed sets are
   decided (the path buffer's com). */
template <bool Com>
int rec_simple(FpGrowthMiner *fpg, FpTree *tree)
{
  if (sig_aborted()) return -1;
  ItemSetReporter *rep = fpg->report;
  SixteenItemsMachine *fim = tree->fim;
  FpHeader *hdrs = tree->hdrs;
  if (fpg->mode & FPG_TAIL) {
    unsigned bits = fim ? (unsigned)hdrs[0].item & 0xffffu : 0u;
    int r = tail_check(fpg, fim ? 1 : 0, tree->cnt,
                       [hdrs](int j) { return hdrs[j].item; }, bits);
    if (r != 0) return r;
  }
  FpTree *cond = nullptr;
  NodePool *pool = tree->pool;
  uint32_t mark = pool->next;           /* the nodes of the conditional */
  if ((tree->cnt >= 2) && can_extend(rep)) {   /* trees start here */
    cond = (FpTree*)tv_malloc(tree_size((size_t)tree->cnt - 1));
    if (!cond) return -1;
    cond->dir = tree->dir; cond->fim = fim; cond->pool = pool;
    cond->paths = tree->paths;
  }
  int r = 0, allowed = INT_MAX;         /* packed items allowed below */
  for (int k = 0; k < tree->cnt; k++) {
    int i = (tree->dir > 0) ? k : tree->cnt - 1 - k;
    FpHeader *h = &hdrs[i];
    if (fim && (i == 0)) {              /* the packed items */
      const PathBuf *pb = tree->paths;
      if (tree->dir < 0 && pb && pb->flat && pb->top == tree) {
        for (uint32_t j = pb->first[0]; j < pb->first[1]; j++) {
          const int *a = pb->flat + pb->occ[j];
          const int *e = a; while (*e != FLAT_END) e++;
          m16_add(fim, (unsigned)*a, e[1]);
        }
      }
      else if (tree->dir < 0)
        each_node(tree, 0, [fim](const FpNode *x) { m16_add(fim, (unsigned)x->item, x->supp); });
      r = m16_mine(fim);
      if (r < 0) break;
      allowed = r; continue;
    }
    const PathBuf *pb = tree->paths;
    if (Com && covered(pb->com, tree, i)) continue;   /* not closed */
    r = isr_add(rep, h->item, h->supp);
    if (r < 0) break;
    if (r == 0) continue;               /* refused by the filter */
    if (one_node(tree, i)) {            /* one node: its path is perfect */
      if (pb && pb->flat && pb->top == tree) flat_pex(rep, tree, pb->occ[pb->first[i]]);
      else add_path_pex(rep, tree, h->list);
    }
    else if (cond) {
      r = build_cond<Com>(fpg, tree, i, cond, allowed);
      if (r > 0) r = rec_simple<Com>(fpg, cond);
      pool->next = mark;                /* the next header's conditional */
      if (r < 0) break;                 /* tree takes the same nodes */
    }
    r = isr_report(rep);
    if (r < 0) break;
    isr_remove(rep, 1);
  }
  tv_free(cond);
  pool->next = mark;
  return r;
}

/* rec_simple on the full tree, with the path buffer of the run */
int mine_simple(FpGrowthMiner *fpg, FpTree *tree)
{
  PathBuf pb = { nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
  Common com = { nullptr, 0, 0, (tbg_itemcnt(fpg->bag) + 63) / 64 };
  if (com.words < 1) com.words = 1;
  pb.seen = (uint64_t*)tv_calloc(((size_t)tree->cnt + 63) / 64, sizeof(uint64_t));
  int r = -1;
  if (fpg->decide) pb.com = &com;
  if (pb.seen && index_nodes(tree, &pb) && (!pb.com || com_top(&com, tree))) {
    tree->paths = &pb;
    memset(work_area(fpg).cnts, 0, (size_t)tree->cnt * sizeof(int));  /* see build_cond */
    r = pb.com ? rec_simple<true>(fpg, tree) : rec_simple<false>(fpg, tree);
    tree->paths = nullptr;
  }
  tv_free(com.down);
  tv_free(pb.first);
  tv_free(pb.seen);
  tv_free(pb.data);
  return r;
}

/* registers the items behind place `at` of the flat first level as
   perfect extensions (the one transaction of a header) */
void flat_pex(ItemSetReporter *rep, const FpTree *tree, uint32_t at)
{
  const PathBuf *pb = tree->paths;
  for (const int *a = pb->flat + at + 1; *a != FLAT_END; a++) {
    if (*a < 0) isr_addpexpk(rep, *a);
    else        isr_addpex(rep, tree->hdrs[*a].item);
  }
}

/* The simple variant with the first level from an array (as run_tree
   with a tree): every transaction's mapped items descending (so that the
   items behind a place are its path towards the root), FLAT_END, its
   weight; the places of each header's items listed in the path buffer's
   index (first, occ) in array order.  The headers and the node pool of
   the conditional trees are those of an FpTree without nodes. */
int run_flat(FpGrowthMiner *fpg, int dir)
{
  TransactionBag  *bag = fpg->bag;
  ItemSetReporter *rep = fpg->report;
  bool packed = (fpg->mode & FPG_FIM16) && tbg_packed(bag);
  int r, h = begin(fpg, 3, packed ? SEL_PACKED : 0, &r);
  if (h <= 0) return r;
  fpg->dir = dir;
  SixteenItemsMachine *fim = nullptr;
  FpTree *tree = nullptr;
  PathBuf pb = { nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
  int *arena = nullptr;
  r = -1;
  size_t cap = (size_t)tbg_extent(bag) + 2 * (size_t)tbg_cnt(bag) + 1, at = 0, occs = 0;
  bool discard = fpg->discard && fpg->threads <= 1;
  WorkArea w = work_area(fpg);
  if (packed) fim = m16_create(dir, fpg->supp, rep);
  if (packed && !fim) goto done;
  tree = tree_create(fpg, h, dir, fim, bag_frqs(fpg));
  if (!tree) goto done;
  arena = (int*)tv_malloc(cap * sizeof(int));
  if (!arena) goto done;
  for (int k = tbg_cnt(bag); --k >= 0; ) {
    if (k >= AHEAD) __builtin_prefetch(tbg_tract(bag, k - AHEAD));
    if ((k & 1023) == 0 && sig_aborted()) goto done;
    const Transaction *t = tbg_tract(bag, k);
    int *list = w.items;
    int n = map_tract(w.map, t, list), wg = ta_wgt(t);
    if (n > 0) {
      if (list[0] < 0) {
        tree->hdrs[0].item |= list[0];
        if (dir > 0) m16_add(fim, (unsigned)list[0], wg);
      }
      for (int j = n; --j >= 0; ) arena[at++] = list[j];
      arena[at++] = FLAT_END; arena[at++] = wg; occs += (size_t)n;
    }
    if (discard) tbg_droptas(bag, k);
  }
  pb.seen = (uint64_t*)tv_calloc(((size_t)h + 63) / 64, sizeof(uint64_t));
  pb.first = (uint32_t*)tv_calloc((size_t)h + 1, sizeof(uint32_t));
  pb.occ = (uint32_t*)tv_malloc((occs + 1) * sizeof(uint32_t));
  if (!pb.seen || !pb.first || !pb.occ) goto done;
  for (size_t p = 0; p < at; p++) {
    int v = arena[p];
    if (v == FLAT_END) { p++; continue; }   /* (skip the weight) */
    pb.first[((v < 0) ? 0 : v) + 1]++;
  }
  for (int k = 0; k < h; k++) pb.first[k + 1] += pb.first[k];
  for (size_t p = 0; p < at; p++) {
    int v = arena[p];
    if (v == FLAT_END) { p++; continue; }
    pb.occ[pb.first[(v < 0) ? 0 : v]++] = (uint32_t)p;
  }
  for (int k = h; k > 0; k--) pb.first[k] = pb.first[k - 1];
  pb.first[0] = 0;
  pb.top = tree; pb.flat = arena;
  tree->paths = &pb;
  memset(w.cnts, 0, (size_t)h * sizeof(int));
  r = rec_simple<false>(fpg, tree);
  tree->paths = nullptr;
  if (r >= 0) r = isr_report(rep);
done:
  tv_free(pb.occ); tv_free(pb.first); tv_free(pb.seen); tv_free(pb.data);
  tv_free(arena);
  if (tree) tree_delete(tree);
  if (fim) m16_delete(fim);
  finish(fpg);
  return r;
}

} // namespace

extern "C" int fpg_simple(FpGrowthMiner *fpg)
{
  int dir = (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  if (fpg->decide)                      /* closed sets decided here (the */
    return run_tree(fpg, 3, dir, mine_simple);   /* reporter has no filter) */
  /* the array on sparse data, and places that fit the index */
  const TransactionBag *bag = fpg->bag;
  double size  = (double)tbg_extent(bag) + 2.0 * tbg_cnt(bag);
  bool flat = (fpg->flat > 0) || ((fpg->flat == 0) && sparse_bag(bag));
  if (flat && (size < (double)UINT32_MAX)) return run_flat(fpg, dir);
  return run_tree(fpg, 3, dir, mine_simple);
}

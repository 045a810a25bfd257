/* fpg_simple.cpp: the simple FP-growth variant.  Every conditional database
   becomes a new FpTree (nodes from the shared node pool, released after
   each conditional tree, so that the siblings of a level share the same
   nodes).  With packed items header 0 of every tree
   stands for the packed items, which the 16-items machine mines: with
   direction +1 it is fed while a conditional tree is built and mined first,
   so that the packed items it finds infrequent or perfect are cut from all
   deeper paths; with direction -1 it is fed from header 0 and mined last. */
#include <bit>
#include <climits>
#include <cstring>

#include "mining/fpgrowth/fptree.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::fpg;

namespace {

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

/* Walks the ancestors of every node of header i once: adds the node's
   support to the counter of each ancestor's header, marks the header in
   the path buffer's bits and records the path in the buffer (support,
   length, items leaf to root), so that the tree is built from the buffer
   without chasing the pointers again.  The number of ints recorded, or -1
   when memory runs out; *low becomes the smallest header met (i if none). */
ptrdiff_t count_paths(const FpTree *tree, int i, int *cnts, int *low)
{
  PathBuf *pb = tree->paths;
  uint64_t *seen = pb->seen;
  const NodePool *pool = tree->pool;
  size_t used = 0;
  int lo = i;
  for (uint32_t x = tree->hdrs[i].list; x; ) {
    if (!reserve(pb, used, (size_t)i + 2)) return -1;
    const FpNode *node = node_at(pool, x);
    x = node->succ;
    /* The nodes of a header lie all over the tree: fetch the next ones
       while this path is walked. */
    if (x) {
      const FpNode *n1 = node_at(pool, x);
      if (n1->succ) __builtin_prefetch(node_at(pool, n1->succ));
      if (n1->parent) __builtin_prefetch(node_at(pool, n1->parent));
    }
    int *rec = pb->data + used, *p = rec + 2, s = node->supp, last = i;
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
    if (last < lo) lo = last;             /* (the path ascends to the leaf) */
    rec[0] = s; rec[1] = (int)(p - rec - 2);
    used = (size_t)(p - pb->data);
  }
  *low = lo;
  return (ptrdiff_t)used;
}

/* Builds the conditional tree of header i of tree in cond (header array
   allocated by the caller).  Packed masks on the paths are restricted to
   the allowed packed items.  1 if cond is to be mined, 0 if it got no
   header, -1 when memory runs out. */
int build_cond(FpGrowthMiner *fpg, const FpTree *tree, int i, FpTree *cond,
               int allowed)
{
  ItemSetReporter *rep = fpg->report;
  const FpHeader *hdrs = tree->hdrs;
  WorkArea w = work_area(fpg);
  int *cnts = w.cnts, *map = w.map;
  int first = tree->fim ? 1 : 0;        /* header 0: the packed items */
  int lo;                               /* cnts and bits are 0 on entry */
  ptrdiff_t used = count_paths(tree, i, cnts, &lo);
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
  for (const int *rec = tree->paths->data, *end = rec + used; rec < end; ) {
    int s = rec[0], n = rec[1];
    int *p = map;                       /* map the path below map, so that */
    for (const int *a = rec + 2, *e = a + n; a < e; a++) {
      if (is_packed(*a)) {              /* it reads root to leaf */
        int bits = *a & allowed & 0xffff;
        if (bits) *--p = packed_mask(static_cast<unsigned>(bits)); }
      else if (map[*a] >= 0) *--p = map[*a];
    }
    if (add_smp16(cond, p, (int)(map - p), s) < 0) return -1;
    rec += 2 + n;
  }
  return 1;
}

/* Mines an FpTree (packed or not); the last reporter result, 1 when tail
   pruning cut the call, -1 on failure or abort. */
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
      if (tree->dir < 0)
        for (uint32_t x = h->list; x; x = node_at(pool, x)->succ)
          m16_add(fim, (unsigned)node_at(pool, x)->item, node_at(pool, x)->supp);
      r = m16_mine(fim);
      if (r < 0) break;
      allowed = r; continue;
    }
    r = isr_add(rep, h->item, h->supp);
    if (r < 0) break;
    if (r == 0) continue;               /* refused by the filter */
    if (!node_at(pool, h->list)->succ)  /* one node: its path is perfect */
      add_path_pex(rep, tree, h->list);
    else if (cond) {
      r = build_cond(fpg, tree, i, cond, allowed);
      if (r > 0) r = rec_simple(fpg, cond);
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
  PathBuf pb = { nullptr, 0, nullptr };
  pb.seen = (uint64_t*)tv_calloc(((size_t)tree->cnt + 63) / 64, sizeof(uint64_t));
  if (!pb.seen) return -1;
  tree->paths = &pb;
  memset(work_area(fpg).cnts, 0, (size_t)tree->cnt * sizeof(int));  /* see build_cond */
  int r = rec_simple(fpg, tree);
  tree->paths = nullptr;
  tv_free(pb.seen);
  tv_free(pb.data);
  return r;
}

} // namespace

extern "C" int fpg_simple(FpGrowthMiner *fpg)
{
  int dir = (fpg->target & (TARGET_CLOSED | TARGET_MAXIMAL)) ? -1 : +1;
  return run_tree(fpg, 3, dir, mine_simple);
}

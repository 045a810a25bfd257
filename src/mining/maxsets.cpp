/* maxsets.cpp: maximal sets among the leaves of a tree of closed sets by
   their transaction sets: recording walk, minimality test in a set trie,
   reporting walk. */
#include "mining/maxsets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mining/growbuf.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace tarvo::maxsets {
namespace {

using Word = uint64_t;
constexpr int BITS = 64;

constexpr unsigned char MAXIMAL = 1;    /* verdict: the leaf is maximal */
constexpr unsigned char MINIMAL = 2;    /* its transaction set has no proper
                                           subset among the leaves' */

/* a leaf: its transactions (a bit set at off in the word store, or
   ascending indices at off in the index store), their number and the
   number of items */
struct Leaf {
  size_t off;
  int card, len;
};

/* a node of the set trie: a transaction index, whether a stored set ends
   here, first child and next sibling (indices; children ascending) */
struct TNode {
  int elem, end, child, sib;
};

struct State {
  int n = 0;                            /* number of transactions */
  int W = 0;                            /* words per transaction set */
  Word *ibits = nullptr;                /* per item: its transactions */
  GrowBuf<Word> dbits;                  /* per level: the current set's */
  GrowBuf<int>  ditems;                 /* per level: the item added */
  int depth = 0;                        /* levels valid in dbits/ditems */
  bool dense = true;                    /* transaction sets as bit sets */
  GrowBuf<Word> sets;                   /* the leaves' bit sets */
  GrowBuf<int>  rows;                   /* the leaves' index lists */
  GrowBuf<Leaf> leaves;
  unsigned char *verdict = nullptr;     /* per leaf: maximal */
  size_t next = 0;                      /* second walk: next leaf */

  ~State() {
    tv_free(ibits); tv_free(dbits.base); tv_free(ditems.base);
    tv_free(sets.base); tv_free(rows.base); tv_free(leaves.base); tv_free(verdict);
  }
};

/* The item bit sets over the transactions with items and positive
   weight; levels 0 (all of them).  False when memory runs out. */
bool setup(State &st, TransactionBag *bag, int dense)
{
  int n = 0, k = tbg_itemcnt(bag);
  for (int i = 0; i < tbg_cnt(bag); i++) {
    const Transaction *t = tbg_tract(bag, i);
    if ((ta_wgt(t) > 0) && (*ta_items(t) != TA_END)) n++;
  }
  st.n = n;
  st.dense = (n <= dense);
  st.W = (n + BITS - 1) / BITS;
  if (st.W == 0) st.W = 1;
  size_t W = (size_t)st.W;
  st.ibits = (Word*)tv_calloc((size_t)k * W + 1, sizeof(Word));
  if (!st.ibits || !st.dbits.ensure(W)) return false;
  int r = 0;
  for (int i = 0; i < tbg_cnt(bag); i++) {
    const Transaction *t = tbg_tract(bag, i);
    if ((ta_wgt(t) <= 0) || (*ta_items(t) == TA_END)) continue;
    for (const int *p = ta_items(t); *p != TA_END; p++)
      st.ibits[(size_t)*p * W + (size_t)(r / BITS)] |= (Word)1 << (r % BITS);
    r++;
  }
  memset(st.dbits.base, 0, W * sizeof(Word));
  for (int j = 0; j < n; j++) st.dbits.base[j / BITS] |= (Word)1 << (j % BITS);
  return true;
}

/* first walk: the transactions of the offered leaf, from the levels it
   shares with the leaf before it */
int record(ItemSetReporter *rep, void *data)
{
  State &st = *(State*)data;
  int cnt = isr_cnt(rep);
  const int *items = isr_items(rep);
  size_t W = (size_t)st.W;
  if (!st.dbits.ensure(((size_t)cnt + 1) * W) || !st.ditems.ensure((size_t)cnt + 1))
    return -1;
  int d = 0;
  while ((d < st.depth) && (d < cnt) && (st.ditems.base[d] == items[d])) d++;
  for (; d < cnt; d++) {
    const Word *a = st.dbits.base + (size_t)d * W;
    const Word *b = st.ibits + (size_t)items[d] * W;
    Word *c = st.dbits.base + ((size_t)d + 1) * W;
    for (size_t x = 0; x < W; x++) c[x] = a[x] & b[x];
    st.ditems.base[d] = items[d];
  }
  st.depth = cnt;
  const Word *c = st.dbits.base + (size_t)cnt * W;
  int card = 0;
  for (size_t x = 0; x < W; x++) card += __builtin_popcountll(c[x]);
  Leaf leaf{st.dense ? st.sets.top : st.rows.top, card, cnt};
  if (st.dense) {
    if (!st.sets.ensure(st.sets.top + W)) return -1;
    memcpy(st.sets.base + st.sets.top, c, W * sizeof(Word));
    st.sets.top += W;
  }
  else {
    if (!st.rows.ensure(st.rows.top + (size_t)card)) return -1;
    for (size_t x = 0; x < W; x++)
      for (Word w = c[x]; w; w &= w - 1)
        st.rows.base[st.rows.top++] = (int)(x * BITS) + __builtin_ctzll(w);
  }
  return st.leaves.push(leaf) ? 0 : -1;
}

/* second walk: the offered leaf goes to the reporter if it is maximal */
int emit(ItemSetReporter *rep, void *data)
{
  State &st = *(State*)data;
  size_t i = st.next++;
  if ((i >= st.leaves.top) || !(st.verdict[i] & MAXIMAL)) return 0;
  isr_setjourn(rep, nullptr, nullptr);
  int r = isr_report(rep);
  isr_setjourn(rep, emit, data);
  return r;
}

/* The set trie of the minimal transaction sets seen so far. */
struct Trie {
  GrowBuf<TNode> nodes;                 /* node 0: the root */
  int *stack = nullptr;                 /* search frames: next child */
  Word *marks = nullptr;                /* the query's transactions */
  ~Trie() { tv_free(nodes.base); tv_free(stack); tv_free(marks); }

  bool init(int n, int W) {
    stack = (int*)tv_malloc(((size_t)n + 2) * sizeof(int));
    marks = (Word*)tv_calloc((size_t)W, sizeof(Word));
    return stack && marks && nodes.push(TNode{-1, 0, -1, -1});
  }

  bool insert(const int *set, int n) {
    int node = 0;
    for (int k = 0; k < n; k++) {
      int prev = -1, c = nodes.base[node].child;   /* prev: sibling before */
      while ((c >= 0) && (nodes.base[c].elem < set[k])) { prev = c; c = nodes.base[c].sib; }
      if ((c >= 0) && (nodes.base[c].elem == set[k])) { node = c; continue; }
      int at = (int)nodes.top;
      if (!nodes.push(TNode{set[k], 0, -1, c})) return false;
      if (prev < 0) nodes.base[node].child = at; else nodes.base[prev].sib = at;
      node = at;
    }
    nodes.base[node].end = 1;
    return true;
  }

  /* whether a stored set is a subset of the given one (ascending) */
  bool has_subset(const int *set, int n) {
    for (int k = 0; k < n; k++) marks[set[k] / BITS] |= (Word)1 << (set[k] % BITS);
    int last = (n > 0) ? set[n - 1] : -1;
    bool found = false;
    int sp = 0;
    stack[0] = nodes.base[0].child;
    while (sp >= 0) {
      int c = stack[sp];
      if ((c < 0) || (nodes.base[c].elem > last)) { sp--; continue; }
      const TNode &t = nodes.base[c];
      stack[sp] = t.sib;
      if (!(marks[t.elem / BITS] & ((Word)1 << (t.elem % BITS)))) continue;
      if (t.end) { found = true; break; }
      stack[++sp] = t.child;
    }
    for (int k = 0; k < n; k++) marks[set[k] / BITS] = 0;
    return found;
  }
};

/* order of the leaves: by number of transactions, equal transaction sets
   next to each other, the longest leaf first */
struct Before {
  const State &st;
  const Leaf *lv;
  int cmp(int a, int b) const {
    if (lv[a].card != lv[b].card) return (lv[a].card < lv[b].card) ? -1 : 1;
    if (st.dense) {                     /* few words: no call */
      const Word *x = st.sets.base + lv[a].off, *y = st.sets.base + lv[b].off;
      for (int k = 0; k < st.W; k++)
        if (x[k] != y[k]) return (x[k] < y[k]) ? -1 : 1;
      return 0;
    }
    return memcmp(st.rows.base + lv[a].off, st.rows.base + lv[b].off,
                  (size_t)lv[a].card * sizeof(int));
  }
  bool operator()(int a, int b) const {
    int c = cmp(a, b);
    if (c != 0) return c < 0;
    if (lv[a].len != lv[b].len) return lv[a].len > lv[b].len;
    return a < b;
  }
};

/* the transactions of a leaf in ascending order (buf: room for all) */
const int *members(const State &st, const Leaf &f, int *buf)
{
  if (!st.dense) return st.rows.base + f.off;
  const Word *c = st.sets.base + f.off;
  int k = 0;
  for (int x = 0; x < st.W; x++)
    for (Word w = c[x]; w; w &= w - 1) buf[k++] = x * BITS + __builtin_ctzll(w);
  return buf;
}

/* The verdict of every leaf.  The transaction sets are taken by growing
   size, those of one size tested before any of them is stored, so the
   trie holds exactly the minimal sets smaller than the one tested; equal
   sets lie next to each other with the longest leaf first.  False when
   memory runs out or on an abort. */
bool decide(State &st)
{
  size_t L = st.leaves.top;
  st.verdict = (unsigned char*)tv_calloc(L + 1, 1);
  int *order = (int*)tv_malloc((L + 1) * sizeof(int));
  int *buf = (int*)tv_malloc(((size_t)st.n + 1) * sizeof(int));
  Trie trie;
  bool ok = st.verdict && order && buf && trie.init(st.n, st.W);
  const Leaf *lv = st.leaves.base;
  Before before{st, lv};
  if (ok) {
    for (size_t i = 0; i < L; i++) order[i] = (int)i;
    std::sort(order, order + L, before);
  }
  size_t i = 0, stored = 0;             /* [stored, i): tested, not stored */
  while (ok && (i < L)) {
    if (((i & 1023) == 0) && sig_aborted()) { ok = false; break; }
    const Leaf &f = lv[order[i]];
    for (; ok && (stored < i) && (lv[order[stored]].card < f.card); stored++) {
      const Leaf &p = lv[order[stored]];
      if ((st.verdict[order[stored]] & MINIMAL) && !trie.insert(members(st, p, buf), p.card))
        ok = false;
    }
    size_t g = i + 1;                   /* [i, g): one transaction set */
    while ((g < L) && (before.cmp(order[i], order[g]) == 0)) g++;
    if (ok && !trie.has_subset(members(st, f, buf), f.card)) {
      st.verdict[order[i]] = MINIMAL;
      if ((g == i + 1) || (lv[order[i + 1]].len < f.len)) st.verdict[order[i]] |= MAXIMAL;
    }
    i = g;
  }
  tv_free(order);
  tv_free(buf);
  return ok;
}

}  // namespace

int report(TransactionBag *bag, int bound, ItemSetReporter *rep, Walk walk, void *tree,
           int dense)
{
  State st;
  if (!setup(st, bag, dense)) return -1;
  isr_setjourn(rep, record, &st);
  int r = walk(tree, bound, rep);
  isr_setjourn(rep, nullptr, nullptr);
  if (r < 0) return r;
  if (!decide(st)) return -1;
  isr_setjourn(rep, emit, &st);
  r = walk(tree, bound, rep);
  isr_setjourn(rep, nullptr, nullptr);
  return r;
}

}  // namespace tarvo::maxsets

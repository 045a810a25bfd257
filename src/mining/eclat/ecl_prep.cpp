/* ecl_prep.cpp: the preparation of the transactions for the variants'
   own closed/maximal checks.  The bag's separate steps (tbg_itsort,
   tbg_bitmark, tbg_sortsz) each walk every transaction, and the sort by
   size calls a comparison function that reads two transactions for every
   comparison.  Here one pass sorts the items of a transaction, marks its
   items below 32 and makes a key of its size and first items; the keys are
   sorted, and only keys that tie read their transactions.  With several
   threads each takes a slice of the transactions and sorts its keys, and
   the sorted runs are merged.  The result is the bag the separate steps
   give: the transactions in descending order of size, then of their items
   (equal transactions are neighbours, for tbg_reduce). */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <sched.h>

#include "mining/eclat/ecl_int.h"
#include "util/forkjoin.h"

namespace {

constexpr int MAXPREP = 64;           /* threads of the preparation */

/* A transaction's sort key: its size and its first items, each item + 1
   in a field of `width` bits (TA_END, lowest in the order, as 0), as many
   as fit into 96 bits; only transactions whose keys tie are compared item
   by item, from the first item not in the key on. */
struct Key {
  uint64_t hi, lo;                      /* size, then the items' fields */
  Transaction *t;
};

struct Keying {
  int width, inkey;                     /* bits per item, items in the key */
};

Keying keying(int items)
{
  int w = 1;
  while ((w < 31) && ((1LL << w) <= items)) w++;   /* items + 1 values */
  return Keying{ w, 96 / w };
}

/* the key of t, whose first n slots hold its items (the others up to
   t->size hold TA_END) */
Key make_key(Transaction *t, int n, Keying kg)
{
  const int *p = ta_items(t);
  uint64_t hi = 0, lo = 0;              /* items: the low 96 bits */
  for (int k = 0; k < kg.inkey; k++) {
    uint64_t v = (k < n) ? (uint64_t)p[k] + 1 : 0;
    hi = (hi << kg.width) | (lo >> (64 - kg.width));
    lo = (lo << kg.width) | v;
  }
  return Key{ hi | ((uint64_t)(uint32_t)t->size << 32), lo, t };
}

/* descending order of keys, then of the items not in the key */
struct Before {
  int from;                             /* the first item not in the key */
  bool operator()(const Key &x, const Key &y) const {
    if (x.hi != y.hi) return x.hi > y.hi;
    if (x.lo != y.lo) return x.lo > y.lo;
    if (x.t->size <= from) return false;
    for (const int *p = ta_items(x.t) + from, *q = ta_items(y.t) + from; ; p++, q++) {
      if (*p != *q) return *p > *q;
      if (*p == TA_END) return false;
    }
  }
};

/* sorts n items in direction dir (insertion sort for short lists) */
void sort_items(int *items, int n, int dir)
{
  if (n > 16) { int_qsort(items, (size_t)n, dir); return; }
  for (int i = 1; i < n; i++) {
    int v = items[i], j = i;
    if (dir >= 0) for (; (j > 0) && (items[j - 1] > v); j--) items[j] = items[j - 1];
    else          for (; (j > 0) && (items[j - 1] < v); j--) items[j] = items[j - 1];
    items[j] = v;
  }
}

/* whether x and y are equal transactions */
bool same(const Key &x, const Key &y, int from)
{
  if ((x.hi != y.hi) || (x.lo != y.lo)) return false;
  if (x.t->size <= from) return true;
  for (const int *p = ta_items(x.t) + from, *q = ta_items(y.t) + from; ; p++, q++) {
    if (*p != *q) return false;
    if (*p == TA_END) return true;
  }
}

/* The work of the threads, in phases: the slices of the transactions
   (items sorted and marked, keys made and sorted per slice), the rounds
   of the pairwise merge of the sorted slices (the width doubling), and the
   slices of the sorted keys (the transactions put in order, equal ones
   merged).  A thread takes the tasks of a phase until none is left and
   waits until all of them are done before it goes to the next; every task
   taken is done by a running thread, so the waits end whatever the number
   of threads that could be started. */
constexpr int MAXPHASE = 10;

struct Job {
  Transaction **tracts;
  Key *keys[2];                         /* the keys, room for a merge */
  int cnt, slices, dir;
  bool reduce;                          /* merge equal transactions */
  Keying kg;
  int phases, tasks[MAXPHASE], parts[MAXPHASE];
  std::atomic<int> take[MAXPHASE], done[MAXPHASE];
};

/* the first transaction of slice s (s >= slices: the end) */
int bound(const Job *j, int s)
{
  if (s > j->slices) s = j->slices;
  return (int)((long long)j->cnt * s / j->slices);
}

void prep_slice(Job *j, int s)
{
  int lo = bound(j, s), hi = bound(j, s + 1);
  Key *keys = j->keys[0];
  for (int k = lo; k < hi; k++) {
    Transaction *t = j->tracts[k];
    int *items = t->items, n = 0;
    while ((n < t->size) && (items[n] != TA_END)) n++;
    sort_items(items, n, j->dir);
    ta_bitmark(t);
    keys[k] = make_key(t, n, j->kg);
  }
  std::sort(keys + lo, keys + hi, Before{ j->kg.inkey });
}

/* How many of the first d keys of the merge of a (na keys) and b (nb)
   come from a; the merge takes a's key where two are equal. */
int corank(const Key *a, int na, const Key *b, int nb, int d, Before before)
{
  int lo = (d > nb) ? d - nb : 0, hi = (d < na) ? d : na;
  while (lo < hi) {
    int i = lo + (hi - lo) / 2;
    if (before(b[d - i - 1], a[i])) hi = i; else lo = i + 1;
  }
  return lo;
}

/* Task k of round r (1, 2, ...), which merges runs of 2^(r-1) slices in
   pairs: part k % parts of merge k / parts.  A round's merges are split
   into parts of equal output, so that every round keeps all threads
   busy (the last round is one merge of all keys). */
void merge_runs(Job *j, int r, int k)
{
  int w = 1 << (r - 1), parts = j->parts[r], m = k / parts, q = k % parts, s = 2 * w * m;
  const Key *src = j->keys[(r - 1) & 1];
  Key *dst = j->keys[r & 1];
  int lo = bound(j, s), mid = bound(j, s + w), hi = bound(j, s + 2 * w);
  Before before{ j->kg.inkey };
  const Key *a = src + lo, *b = src + mid;
  int na = mid - lo, nb = hi - mid, len = hi - lo;
  int d0 = (int)((long long)len * q / parts), d1 = (int)((long long)len * (q + 1) / parts);
  int i0 = corank(a, na, b, nb, d0, before), i1 = corank(a, na, b, nb, d1, before);
  std::merge(a + i0, a + i1, b + (d0 - i0), b + (d1 - i1), dst + lo + d0, before);
}

/* the transactions of slice s in the sorted order; each run of equal ones
   that begins in the slice gets their summed weight on its first, weight
   0 on the others */
void put_slice(Job *j, int s)
{
  const Key *keys = j->keys[(j->phases - 2) & 1];
  int lo = bound(j, s), hi = bound(j, s + 1), from = j->kg.inkey;
  for (int k = lo; k < hi; k++) {
    Transaction *t = keys[k].t;
    j->tracts[k] = t;
    if (!j->reduce || ((k > 0) && same(keys[k - 1], keys[k], from))) continue;
    for (int m = k + 1; (m < j->cnt) && same(keys[k], keys[m], from); m++) {
      t->wgt += keys[m].t->wgt; keys[m].t->wgt = 0; }
  }
}

void *prep_work(void *data)
{
  Job *j = static_cast<Job*>(data);
  for (int p = 0; p < j->phases; p++) {
    for (int k; (k = j->take[p].fetch_add(1, std::memory_order_relaxed)) < j->tasks[p]; ) {
      if (p == 0) prep_slice(j, k);
      else if (p == j->phases - 1) put_slice(j, k);
      else merge_runs(j, p, k);
      j->done[p].fetch_add(1, std::memory_order_release);
    }
    while (j->done[p].load(std::memory_order_acquire) < j->tasks[p]) sched_yield();
  }
  return nullptr;
}

} // namespace

namespace tarvo::ecl {

bool prep_checks(TransactionBag *bag, int dir, bool reduce, int threads)
{
  if ((tbg_mode(bag) & IB_WEIGHTS) || tbg_packed(bag)) return false;
  int cnt = tbg_cnt(bag);
  if (threads > cnt / 4096) threads = cnt / 4096;   /* slices worth a thread */
  if (threads > MAXPREP) threads = MAXPREP;
  if (threads < 1) threads = 1;
  Key *keys = (Key*)tv_malloc(2 * ((size_t)cnt + 1) * sizeof(Key));
  if (!keys) return false;
  Job job;
  job.tracts = tbg_tracts(bag); job.keys[0] = keys; job.keys[1] = keys + cnt + 1;
  job.cnt = cnt; job.slices = threads; job.dir = dir; job.reduce = reduce;
  job.kg = keying(tbg_itemcnt(bag));
  job.phases = 0;
  job.tasks[job.phases++] = threads;
  for (int w = 1; w < threads; w *= 2) {  /* merges of a round, in parts */
    int merges = (threads + 2 * w - 1) / (2 * w), p = job.phases++;
    job.parts[p] = (threads + merges - 1) / merges;
    job.tasks[p] = merges * job.parts[p];
  }
  job.tasks[job.phases++] = threads;
  for (int p = 0; p < job.phases; p++) { job.take[p].store(0); job.done[p].store(0); }
  /* (the calling thread takes tasks too; a task left to it after its own
     run finds nothing left to take) */
  tarvo::fork_join(threads, [&job](int) { prep_work(&job); });
  tv_free(keys);
  return true;
}

} // namespace tarvo::ecl

// tarvo16.cpp: the 16-items machine.
//
// Counting folds every mask into its restriction below its highest bit, so
// that afterwards the list of bit j is the conditional database of the item
// of bit j, restricted to the lower bits.  The recursion takes each bit's
// list as its projection: with direction +1 in place (the bits below the
// current one are done and free), with direction -1 into the next record.
// Bits 0 to 3 are handled with direct counter arithmetic.
#include "mining/tarvo16.h"

#include "util/alloc.h"

#include <climits>
#include <cstring>

// hibit: the range 2^b .. 2^(b+1) - 1 holds b; entries 0 and 1 hold 0
#define H0(b)  b,
#define H1(b)  H0(b)  H0(b)
#define H2(b)  H1(b)  H1(b)
#define H3(b)  H2(b)  H2(b)
#define H4(b)  H3(b)  H3(b)
#define H5(b)  H4(b)  H4(b)
#define H6(b)  H5(b)  H5(b)
#define H7(b)  H6(b)  H6(b)
#define H8(b)  H7(b)  H7(b)
#define H9(b)  H8(b)  H8(b)
#define H10(b) H9(b)  H9(b)
#define H11(b) H10(b) H10(b)
#define H12(b) H11(b) H11(b)
#define H13(b) H12(b) H12(b)
#define H14(b) H13(b) H13(b)
#define H15(b) H14(b) H14(b)

const unsigned char hibit[65536] = {
  0, H0(0) H1(1) H2(2) H3(3) H4(4) H5(5) H6(6) H7(7) H8(8) H9(9) H10(10)
  H11(11) H12(12) H13(13) H14(14) H15(15)
};

namespace {

static_assert(sizeof(hibit) == 65536, "one entry per 16-bit value");

constexpr int NBITS = 16;

// prjms[i]: the bits below bit i
constexpr unsigned short prjms[NBITS] = {
  0x0000, 0x0001, 0x0003, 0x0007, 0x000f, 0x001f, 0x003f, 0x007f,
  0x00ff, 0x01ff, 0x03ff, 0x07ff, 0x0fff, 0x1fff, 0x3fff, 0x7fff,
};

using Machine = SixteenItemsMachine;

// Appends the weight of a non-empty mask to its counter; a mask whose
// counter leaves zero enters the list of its highest bit.
inline void put(Machine *r, unsigned m, int w) {
  if (r->cnts[m] == 0) *r->ends[hibit[m]]++ = (unsigned short)m;
  r->cnts[m] += w;
}

// empties the list of bit i and zeroes the counters of its masks
void drop(Machine *r, int i) {
  for (unsigned short *p = r->btas[i]; p < r->ends[i]; p++) r->cnts[*p] = 0;
  r->ends[i] = r->btas[i];
  r->supps[i] = 0;
}

// empties the lists of bits 0 .. n-1 and zeroes the counters of the masks
// below 2^min(n,4), which the arithmetic for the low bits uses without lists
void wipe(Machine *r, int n) {
  for (int i = 0; i < n; i++) drop(r, i);
  int z = 1 << ((n < 4) ? n : 4);
  for (int m = 1; m < z; m++) r->cnts[m] = 0;
}

// supports of bits 0 .. n-1; folds every mask of the lists of bits n-1 .. 2
// into its restriction below its highest bit
void count(Machine *r, int n) {
  int *c = r->cnts;
  for (int i = n - 1; i >= 2; i--) {
    int s = 0;
    for (unsigned short *p = r->btas[i]; p < r->ends[i]; p++) {
      s += c[*p];
      unsigned a = *p & prjms[i];
      if (a) put(r, a, c[*p]);
    }
    r->supps[i] = s;
  }
  if (n > 1) r->supps[1] = c[3] + c[2];
  r->supps[0] = c[3] + c[1];
}

// Drops the bits below n that are infrequent or perfect extensions (support
// at least s, the support of the prefix; those go to the reporter) and
// returns the mask of the others.
int filter(Machine *r, int n, int s) {
  int f = 0;
  for (int i = n - 1; i >= 0; i--) {
    int si = r->supps[i];
    if (si >= s) isr_addpex(r->report, r->map[i]);
    if (si >= s || si < r->smin) { drop(r, i); continue; }
    f |= 1 << i;
  }
  return f;
}

// Projects the list of bit i of record r, restricted to the bits of f below
// i, into record t, and empties the source list.
void project(Machine *r, int i, int f, Machine *t) {
  t->map = r->map;
  r->supps[i] = 0;
  unsigned keep = (unsigned)f & prjms[i];
  for (unsigned short *p = r->btas[i]; p < r->ends[i]; p++) {
    unsigned a = *p & keep;
    if (a) put(t, a, r->cnts[*p]);
    r->cnts[*p] = 0;
  }
  r->ends[i] = r->btas[i];
}

// hands the items of the bits of a mask to the reporter as perfect extensions
void addpexs(Machine *r, unsigned bits) {
  for (int j = 0; bits; j++, bits >>= 1)
    if (bits & 1) isr_addpex(r->report, r->map[j]);
}

// reports the current set and pops its last item: 0, or -1 on failure
int report(Machine *r) {
  if (isr_report(r->report) < 0) return -1;
  isr_remove(r->report, 1);
  return 0;
}

// Reports the set of bit 1 and, below it, the pair of bits 1 and 0 (with
// bit 0 as a perfect extension where it is in every transaction of bit 1).
int rep_pair(Machine *r, int f) {
  ItemSetReporter *rep = r->report;
  int s1 = r->supps[1];
  if (!(f & 2) || s1 < r->smin) return 0;
  int k = isr_add(rep, r->map[1], s1);
  if (k <= 0) return k;
  if (f & 1) {
    int s = r->cnts[3];
    if (s >= s1) isr_addpex(rep, r->map[0]);
    else if (s >= r->smin) {
      k = isr_add(rep, r->map[0], s);
      if (k < 0 || (k > 0 && report(r) < 0)) return -1;
    }
  }
  return report(r);
}

// reports the set of bit 0
int rep_single(Machine *r, int f) {
  if (!(f & 1) || r->supps[0] < r->smin) return 0;
  int k = isr_add(r->report, r->map[0], r->supps[0]);
  if (k <= 0) return k;
  return report(r);
}

// Adds the item of bit i to the current set if it is frequent and in f:
// 1 added, 0 not added, -1 failure.
int enter(Machine *r, int i, int f) {
  if (!(f & (1 << i)) || r->supps[i] < r->smin) return 0;
  return isr_add(r->report, r->map[i], r->supps[i]);
}

// Sets the supports of the bits below n of a projection held in the low
// counters (masks below 2^n, n <= 3), drops infrequent bits and registers
// perfect extensions (support at least s); returns the remaining bits.
int lowfilter(Machine *r, int n, int f, int s) {
  int *c = r->cnts;
  r->supps[0] = c[1] + c[3];
  r->supps[1] = c[2] + c[3];
  if (n > 2) r->supps[2] = c[4] + c[5] + c[6] + c[7];
  int g = 0;
  for (int i = 0; i < n; i++) {
    if (!(f & (1 << i))) continue;
    int si = r->supps[i];
    if (si >= s) isr_addpex(r->report, r->map[i]);
    else if (si >= r->smin) g |= 1 << i;
  }
  return g;
}

int rec_pos(Machine *r, int n, int f);
int rec_neg(Machine *r, int n, int f);

// The generic step for a bit i >= 2 (>= 4 with direction +1): adds its item,
// projects its list into record t, counts, filters and recurses there, then
// reports the set.  A list with a single mask needs no recursion: its bits
// are in every transaction of bit i.  Returns 0 or -1 on failure.
int step(Machine *r, int i, int f, Machine *t) {
  int k = enter(r, i, f);
  if (k < 0) return -1;
  if (k == 0) { drop(r, i); return 0; }
  int s = r->supps[i];
  if (r->ends[i] - r->btas[i] == 1) {
    unsigned g = r->btas[i][0];
    drop(r, i);
    addpexs(r, g & (unsigned)f & prjms[i]);
  } else {
    project(r, i, f, t);
    count(t, i);
    int g = filter(t, i, s);
    if (((r->dir > 0) ? rec_pos(t, i, g) : rec_neg(t, i, g)) < 0) return -1;
  }
  return report(r);
}

// Positive direction: bits upward, every projection in place.
int rec_pos(Machine *r, int n, int f) {
  int *c = r->cnts;
  if (rep_single(r, f) < 0 || rep_pair(r, f) < 0) return -1;
  if (n < 3) { wipe(r, 2); return 0; }
  int k = enter(r, 2, f);
  if (k < 0) return -1;
  if (k > 0) {
    c[1] = c[5]; c[2] = c[6]; c[3] = c[7];
    if (rec_pos(r, 2, lowfilter(r, 2, f, r->supps[2])) < 0
    ||  report(r) < 0) return -1;
  }
  if (n == 3) { wipe(r, 3); return 0; }
  k = enter(r, 3, f);
  if (k < 0) return -1;
  if (k > 0) {
    c[1] = c[9]  + c[13]; c[2] = c[10] + c[14]; c[3] = c[11] + c[15];
    c[4] = c[12]; c[5] = c[13]; c[6] = c[14]; c[7] = c[15];
    if (rec_pos(r, 3, lowfilter(r, 3, f, r->supps[3])) < 0
    ||  report(r) < 0) return -1;
  }
  wipe(r, 4);
  for (int i = 4; i < n; i++)
    if (step(r, i, f, r) < 0) return -1;
  return 0;
}

// Negative direction: bits downward, projections into the next record.
int rec_neg(Machine *r, int n, int f) {
  for (int i = n - 1; i >= 2; i--)
    if (step(r, i, f, r + 1) < 0) return -1;
  if (rep_pair(r, f) < 0 || rep_single(r, f) < 0) return -1;
  wipe(r, (n < 2) ? n : 2);
  return 0;
}

int records(int dir) { return (dir > 0) ? 1 : NBITS; }

// Empties every record of the machine: totals, lists, counters, supports.
void clear_all(Machine *fim) {
  for (int k = 0; k < records(fim->dir); k++) {
    Machine *r = fim + k;
    wipe(r, NBITS - k);
    r->ttw = 0;
    r->tor = 0;
  }
}

}  // namespace

SixteenItemsMachine *m16_create(int dir, int supp, ItemSetReporter *report) {
  int n = records(dir);
  Machine *fim = (Machine *)tv_calloc((size_t)n, sizeof(Machine));
  if (!fim) return nullptr;
  fim->map = (int *)tv_malloc(NBITS * sizeof(int));
  if (!fim->map) { tv_free(fim); return nullptr; }
  m16_clrmap(fim);
  for (int k = 0; k < n; k++) {
    Machine *r = fim + k;
    int bits = NBITS - k;
    r->report = report;
    r->dir    = dir;
    r->smin   = supp;
    r->map    = fim->map;
    r->cnts   = (int *)tv_calloc((size_t)1 << bits, sizeof(int));
    // one block for all lists: the list of bit 0 at its start (room for
    // 2 masks), the list of bit j >= 1 at offset 2^j (room for 2^j masks)
    unsigned short *block = (unsigned short *)
      tv_malloc(((size_t)1 << bits) * sizeof(unsigned short));
    r->btas[0] = r->ends[0] = block;
    if (!r->cnts || !block) { m16_delete(fim); return nullptr; }
    for (int j = 1; j < bits; j++)
      r->btas[j] = r->ends[j] = block + ((size_t)1 << j);
  }
  return fim;
}

void m16_delete(SixteenItemsMachine *fim) {
  if (!fim) return;
  for (int k = 0; k < records(fim->dir); k++) {
    Machine *r = fim + k;
    tv_free(r->cnts);
    tv_free(r->btas[0]);        // the block of all lists
  }
  tv_free(fim->map);
  tv_free(fim);
}

int *m16_clrmap(SixteenItemsMachine *fim) {
  for (int i = 0; i < NBITS; i++) fim->map[i] = i;
  return fim->map;
}

// A transaction without weight changes no support; it only counts towards
// the total (so it never enters a list with a zero counter, which would let
// a mask into its list twice).
void m16_add(SixteenItemsMachine *fim, unsigned int mask, int wgt) {
  fim->ttw += wgt;
  unsigned m = mask & 0xffff;
  if (!m || wgt <= 0) return;
  fim->tor |= (unsigned short)m;
  put(fim, m, wgt);
}

void m16_addx(SixteenItemsMachine *fim, const int *items, int n, int wgt) {
  unsigned m = 0;
  for (int i = 0; i < n; i++) {
    int x = items[i];
    if (x < 0)           m |= (unsigned)x & 0xffff;
    else if (x < NBITS)  m |= 1u << x;
  }
  m16_add(fim, m, wgt);
}

void m16_adds(SixteenItemsMachine *fim, const int *items, int wgt) {
  int n = 0;
  while (items[n] != INT_MIN) n++;
  m16_addx(fim, items, n, wgt);
}

void m16_addtbg(SixteenItemsMachine *fim, const TransactionBag *bag) {
  for (int i = 0; i < tbg_cnt(bag); i++) {
    const Transaction *t = tbg_tract(bag, i);
    m16_adds(fim, ta_items(t), ta_wgt(t));
  }
}

void m16_clear(SixteenItemsMachine *fim) { clear_all(fim); }

int m16_mine(SixteenItemsMachine *fim) {
  if (fim->ttw <= 0) { clear_all(fim); return 0; }
  int s = isr_supp(fim->report);
  unsigned p = fim->tor;
  if (p == 0) { clear_all(fim); return 0; }
  if (fim->cnts[p] >= s) {      // every transaction holds all items
    addpexs(fim, p);
    clear_all(fim);
    return 0;
  }
  int n = hibit[p] + 1;
  count(fim, n);
  int f = filter(fim, n, s);
  int r = (fim->dir > 0) ? rec_pos(fim, n, f) : rec_neg(fim, n, f);
  if (r < 0) { clear_all(fim); return -1; }
  fim->ttw = 0;
  fim->tor = 0;
  return f;
}

/* patspec.cpp: pattern spectrum (counts of item sets by size and support). */
#include "report/patspec.h"

#include <string.h>

#include "util/alloc.h"

namespace {

constexpr SpectrumRow empty = { INT_MAX, INT_MIN, INT_MIN, 0, nullptr };

/* Grow the rows array so that it covers the given size. */
int grow_rows(PatternSpectrum *psp, int size)
{
  int r = psp->max;
  long long b = (r > 0) ? r : 0;
  long long n = (r < 33) ? b + 32 : b + b / 2;
  if (n < size)         n = size;
  if (n > psp->maxsize) n = psp->maxsize;
  SpectrumRow *rows = static_cast<SpectrumRow*>(
    tv_realloc(psp->rows, (size_t)(n + 1) * sizeof(SpectrumRow)));
  if (!rows) return -1;
  /* a fresh array gets empty rows from 0 on, so no row is ever undefined */
  for (long long i = psp->rows ? r + 1 : 0; i <= n; i++) rows[i] = empty;
  psp->rows = rows;
  psp->max  = (int)n;
  return 0;
}

/* Grow the support window of a row so that it covers supp.  The window
   grows in steps of at least 32 supports and starts either at the minimum
   support or more than 31 above it; a fresh row 0 (the empty set, whose
   support is the same for the whole spectrum) covers exactly one support. */
int grow_window(PatternSpectrum *psp, int size, int supp)
{
  SpectrumRow *row = psp->rows + size;
  long long m = psp->minsupp, s = supp, g, h;
  if (!row->frqs) {                      /* a row without counters */
    if (size == 0) g = h = s;
    else { g = (s - 32 > m + 31) ? s - 32 : m; h = s + 32; }
  }
  else if (size == 0) {                  /* row 0 asked for a second support: */
    g = (s < row->min) ? s : row->min;   /* cover exactly what is needed */
    h = (s > row->max) ? s : row->max;
  }
  else if (s > row->max) {               /* grow upward */
    g = (row->min > m + 31) ? row->min : m;
    h = (s - row->max > 31) ? s : (long long)row->max + 32;
  }
  else {                                 /* grow downward */
    long long c = (row->min - s > 31) ? s : (long long)row->min - 32;
    g = (c > m + 31) ? c : m;
    h = row->max;
  }
  if (h > psp->maxsupp) h = psp->maxsupp;
  size_t len = (size_t)(h - g + 1);
  uint64_t *frqs = static_cast<uint64_t*>(
    tv_realloc(row->frqs, len * sizeof(uint64_t)));
  if (!frqs) return -1;
  if (!row->frqs)
    memset(frqs, 0, len * sizeof(uint64_t));
  else {                                 /* move the old counters into place */
    size_t old   = (size_t)((long long)row->max - row->min + 1);
    size_t shift = (size_t)(row->min - g);
    memmove(frqs + shift, frqs, old * sizeof(uint64_t));
    memset(frqs, 0, shift * sizeof(uint64_t));
    memset(frqs + shift + old, 0, (len - shift - old) * sizeof(uint64_t));
  }
  row->frqs = frqs;
  row->min  = (int)g;
  row->max  = (int)h;
  return 0;
}

/* Make room for the cell (size, supp): 0, or -1 if memory runs out. */
int resize(PatternSpectrum *psp, int size, int supp)
{
  if (size > psp->max && grow_rows(psp, size) < 0) return -1;
  const SpectrumRow *row = psp->rows + size;
  if (supp >= row->min && supp <= row->max) return 0;
  return grow_window(psp, size, supp);
}

/* Set (add = 0) or increase (add = 1) the counter of a cell. */
int count(PatternSpectrum *psp, int size, int supp, uint64_t frq, int add)
{
  if (size < psp->minsize || size > psp->maxsize
  ||  supp < psp->minsupp || supp > psp->maxsupp)
    return 0;
  if (resize(psp, size, supp) < 0) return psp->err = -1;
  SpectrumRow *row = psp->rows + size;
  if (size > psp->cur) psp->cur = size;
  if (supp > row->cur) row->cur = supp;
  uint64_t *c   = row->frqs + (supp - row->min);
  uint64_t  old = *c;
  uint64_t  now = add ? old + frq : frq;
  if (old == 0 && now != 0) psp->sigcnt++;
  if (old != 0 && now == 0) psp->sigcnt--;
  *c = now;
  row->sum   += now - old;               /* modulo 2^64, also for a decrease */
  psp->total += now - old;
  return 0;
}

}  // namespace

PatternSpectrum* psp_create(int minsize, int maxsize, int minsupp, int maxsupp)
{
  PatternSpectrum *psp = static_cast<PatternSpectrum*>(
    tv_malloc(sizeof(PatternSpectrum)));
  if (!psp) return nullptr;
  if (minsize < 0) minsize = 0;
  if (minsupp < 0) minsupp = 0;
  if (maxsize < 0 || maxsize >= INT_MAX) maxsize = INT_MAX - 1;
  if (maxsupp < 0 || maxsupp >= INT_MAX) maxsupp = INT_MAX - 1;
  psp->minsize = minsize; psp->maxsize = maxsize;
  psp->minsupp = minsupp; psp->maxsupp = maxsupp;
  psp->sigcnt  = 0;       psp->total   = 0;
  psp->max     = psp->cur = minsize - 1;
  psp->err     = 0;
  psp->rows    = nullptr;
  return psp;
}

void psp_delete(PatternSpectrum *psp)
{
  if (!psp) return;
  psp_clear(psp);
  tv_free(psp->rows);
  tv_free(psp);
}

void psp_clear(PatternSpectrum *psp)
{
  if (psp->rows)
    for (int i = 0; i <= psp->max; i++) {
      tv_free(psp->rows[i].frqs);
      psp->rows[i] = empty;
    }
  psp->sigcnt = 0;
  psp->total  = 0;
  psp->err    = 0;
  psp->max    = psp->cur = psp->minsize - 1;
}

uint64_t psp_getfrq(const PatternSpectrum *psp, int size, int supp)
{
  if (size < psp->minsize || size > psp->cur || size > psp->max) return 0;
  const SpectrumRow *row = psp->rows + size;
  if (supp < row->min || supp > row->cur) return 0;
  return row->frqs[supp - row->min];
}

int psp_setfrq(PatternSpectrum *psp, int size, int supp, uint64_t frq)
{ return count(psp, size, supp, frq, 0); }

int psp_incfrq(PatternSpectrum *psp, int size, int supp, uint64_t frq)
{ return count(psp, size, supp, frq, 1); }

int psp_addpsp(PatternSpectrum *dst, const PatternSpectrum *src)
{
  if (!src->rows) return dst->err;
  for (int z = (src->minsize > 0) ? src->minsize : 0; z <= src->max; z++) {
    const SpectrumRow *row = src->rows + z;
    if (!row->frqs) continue;
    for (long long s = row->min; s <= row->max; s++) {
      uint64_t f = row->frqs[s - row->min];
      if (f && psp_incfrq(dst, z, (int)s, f) < 0) return dst->err;
    }
  }
  return dst->err;
}

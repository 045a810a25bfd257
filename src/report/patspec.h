/* patspec.h: pattern spectrum, a sparse table of item set counts by
   signature (size, support).

   Records
   - SpectrumRow: the counters of one size, a window of consecutive supports
     [lowest, highest] that grows on demand in steps of at least 32.  A row
     without counters has lowest INT_MAX, highest INT_MIN, largest used
     INT_MIN and no counter array.
   - PatternSpectrum: the limits of what is counted (sizes and supports,
     inclusive; a maximum of INT_MAX or more is stored as INT_MAX - 1), the
     rows 0 .. row limit (allocated in steps of at least 32 rows) and the
     totals.

   Invariants: the signature count equals the number of non-zero counters;
   the total equals the sum of the row totals; a row's window either starts
   at the minimum support or more than 31 above it; row 0 (the empty set)
   holds exactly one support.  Counts for cells outside the limits are
   ignored.  After an allocation failure the spectrum stays consistent (the
   failing row is unchanged) and its error flag is -1.

   Ownership: the spectrum owns its rows and their counter arrays.  A
   reporter owns the spectrum attached to it (see report.h). */
#ifndef TARVO_PATSPEC_H
#define TARVO_PATSPEC_H

#include <limits.h>
#include <stdint.h>
#include "util/export.h"

typedef struct {
  int       min;                /* support of the first counter (lowest) */
  int       max;                /* support of the last counter (highest) */
  int       cur;                /* largest support ever counted in the row */
  uint64_t  sum;                /* sum of the row's counters */
  uint64_t *frqs;               /* counters for supports min .. max, or null */
} SpectrumRow;

typedef struct {
  int          minsize;         /* smallest counted size */
  int          maxsize;         /* largest counted size */
  int          minsupp;         /* smallest counted support */
  int          maxsupp;         /* largest counted support */
  int          sigcnt;          /* number of non-zero cells */
  uint64_t     total;           /* sum of all counters */
  int          max;             /* row limit: rows 0 .. max exist */
  int          cur;             /* largest size ever counted */
  int          err;             /* 0, or -1 after an allocation failure */
  SpectrumRow *rows;            /* rows indexed by size, null at first */
} PatternSpectrum;

TARVO_BEGIN_DECLS

/* Create an empty spectrum counting sizes minsize .. maxsize and supports
   minsupp .. maxsupp (a maximum of INT_MAX or above, or a negative one,
   means no limit; a negative minimum counts as 0).  Null on failure. */
TARVO_API PatternSpectrum* psp_create(int minsize, int maxsize,
                                      int minsupp, int maxsupp);
TARVO_API void     psp_delete(PatternSpectrum *psp);
/* Drop all counters; the limits and the (empty) rows array stay. */
TARVO_API void     psp_clear(PatternSpectrum *psp);
/* Counter of a cell, 0 for any cell that was never counted. */
TARVO_API uint64_t psp_getfrq(const PatternSpectrum *psp, int size, int supp);
/* Set or add to the counter of a cell: 0, or -1 when memory runs out (the
   error flag is set then).  Cells outside the limits are ignored (0). */
TARVO_API int      psp_setfrq(PatternSpectrum *psp, int size, int supp,
                              uint64_t frq);
TARVO_API int      psp_incfrq(PatternSpectrum *psp, int size, int supp,
                              uint64_t frq);
/* Add every non-zero cell of src to dst; returns dst's error flag. */
TARVO_API int      psp_addpsp(PatternSpectrum *dst, const PatternSpectrum *src);

TARVO_END_DECLS

static inline int psp_minsize(const PatternSpectrum *p) { return p->minsize; }
static inline int psp_maxsize(const PatternSpectrum *p) { return p->maxsize; }
static inline int psp_minsupp(const PatternSpectrum *p) { return p->minsupp; }
static inline int psp_maxsupp(const PatternSpectrum *p) { return p->maxsupp; }
static inline int psp_sigcnt (const PatternSpectrum *p) { return p->sigcnt; }
static inline uint64_t psp_total(const PatternSpectrum *p) { return p->total; }
static inline int psp_error  (const PatternSpectrum *p) { return p->err; }
/* largest size ever counted (minimum size - 1 while nothing was counted) */
static inline int psp_cursize(const PatternSpectrum *p) { return p->cur; }
/* Support range of the cells of one size that may be non-zero: from the
   row's lowest support to its largest used one; lowest > largest (INT_MAX,
   INT_MIN) for a size without counters.  Walk a spectrum as
     for (z = psp_minsize(p); z <= psp_cursize(p); z++)
       for (s = psp_rowmin(p, z); s <= psp_rowmax(p, z); s++) ... */
static inline int psp_rowmin(const PatternSpectrum *p, int size)
{ return (size >= 0 && size <= p->max && p->rows) ? p->rows[size].min : INT_MAX; }
static inline int psp_rowmax(const PatternSpectrum *p, int size)
{ return (size >= 0 && size <= p->max && p->rows) ? p->rows[size].cur : INT_MIN; }

#endif

/* toolrun.h: mining a transaction file the way the command line tools do,
   for C programs (the native tool) and, through JNI, for the Java tool.

   A run names one of the library's entries ("fpgrowth", "eclat", ...) and
   gives the tool's settings in a TrRequest; the entry checks them exactly
   as its Java method does (the same messages) and maps them onto its
   miner.  The transactions come from a TaFile (tfile.h), so they never
   pass through another representation, and the sets or rules go straight
   from the reporter into a text file as lines.

   Records
   - TrRequest: the settings, as the tools' options give them.  Every entry
     reads the fields it uses and ignores the others.
   - TrOutput: the file, its title (written once at the start), the line
     formats of the reporter (header, separator, implication, information;
     null: the default) and the texts of the item values: names[i] is the
     text of value first + i (null entries and values outside: the decimal
     value).  The caller owns every string.
   - TrError: the outcome of a failed run: a code and a message.

   Nothing here is shared between threads; nothing prints except into the
   output.  The SIGINT handler of the library is installed while a run
   mines, so SIGINT ends it with TR_EABORT. */
#ifndef TARVO_TOOLRUN_H
#define TARVO_TOOLRUN_H

#include "data/tfile.h"
#include "util/export.h"

TARVO_BEGIN_DECLS

typedef struct {
  const char   *entry;        /* name of the entry */
  int           target;       /* TARGET_* (tract.h) */
  int           zmin, zmax;   /* zmax < 0: no limit */
  int           eval, agg;    /* Java measure index, aggregation */
  int           variant, mode;/* algorithm variant, Java mode flags */
  int           threads;      /* fpgrowth: 0 one per processor */
  double        supp, conf, thresh;
  int           simidx;       /* jim: cover similarity, its threshold, */
  double        minsim;       /* the coefficients of the generic measure */
  const double *coeffs;       /* (null: the default) */
  int           ncoeffs;
  int           stat, maxext; /* apriacc, accretion */
  double        siglvl;
  int           ft;           /* sam, relim: fault-tolerant mining */
  int           tnorm;
  double        penalty, minwgt, limit;
  const int    *penitems;     /* per-item penalties (npen each) */
  const double *penvals;
  int           npen;
  int           consume;      /* tr_mine: the file's transactions are freed
                                 (tf_drop) once the miner holds them */
} TrRequest;

typedef struct {
  const char        *path;    /* null or "": standard output */
  const char        *title;   /* or null */
  const char        *header, *sep, *imp, *info;
  const char *const *names;
  int                first, nnames;
} TrOutput;

/* With the thread count 0 (one per processor) fpgrowth mines data of fewer
   than TR_SMALL items in all on one thread: starting the workers would
   cost more than they save. */
#define TR_SMALL   262144

#define TR_OK      0
#define TR_EARG    1          /* a setting the entry refuses (msg) */
#define TR_ENOMEM  2          /* out of memory */
#define TR_EABORT  3          /* aborted (SIGINT) */
#define TR_EIO     4          /* the file cannot be created or written (msg) */

typedef struct {
  int  code;
  char msg[512];
} TrError;

/* Initialises a request with the tools' defaults. */
TARVO_API void      tr_init (TrRequest *req);
/* Mines data with the request's entry and writes the lines: the number of
   sets or rules written, or -1 with err filled in.  Without a frequent
   item the file holds the title only and 0 is returned. */
TARVO_API long long tr_mine (TaFile *data, const TrRequest *req,
                             const TrOutput *out, TrError *err);
/* One set or rule of tr_collect: the item values of the set (of a rule's
   body), the value of the rule's head (INT_MIN for a set) and one value per
   report character (integer columns hold whole numbers).  Returns 0 to go
   on; nonzero ends the run with TR_EIO. */
typedef int (*TrLineFn)(void *data, const int *items, int n, int head,
                        const double *values);
/* Mines as tr_mine does but hands every set or rule to fn with the values
   of the report characters (those of the Java result arrays) instead of
   writing lines: the number of sets or rules, or -1 with err filled in. */
TARVO_API long long tr_collect(const TaFile *data, const TrRequest *req,
                               const char *report, TrLineFn fn, void *fdata,
                               TrError *err);
/* The pattern spectrum of surrogate data sets of data, as the spectrum
   commands compute it: cnt surrogates of method surr (SURROGATES of the
   Java binding) mined for the target, or with estimate != 0 estimated from
   smpls sampled sets per size with the dispersion factor.  fn gets every
   cell (size ascending, then support ascending) with its average count per
   data set.  Returns the number of cells, 0 without a frequent item, or -1
   with err filled in.  Progress goes to standard error as the Java entry
   prints it. */
typedef void (*TrCellFn)(void *data, int size, int supp, double frq);
TARVO_API long long tr_spectrum(const TaFile *data, int target, int zmin, int zmax,
                                int cnt, int surr, int seed, int threads, double supp,
                                int estimate, int smpls, double factor,
                                TrCellFn fn, void *fdata, TrError *err);
/* Whether the entry of the given name writes lines (every entry that has
   a file form); 0 for unknown names. */
TARVO_API int       tr_known(const char *entry);

TARVO_END_DECLS

#endif

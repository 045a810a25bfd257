/* report.h: the item set reporter, the single channel through which every
   mining algorithm emits its results.

   An algorithm walks its search space by pushing items onto the reporter's
   current set (isr_add), registering perfect extensions (isr_addpex: items
   contained in every transaction that contains the current set), asking
   for the current set to be reported (isr_report) and popping items again
   (isr_remove).  The reporter decides what leaves: it applies the size
   limits zmin .. zmax, the support limits, a per-size support border, an
   optional evaluation function with a threshold and, for the closed,
   maximal and generator targets, a filter (clomax.h) or a table of
   generators.  It expands the perfect extensions of a set into all the
   subsets they generate, counts what it reports per size, feeds an
   optional pattern spectrum (patspec.h) and hands each set to the
   set callback, or, when no consumer is installed, only counts (with
   binomial coefficients, so p perfect extensions cost O(p)).  Rules are
   reported with isr_reprule and the rule callback.

   Records: ItemSetReporter, the core (configuration, current set,
   counters, filters, callbacks; report.cpp and report_rules.cpp), which
   holds ReportText, the text output state (report_text.cpp).  Miners use
   both only through the functions and read accessors below.

   Layout of the current set: the perfect
   extension stack lies directly below the item array in one buffer, so
   pex_stack[0 .. p-1] (most recent first) followed by items[0 .. cnt-1]
   is one contiguous run, the full set.  item_flags serves two purposes at
   once: for an item i its high bit (ISR_USED) says that i is in the
   current set or registered as a perfect extension; for a level k its low
   31 bits count the perfect extensions registered while the set had k
   items.  supps[k] and wgts[k] are the support and weight of the set at
   level k; level 0 holds the total transaction weight.

   Invariants (p = items - pex_stack, the number of registered perfect
   extensions; isr_check returns the number of the first one violated, and
   builds with TARVO_CHECKS test them after every add, pex, report and
   remove):
     1. 0 <= cnt, 0 <= p, cnt + p <= capacity.
     2. The items of the current set and of the perfect extension stack are
        item codes below capacity, each at most once, and they are exactly
        the items with the ISR_USED bit.
     3. The level counters of levels 0 .. cnt add up to p.
     4. The supports of levels 0 .. cnt are not negative.
     5. The text output's formatted prefix lies within the current set:
        0 <= text.pfx <= cnt.
     6. output_mode is the mode the configuration gives (count only
        without consumers, fast text for the plain line format, else full).

   States, and the calls that move between them:
     CONFIGURING  after isr_createx.  The setters, in any order except the
                  target before anything that depends on it and the
                  spectrum after sizes and supports; isr_setup -> MINING.
     MINING       the current set, empty after isr_setup.  isr_add*,
                  isr_addpex, isr_report and isr_remove in any interleaving
                  that keeps the stack discipline (remove pops the most
                  recent items with the perfect extensions registered for
                  them); the whole-set calls (isr_iset, isr_rule, ...) at
                  any time; text formats and names may change (the line
                  buffer is laid out again); isr_setup again -> MINING with
                  an empty current set; isr_reset clears the counters.
     (any)        isr_rempsp if the spectrum is to outlive the reporter;
                  isr_delete ends it.

   Ownership: the reporter owns its filter, its generator table, an
   attached spectrum, its border and its text output state; the item base
   only if isr_delete is told so.  A reporter belongs to one thread. */
#ifndef TARVO_REPORT_H
#define TARVO_REPORT_H

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include "util/export.h"
#include "util/symtab.h"
#include "data/tract.h"
#include "report/clomax.h"
#include "report/patspec.h"

/* target codes; a target with several bits set counts as the highest */
#define TARGET_FREQUENT    0
#define TARGET_CLOSED      1
#define TARGET_MAXIMAL     2
#define TARGET_GENERATORS  4
#define TARGET_RULES       8

/* mode bits (second argument of isr_settarg) */
#define REPORT_NO_FILTER   0x10   /* no internal filter or generator table */
#define REPORT_NO_EXPAND   0x20   /* report only the full set (with all
                                     perfect extensions); set by isr_settarg
                                     for the closed and maximal targets */
#define REPORT_SORT        0x40   /* sort sets before generator lookups */
#define REPORT_WIDE_BUFFER 0x80   /* larger text output buffer */
#define REPORT_GENLOCAL    0x100  /* generator check without the subset that
                                     drops the first item of the current set
                                     (a parallel worker knows only sets that
                                     contain its branch item) */
#define REPORT_DECIDED     0x200  /* the miner decides closedness and
                                     maximality: the filter is neither
                                     asked nor fed (isr_decided) */

#define ISR_USED   ((uint32_t)0x80000000u)  /* item flag: in use */
#define ISR_PEXCNT ((uint32_t)0x7fffffffu)  /* level word: pex count */

typedef struct ItemSetReporter ItemSetReporter;

/* evaluation function: a value for the current set */
typedef double ISR_EVALFN (ItemSetReporter *rep, void *data);
/* receives every reported item set (the current set of the reporter) */
typedef void   ISR_REPOFN (ItemSetReporter *rep, void *data);
/* receives every reported rule: the current set holds body and head,
   item is the head, body and head are the body and head supports */
typedef void   ISR_RULEFN (ItemSetReporter *rep, void *data,
                           int item, int body, int head);
/* receives a reported set unexpanded, with its p perfect extensions
   (isr_pexs(rep)[0 .. p-1]): it stands for the current set extended by
   every subset of them whose size lies in zmin .. zmax, supersets before
   subsets (the order of the set callback); the reporter has counted them */
typedef void   ISR_BLOCKFN(ItemSetReporter *rep, void *data, int p);
/* receives every report that passed the filter, unexpanded, before the
   limits and the counters; 0, or -1 to fail the report */
typedef int    ISR_JOURNFN(ItemSetReporter *rep, void *data);

/* One piece of a parsed information format: a literal text (letter 0), or
   a letter with its precision (-1: default) and its whole field as text,
   written unchanged when the letter has no value.  The step says what the
   piece writes in a rule line (a REPORT_STEP_ value), decided once when
   the format is parsed. */
typedef struct {
  const char  *text;            /* the text or the field */
  int          len;             /* its length */
  char         letter;          /* format letter, or 0 */
  signed char  prec;            /* precision, or -1 */
  unsigned char step;           /* the piece's step in a rule line */
} ReportField;

/* The text output state of a reporter (report_text.cpp): the line formats,
   the item names, the preformatted integers, the output and transaction id
   files with their buffers, and the line buffer with the end of every
   formatted prefix.  Part of the reporter; what it points to is owned by
   the reporter (formats, names, integers, line buffer, file buffers, the
   files it opened by name) and freed by isr_delete. */
typedef struct {
  const char  *hdr;             /* header of every line ("") */
  const char  *sep;             /* item separator (" ") */
  const char  *imp;             /* implication sign (" <- ") */
  const char  *iwfmt;           /* item weight format (":%w") */
  const char  *info;            /* information format (" (%a)") */
  char        *fmts;            /* block with the copied formats, or null */
  const char **inames;          /* item names per item code (one block
                                   with their lengths and the texts,
                                   owned), or null */
  const int   *inlens;          /* length of every item name */
  int         *places;          /* place of every item in the line buffer
                                   (in the names' block; valid for the
                                   items of the formatted prefix) */
  size_t       seplen;          /* length of the separator */
  int          imin, imax;      /* range of the preformatted integers */
  int         *ints;            /* imax - imin + 2 text offsets, then the
                                   texts (no terminators), or null */
  FILE        *file;            /* output file, or null */
  const char  *name;            /* its display name */
  char        *buf, *next, *end;        /* its buffer */
  struct ReportWriter *writer;  /* the file's writer thread, or null */
  int          nowriter;        /* a writer could not be started */
  int          prod;            /* on another reporter's shared writer:
                                   its producer number + 1, else 0 */
  int          lentints;        /* ints belong to another reporter */
  FILE        *tidfile;         /* transaction id file, or null */
  const char  *tidname;         /* its display name */
  char        *tidbuf, *tidnxt, *tidend; /* its buffer */
  const int   *tids;            /* transaction ids of the set, or null */
  int          tidcnt;          /* their number (< 0: reverse order) */
  const int   *occs;            /* occurrence counters, or null */
  int          tracnt;          /* number of transactions (occurrences) */
  int          miss;            /* allowed missing items (occurrences) */
  char        *out;             /* line buffer: header and item texts */
  size_t       outsize;         /* its size */
  char       **pos;             /* end of each prefix (capacity + 1) */
  int          pfx;             /* items of the current set whose texts
                                   are in the line buffer (<= cnt) */
  ReportField *fields;          /* the information format parsed (by the
                                   layout), or null */
  int          fieldcnt;        /* number of fields */
  size_t       infomax;         /* most characters the information takes */
  size_t       hdrlen, implen;  /* lengths of header and implication sign */
  int          namemax;         /* length of the longest item name */
  struct ReportNum *nums;       /* cache of number texts (with a file and
                                   fractional letters), or null */
  unsigned char numsteps[2];    /* the first two number steps of a rule
                                   line (0: none), whose texts are fetched
                                   from the cache before the items are
                                   copied */
  signed char  numprecs[2];     /* their precisions */
  double       numtotal;        /* the total the cached lifts were made
                                   with */
  struct ReportRuleInfo *rulecache; /* cache of rule lines' information
                                   texts (with a file, rules as the target
                                   and a format of support letters only),
                                   or null */
  double       ruletotal;       /* the total its texts were made with
                                   (0: none kept yet) */
  long long    lastint;         /* the integer of a field written last */
  int          lastlen;         /* the length of its text, 0: none */
  char         lasttext[24];    /* its text */
} ReportText;

struct ItemSetReporter {
  ItemBase    *base;            /* the run's item base */
  int          target;          /* one target code */
  int          mode;            /* mode bits */
  int          zmin;            /* minimum size of a reported set (1) */
  int          zmax;            /* maximum size of a reported set (INT_MAX) */
  int          exploration_limit;  /* how deep to search (isr_setup): zmax;
                                   for closed/maximal INT_MAX with the
                                   filter, zmax + 1 without it */
  int          capacity;        /* maximum number of items in a set */
  int          smin;            /* minimum support (1) */
  int          smax;            /* maximum support (INT_MAX) */
  int         *border;          /* minimum support per size, or null */
  int          bdrcnt;          /* border length */
  int          bdrsize;         /* border capacity */
  int          cnt;             /* number of items in the current set */
  uint32_t    *item_flags;      /* item flags / level pex counters */
  int         *items;           /* the current set, in order of addition */
  int         *pex_stack;       /* perfect extensions, most recent first */
  int         *supps;           /* support per level (capacity + 1) */
  double      *wgts;            /* weight per level (capacity + 1) */
  double      *log_item_ratios; /* log2(item frequency / total) per item */
  ClosedMaximalFilter *clomax;  /* closed/maximal filter, or null */
  SymbolTable *gentab;          /* generator table, or null */
  int          superset_cutoff; /* 0 for maximal, INT_MAX otherwise */
  int          dir;             /* item order direction, +1 or -1 */
  int         *iset;            /* scratch set (capacity + 1) */
  ISR_EVALFN  *eval_callback;   /* evaluation function, or null */
  void        *evaldat;         /* its data */
  int          evaldir;         /* +1: larger is better, -1: smaller */
  double       evalthh;         /* threshold times evaldir */
  double       eval;            /* last evaluation value */
  ISR_REPOFN  *set_callback;    /* item set callback, or null */
  void        *repodat;         /* its data */
  ISR_RULEFN  *rule_callback;   /* rule callback, or null */
  void        *ruledat;         /* its data */
  PatternSpectrum *psp;         /* attached spectrum, or null */
  uint64_t     report_count;    /* number of reported sets */
  uint64_t    *size_counts;     /* reported sets per size (capacity + 1) */
  int          output_mode;     /* -1 count only, 0 full, 1 fast text */
  ReportText   text;            /* the text output state */
  ISR_BLOCKFN *block_callback;  /* set block callback, or null */
  void        *blockdat;        /* its data */
  ISR_JOURNFN *journal;         /* journal of a parallel worker, or null:
                                   replaces limits, counting and output */
  void        *journdat;        /* its data */
};

TARVO_BEGIN_DECLS

/* --- creation and configuration --- */
/* New reporter over the item base for sets of up to max(max, number of
   items) items; null if memory runs out. */
TARVO_API ItemSetReporter* isr_createx(ItemBase *base, int max);
/* Free the reporter (and the item base if delis is nonzero); 0, or the
   first nonzero result of closing the text files. */
TARVO_API int  isr_delete (ItemSetReporter *rep, int delis);
/* Set the target (reduced to one code), the mode bits and the item order
   direction; creates the filter or the generator table: 0, or -1. */
TARVO_API int  isr_settarg(ItemSetReporter *rep, int target, int mode,
                           int dir);
TARVO_API void isr_setsupp(ItemSetReporter *rep, int smin, int smax);
TARVO_API void isr_setsize(ItemSetReporter *rep, int zmin, int zmax);
/* Minimum support for sets of the given size: supp, or -1 if the border
   cannot grow.  Sizes at or beyond the border length are not restricted. */
TARVO_API int  isr_setbdr (ItemSetReporter *rep, int size, int supp);
TARVO_API void isr_clrbdr (ItemSetReporter *rep);
/* Install an evaluation function (null removes it); dir < 0 makes lower
   values better; sets worse than the threshold are not reported. */
TARVO_API void isr_seteval(ItemSetReporter *rep, ISR_EVALFN *evalfn,
                           void *data, int dir, double thresh);
TARVO_API void isr_setrepo(ItemSetReporter *rep, ISR_REPOFN *repofn,
                           void *data);
TARVO_API void isr_setrule(ItemSetReporter *rep, ISR_RULEFN *rulefn,
                           void *data);
/* Install a set block callback beside the set callback (null removes it):
   a report that needs no per-set evaluation or border, no text output and
   is expanded goes to it as one block instead of set by set to the set
   callback, so that a consumer can expand the perfect extensions in a
   loop of its own.  Sets handed over as arrays still go to the set
   callback. */
TARVO_API void isr_setblock(ItemSetReporter *rep, ISR_BLOCKFN *blockfn,
                            void *data);
/* Install a journal (null removes it): every report that passes the
   filter goes to it instead of being limited, counted and output. */
TARVO_API void isr_setjourn(ItemSetReporter *rep, ISR_JOURNFN *fn,
                            void *data);
/* While on is nonzero the miner has decided which sets are closed or
   maximal: every report passes without the filter, which is neither asked
   nor fed.  Switch only while the current set is empty. */
TARVO_API void isr_decided(ItemSetReporter *rep, int on);
/* Forget the sets the filter recorded (the current set must be empty but
   for perfect extensions of the empty set); allocates nothing. */
TARVO_API void isr_clrfilter(ItemSetReporter *rep);
/* Add the counters of reported sets (per size and in all) of src to dst;
   the reporters must have the same capacity. */
TARVO_API void isr_addcounts(ItemSetReporter *dst, const ItemSetReporter *src);
/* Attach a spectrum (null: create one over the current size and support
   limits): 0, 1 if one is already attached (nothing changes), -1. */
TARVO_API int  isr_addpsp (ItemSetReporter *rep, PatternSpectrum *psp);
/* Detach the spectrum; returns it, or deletes it and returns null. */
TARVO_API PatternSpectrum* isr_rempsp(ItemSetReporter *rep, int delpsp);
/* Prepare for mining (exploration limit, empty current set, closed/maximal
   filter emptied, text buffer); also starts a further run on the reporter:
   0, or -1 if memory runs out. */
TARVO_API int  isr_setup  (ItemSetReporter *rep);
/* Set the weight of the empty set (level 0; the total weight by default),
   the reference of the relative weight letters r and R. */
TARVO_API void isr_setwgt0(ItemSetReporter *rep, double wgt);

/* --- the current set --- */
/* Push an item with the support of the extended set: 1 added, 0 refused
   by the filter or the generator check (nothing changes), -1 failure. */
TARVO_API int  isr_add    (ItemSetReporter *rep, int item, int supp);
/* As isr_add, without the filter's support check and the generator check */
TARVO_API int  isr_addnc  (ItemSetReporter *rep, int item, int supp);
/* As isr_add / isr_addnc, also storing the weight of the extended set */
TARVO_API int  isr_addwgt (ItemSetReporter *rep, int item, int supp,
                           double wgt);
TARVO_API int  isr_addncw (ItemSetReporter *rep, int item, int supp,
                           double wgt);
/* Register a perfect extension of the current set: 0, or -1 if the item is
   in use or the target is generators (nothing changes then). */
TARVO_API int  isr_addpex (ItemSetReporter *rep, int item);
/* Register the items of a 31-bit set (bit i: item i), skipping items in
   use; does nothing for generators. */
TARVO_API void isr_addpexpk(ItemSetReporter *rep, int bits);
/* Pop n items together with the perfect extensions registered for them */
TARVO_API void isr_remove (ItemSetReporter *rep, int n);
/* Report the current set, expanded by its perfect extensions: 0, or -1 on
   an allocation failure (filter, spectrum). */
TARVO_API int  isr_report (ItemSetReporter *rep);
/* isr_report with a given evaluation value */
TARVO_API int  isr_reportv(ItemSetReporter *rep, double val);
/* isr_report with a list of the supporting transaction ids for the text
   output (n < 0: listed in reverse order) */
TARVO_API int  isr_reportx(ItemSetReporter *rep, const int *tids, int n);
/* isr_report with an array of occurrence counters per transaction */
TARVO_API int  isr_reporto(ItemSetReporter *rep, const int *occs, int n);
/* Reset the counters (and clear an attached spectrum). */
TARVO_API void isr_reset  (ItemSetReporter *rep);
/* The number of the first invariant (see above) that the reporter
   violates, or 0. */
TARVO_API int  isr_check  (const ItemSetReporter *rep);
/* Print "all: n" and the number of reported sets per size from min on. */
TARVO_API void isr_prstats(ItemSetReporter *rep, FILE *out, int min);
/* Pre-format the integers max(min, 0) .. max for the text output; a
   negative max removes the table: 0, or -1 if memory runs out. */
TARVO_API int  isr_prefmt (ItemSetReporter *rep, int min, int max);

/* --- rules and whole sets --- */
/* Report the rule formed by the current set with the given head item:
   0, or -1 if the spectrum fails. */
TARVO_API int  isr_reprule(ItemSetReporter *rep, int item, int body,
                           int head, double eval);
/* Report an item set given as an array; it is put on the current set for
   the set callback: 0, or -1 if the spectrum fails. */
TARVO_API int  isr_iset   (ItemSetReporter *rep, const int *items, int n,
                           int supp, double wgt, double eval);
/* As isr_iset with per-item weights, without the set callback. */
TARVO_API int  isr_isetx  (ItemSetReporter *rep, const int *items, int n,
                           const double *iwgts, int supp, double wgt,
                           double eval);
/* Report a rule given as an array (head first, then the body): 0. */
TARVO_API int  isr_rule   (ItemSetReporter *rep, const int *items, int n,
                           int supp, int body, int head, double eval);
/* Report a rule with a body (array, or null: the current set) and a head
   item: 0, or -1 if the spectrum fails. */
TARVO_API int  isr_sxrule (ItemSetReporter *rep, const int *items, int n,
                           int item, int supp, int body, int head,
                           double eval);
/* As isr_sxrule with the last of the n items as the head. */
TARVO_API int  isr_seqrule(ItemSetReporter *rep, const int *items, int n,
                           int supp, int body, int head, double eval);
/* Count an extended rule body -> a, b (text output only): supp is the
   support of body and both heads, body the body support, suppa / suppb
   those of the body with head a / b, heada / headb the head supports. */
TARVO_API int  isr_extrule(ItemSetReporter *rep, const int *items, int n,
                           int a, int b, int supp, int body, int suppa,
                           int suppb, int heada, int headb);

/* --- text output ---
   With an output file every reported set is written as a line: header,
   the item names separated by the separator, the information format,
   newline; a rule as header, head, implication sign, body, information,
   newline.  Formats copy their text; "%" with up to two digits of
   precision (at most 32, default 6) and a letter writes a value, "%%" a
   percent sign, any other letter the field unchanged.  Set letters: a d n
   support, q Q total, i number of items (integers); s x support / total,
   S X 100 times that, w W weight and 100 times it, r R weight / total
   weight and 100 times it, z 100 * total * weight, e p evaluation, E P 100
   times it.  Rule letters: a rule, b body, h head support, Q total, i items
   (integers); s x y rule, body and head support / total, c confidence, l
   lift, e evaluation, and the upper-case forms 100 times those.  Extended
   rules (isr_extrule: body -> a, b): a support of all, b body, f g the
   body with head a / b, h k the heads a / b, Q, i; s S x X c C as for
   rules.  Numbers are written like printf's "%.*g" ("nan", "inf", "0"
   below the smallest normal double), integers in decimal.
   Configure the files, formats and names before isr_setup; changing them
   later re-lays the line buffer.  Write errors are reported by the close
   operations (also through isr_delete).  Once its first buffer is full, the
   output file is written by a thread of the reporter, which the close
   ends; nothing else may write to the stream until then. */
/* Open the output file: the given stream (the name only for display), or
   without a stream standard output for an empty name, the named file
   (mode "w") for another and no file for a null name.  0, -1 no memory,
   -2 the file cannot be created.  An open file is closed first. */
TARVO_API int  isr_open   (ItemSetReporter *rep, FILE *file, const char *name);
/* Write the buffer and close the file (standard output and standard error
   are only flushed): 0, or nonzero after a write, flush or close error. */
TARVO_API int  isr_close  (ItemSetReporter *rep);
/* The same for the transaction id file (the ids of every set reported with
   isr_reportx, plus 1, or the transactions of isr_reporto). */
TARVO_API int  isr_tidopen (ItemSetReporter *rep, FILE *file, const char *name);
TARVO_API int  isr_tidclose(ItemSetReporter *rep);
/* Number of transactions and allowed missing items for isr_reporto. */
TARVO_API void isr_tidcfg (ItemSetReporter *rep, int tracnt, int miss);
/* Set header, separator, implication sign, information format and item
   weight format (null: empty; all copied; scan has no effect): 0, -1. */
TARVO_API int  isr_setfmtx(ItemSetReporter *rep, int scan, const char *hdr,
                           const char *sep, const char *imp,
                           const char *info, const char *iwfmt);
/* Set the text of every item: names[i] for the item code i (copied); a
   null array or entry gives the default (the decimal item value for
   integer names, else ib_xname).  Without a call the defaults are made
   when a file is open at isr_setup.  0, or -1 if memory runs out. */
TARVO_API int  isr_setnames(ItemSetReporter *rep, const char *const *names);
/* Write an integer, a number with a precision, an item weight (item
   weight format: %w %g the weight, %m weight / support), the information
   of a set, a rule or an extended rule; each returns the characters. */
TARVO_API int  isr_intout (ItemSetReporter *rep, long long num);
TARVO_API int  isr_numout (ItemSetReporter *rep, int prec, double num);
TARVO_API int  isr_wgtout (ItemSetReporter *rep, int supp, double wgt);
TARVO_API int  isr_sinfo  (ItemSetReporter *rep, int supp, double wgt,
                           double eval);
TARVO_API int  isr_rinfo  (ItemSetReporter *rep, int supp, int body,
                           int head, double eval);
TARVO_API int  isr_xinfo  (ItemSetReporter *rep, int supp, int body,
                           int suppa, int suppb, int heada, int headb);

/* --- evaluation functions (for isr_seteval; data is ignored) --- */
/* log2 of (support / total) over the product of (item support / total) */
TARVO_API double isr_logrto (ItemSetReporter *rep, void *data);
TARVO_API double isr_lrsize (ItemSetReporter *rep, void *data); /* / cnt */
TARVO_API double isr_sizewgt(ItemSetReporter *rep, void *data); /* cnt*w */
TARVO_API double isr_wgtsize(ItemSetReporter *rep, void *data); /* w/cnt */
TARVO_API double isr_wgtsupp(ItemSetReporter *rep, void *data); /* w/s */
/* Values of the information letters in sel for the current set. */
TARVO_API void   isr_getinfo(ItemSetReporter *rep, const char *sel,
                             double *vals);

TARVO_END_DECLS

/* --- read access --- */
static inline ItemBase* isr_base(const ItemSetReporter *r) { return r->base; }
static inline int isr_target(const ItemSetReporter *r) { return r->target; }
static inline int isr_mode  (const ItemSetReporter *r) { return r->mode; }
static inline int isr_zmin  (const ItemSetReporter *r) { return r->zmin; }
static inline int isr_zmax  (const ItemSetReporter *r) { return r->zmax; }
static inline int isr_smin  (const ItemSetReporter *r) { return r->smin; }
static inline int isr_smax  (const ItemSetReporter *r) { return r->smax; }
/* how far an algorithm should extend the current set */
static inline int isr_xlim  (const ItemSetReporter *r)
{ return r->exploration_limit; }
static inline int isr_cnt   (const ItemSetReporter *r) { return r->cnt; }
static inline int isr_capacity(const ItemSetReporter *r) { return r->capacity; }
/* whether an item is in the current set or a registered perfect extension */
static inline int isr_uses  (const ItemSetReporter *r, int item)
{ return (r->item_flags[item] & ISR_USED) != 0; }
static inline int isr_itemx (const ItemSetReporter *r, int i)
{ return r->items[i]; }
static inline const int* isr_items(const ItemSetReporter *r) { return r->items; }
static inline int isr_supp  (const ItemSetReporter *r) { return r->supps[r->cnt]; }
static inline int isr_suppx (const ItemSetReporter *r, int k) { return r->supps[k]; }
static inline double isr_wgt (const ItemSetReporter *r) { return r->wgts[r->cnt]; }
static inline double isr_wgtx(const ItemSetReporter *r, int k) { return r->wgts[k]; }
/* total transaction weight (support of the empty set) */
static inline int isr_total (const ItemSetReporter *r) { return r->supps[0]; }
static inline double isr_eval(const ItemSetReporter *r) { return r->eval; }
/* number of registered perfect extensions (of all levels) and the stack */
static inline int isr_pexcnt(const ItemSetReporter *r)
{ return (int)(r->items - r->pex_stack); }
/* number of perfect extensions registered while the set had k items */
static inline int isr_pexlvl(const ItemSetReporter *r, int k)
{ return (int)(r->item_flags[k] & ISR_PEXCNT); }
static inline const int* isr_pexs(const ItemSetReporter *r) { return r->pex_stack; }
static inline ClosedMaximalFilter* isr_clomax(const ItemSetReporter *r)
{ return r->clomax; }
static inline PatternSpectrum* isr_psp(const ItemSetReporter *r) { return r->psp; }
static inline uint64_t isr_repcnt(const ItemSetReporter *r)
{ return r->report_count; }
static inline uint64_t isr_sizecnt(const ItemSetReporter *r, int size)
{ return r->size_counts[size]; }
static inline int isr_outmode(const ItemSetReporter *r) { return r->output_mode; }
/* display names of the output and transaction id files (null: none) */
static inline const char* isr_name   (const ItemSetReporter *r) { return r->text.name; }
static inline const char* isr_tidname(const ItemSetReporter *r) { return r->text.tidname; }

#endif

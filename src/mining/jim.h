/* jim.h: the JIM miner: item sets whose items have similar covers.

   For an item set with support s (weight of the transactions that contain
   all its items) and cover c (weight of the transactions that contain at
   least one of them), over a total weight n, a similarity measure relates
   s to c (the Jaccard index s / c and its relatives, simfns).  JIM reports
   the frequent sets whose similarity reaches a minimum; the similarity is
   the set's weight in the reporter.  The search is depth-first over
   candidate records that carry two transaction index lists each: the
   transactions holding all items of the set, and those its last item adds
   to the cover of the rest.  Both only shrink with depth, so an extension
   needs an intersection and a difference of lists, never a pass over the
   transactions.

   Life cycle: jim_create, jim_data (takes the bag), jim_report (takes the
   reporter), isr_setup (the caller's), jim_mine, jim_delete.  With a
   nonzero flag jim_delete also deletes the reporter and the bag with its
   item base.  The candidate lists and work areas exist only in jim_mine.

   Which sets are found.  A set is reached when it is frequent and meets
   the minimum similarity and, if it has two items or more, the two sets
   it is combined from are reached: the search adds items in descending
   code order and extends a set P + h by the items u for which P + u was
   reached, so {a, b, c} with codes a > b > c comes from {a, b} and
   {a, c}, and {a, b} from {a} and {b}.  Every measure of the table except
   the generic one never grows when an item is added (s can only fall and
   c only rise), so for them a set is reached exactly when it is frequent
   and similar itself; with generic coefficients the way matters.  The closed and maximal targets are decided among the reached
   sets: a set is closed if no reached proper superset has its support, and
   maximal if no proper superset is reached.  A more frequent or equally
   frequent superset that fails the similarity does not count.  The empty
   set, whose cover is empty, is never reported.

   Values.  +infinity (kulczynski and sokal_sneath_3 for s = c, the generic
   measure with a vanishing denominator) meets every minimum; a value that
   is not a number (only the generic measure with infinite or NaN
   coefficients can give one) meets none.

   Perfect extensions (mode JIM_PERFECT): an item u whose addition keeps
   both the support and the cover of the current set unchanged is
   registered with the reporter instead of being searched: every superset
   then has the same support and cover with and without u, hence the same
   similarity, whatever the measure.  (Equal similarity alone is not
   enough: with generic coefficients the cover may grow while the value
   stays.)

   JIM_CHECKS adds the items with isr_addwgt, so the reporter's filter may
   refuse branches.  Its refusal assumes that a superset of equal support
   is always found, which the similarity can prevent; jim_create therefore
   drops the bit for the closed and maximal targets.

   Functions return 0 on success and -1 when memory runs out or the abort
   flag is set; jim_data returns -15 when no item is frequent. */
#ifndef TARVO_JIM_H
#define TARVO_JIM_H

#include "util/export.h"
#include "data/tract.h"
#include "report/report.h"

/* similarity measures (index into simfns) */
#define JIM_CONSTANT       0
#define JIM_RUSSEL_RAO     1
#define JIM_KULCZYNSKI     2
#define JIM_JACCARD        3
#define JIM_DICE           4
#define JIM_SOKAL_SNEATH_1 5
#define JIM_SOKAL_MICHENER 6
#define JIM_FAITH          7
#define JIM_ROGERS_TANIMOTO 8
#define JIM_SOKAL_SNEATH_2 9
#define JIM_SOKAL_SNEATH_3 10
#define JIM_BARONI_BUSER   11
#define JIM_GENERIC        12
#define JIM_SIMCNT         13

/* evaluation settings */
#define JIM_EVAL_NONE      0
#define JIM_EVAL_SIZEWGT   2    /* isr_sizewgt: size times similarity */
#define JIM_EVAL_LOGRATIO  26   /* isr_logrto */

/* mode bits */
#define JIM_PERFECT        0x0010  /* perfect extension pruning */
#define JIM_PREFMT         0x1000  /* pre-format integers up to the max. freq. */
#define JIM_CHECKS         0x2000  /* add items with the reporter's checks */

/* similarity of a set: support, cover, total, coefficients (8) */
typedef double SIMFN(int s, int c, int n, const double *g);

typedef struct {
  int    target;      /* 0 frequent, 1 closed, 2 maximal */
  double smin;        /* minimum support as given (>= 0: percent) */
  int    supp;        /* absolute minimum support (jim_data) */
  int    zmin, zmax;  /* size limits */
  int    eval;        /* JIM_EVAL_* */
  double thresh;      /* evaluation threshold as a fraction */
  int    simid;       /* measure code, 0 to 12 */
  SIMFN *simfn;       /* the measure */
  double coeffs[8];   /* generic measure in terms of s, c, n; else 0 */
  double minsim;      /* minimum similarity as a fraction */
  int    variant;     /* stored only */
  int    mode;        /* JIM_* mode bits */
  int    total;       /* total transaction weight (jim_mine) */
  int   *wgts;        /* per transaction: weight, then two mark arrays */
  int   *smark, *xmark;
  TransactionBag  *bag;      /* owned after jim_data */
  ItemSetReporter *report;   /* owned after jim_report */
} JimMiner;

TARVO_BEGIN_DECLS

/* the measures in code order; entry 12 is the full generic formula */
TARVO_API extern SIMFN *const simfns[JIM_SIMCNT];

/* coeffs: the eight coefficients g0 .. g7 of the generic measure
   (g0 s + g1 d + g2 n + g3 sqrt(s c)) / (g4 s + g5 d + g6 n + g7 sqrt(s c))
   with d = n - c; used only with measure 12, null there gives s / c */
TARVO_API JimMiner *jim_create(int target, int zmin, int zmax, int eval,
                               int simid, const double *coeffs, double smin,
                               double thresh, double minsim, int variant,
                               int mode);
TARVO_API void jim_delete(JimMiner *jim, int deldata);
TARVO_API int  jim_data  (JimMiner *jim, TransactionBag *bag, int sort);
TARVO_API int  jim_report(JimMiner *jim, ItemSetReporter *report);
TARVO_API int  jim_mine  (JimMiner *jim);

TARVO_END_DECLS

static inline int jim_supp  (const JimMiner *j) { return j->supp; }
static inline int jim_target(const JimMiner *j) { return j->target; }
static inline int jim_mode  (const JimMiner *j) { return j->mode; }
static inline SIMFN *jim_simfn(const JimMiner *j) { return j->simfn; }
static inline const double *jim_coeffs(const JimMiner *j) { return j->coeffs; }
static inline TransactionBag  *jim_bag(const JimMiner *j) { return j->bag; }
static inline ItemSetReporter *jim_reporter(const JimMiner *j) { return j->report; }

#endif

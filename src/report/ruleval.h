/* ruleval.h: rule evaluation measures.

   A rule evaluation measure is a pure function of four support counts:
   s the rule support (transactions holding body and head), b the body
   support, h the head support and n the total (number or total weight of
   the transactions).  Item set evaluations map their quantities onto the
   same four arguments.  Degenerate combinations give fixed guard values
   (0, 1 or +infinity); nothing fails.

   reinfo is a constant table of the 26 measures, indexed by the measure
   number 0 to 25: function, direction (+1 larger is better, -1 smaller is
   better, 0 none), code letter and description.  Number 26 is not in the
   table (the reporter's own log support ratio).  remap maps the letters
   'a' to 'z' (index letter - 'a') to measure numbers; it is the inverse of
   the letter column.  Both tables are constant and shared by all threads. */
#ifndef TARVO_RULEVAL_H
#define TARVO_RULEVAL_H

#include "util/export.h"

/* measure numbers */
#define RE_NONE        0        /* no measure */
#define RE_SUPP        1        /* rule support (body & head) */
#define RE_CONF        2        /* rule confidence */
#define RE_CONFDIFF    3        /* absolute confidence difference to prior */
#define RE_LIFT        4        /* lift value */
#define RE_LIFTDIFF    5        /* absolute difference of lift to 1 */
#define RE_LIFTQUOT    6        /* difference of lift quotient to 1 */
#define RE_CVCT        7        /* conviction */
#define RE_CVCTDIFF    8        /* absolute difference of conviction to 1 */
#define RE_CVCTQUOT    9        /* difference of conviction quotient to 1 */
#define RE_IMBAL      10        /* imbalance ratio */
#define RE_KULC       11        /* Kulczynski measure */
#define RE_KULCDIFF   12        /* difference of Kulczynski measure to 0.5 */
#define RE_CPROB      13        /* conditional probability ratio */
#define RE_IMPORT     14        /* importance */
#define RE_CERT       15        /* certainty factor */
#define RE_CHI2       16        /* normalized chi^2 measure */
#define RE_CHI2PVAL   17        /* p-value from chi^2 measure */
#define RE_YATES      18        /* normalized chi^2 with Yates' correction */
#define RE_YATESPVAL  19        /* p-value from Yates-corrected chi^2 */
#define RE_INFO       20        /* information difference to prior */
#define RE_INFOPVAL   21        /* p-value from G statistic */
#define RE_FETPROB    22        /* Fisher's exact test (table probability) */
#define RE_FETCHI2    23        /* Fisher's exact test (chi^2 measure) */
#define RE_FETINFO    24        /* Fisher's exact test (information gain) */
#define RE_FETSUPP    25        /* Fisher's exact test (support) */
#define RE_FNCNT      26        /* number of measures in the table */

/* a measure: rule support, body support, head support, total */
typedef double RuleEvalFn(int supp, int body, int head, int base);

typedef struct {
  RuleEvalFn *fn;               /* the measure function */
  int         dir;              /* +1, -1 or 0 */
  char        letter;           /* code letter 'a' to 'z' */
  const char *desc;             /* description */
} RuleEvalInfo;

TARVO_BEGIN_DECLS

TARVO_API extern const RuleEvalInfo reinfo[RE_FNCNT];
TARVO_API extern const int remap[26];

TARVO_API double re_none     (int supp, int body, int head, int base);
TARVO_API double re_supp     (int supp, int body, int head, int base);
TARVO_API double re_conf     (int supp, int body, int head, int base);
TARVO_API double re_confdiff (int supp, int body, int head, int base);
TARVO_API double re_lift     (int supp, int body, int head, int base);
TARVO_API double re_liftdiff (int supp, int body, int head, int base);
TARVO_API double re_liftquot (int supp, int body, int head, int base);
TARVO_API double re_cvct     (int supp, int body, int head, int base);
TARVO_API double re_cvctdiff (int supp, int body, int head, int base);
TARVO_API double re_cvctquot (int supp, int body, int head, int base);
TARVO_API double re_imbal    (int supp, int body, int head, int base);
TARVO_API double re_kulc     (int supp, int body, int head, int base);
TARVO_API double re_kulcdiff (int supp, int body, int head, int base);
TARVO_API double re_cprob    (int supp, int body, int head, int base);
TARVO_API double re_import   (int supp, int body, int head, int base);
TARVO_API double re_cert     (int supp, int body, int head, int base);
TARVO_API double re_chi2     (int supp, int body, int head, int base);
TARVO_API double re_chi2pval (int supp, int body, int head, int base);
TARVO_API double re_yates    (int supp, int body, int head, int base);
TARVO_API double re_yatespval(int supp, int body, int head, int base);
TARVO_API double re_info     (int supp, int body, int head, int base);
TARVO_API double re_infopval (int supp, int body, int head, int base);
TARVO_API double re_fetprob  (int supp, int body, int head, int base);
TARVO_API double re_fetchi2  (int supp, int body, int head, int base);
TARVO_API double re_fetinfo  (int supp, int body, int head, int base);
TARVO_API double re_fetsupp  (int supp, int body, int head, int base);

/* table lookups; id is a measure number 0 to 25 and is not checked */
TARVO_API RuleEvalFn *re_function(int id);
TARVO_API int         re_dir     (int id);
/* measure number of a code letter 'a' to 'z', -1 for any other character */
TARVO_API int         re_getid   (int c);
/* prints the table to standard output, one line per measure */
TARVO_API void        re_help    (void);

TARVO_END_DECLS

#endif

/* jtables.h: the constants that the Java side shares with the library, in
   one place (internal, C++ only).

   Every number or letter that a Java caller passes to an entry has one row
   here: its name as a constant of tarvo.JNITARVO, its value, what the
   library makes of it and, where the command line tool offers it, the
   tool's name for it.  The entries translate through these tables
   (java_measure, check_target, the FP-growth variant and mode mapping, the
   report columns of jresult.cpp); the tool's measure and column names are
   generated from them at build time (java/gen/jtables_java.cpp writes the
   tool's Tables.java); a test of the Java build compares every public
   constant of JNITARVO and every name of the tool with them
   (java/src/test: TablesTest), so a constant added on one side only fails
   there.

   Adding a measure, a report letter or an entry's variant or flag: one row
   here and the constant in JNITARVO.java; the translation and the tool's
   names follow from the row.  A new entry with variants
   or flags of its own adds its tables here and lists them in
   for_each_java_int at the end. */
#ifndef TARVO_JTABLES_H
#define TARVO_JTABLES_H

#include "mining/apriori.h"
#include "mining/carpenter.h"
#include "mining/eclat/eclat.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "mining/ista.h"
#include "mining/istree.h"
#include "mining/jim.h"
#include "mining/relim.h"
#include "mining/sam.h"
#include "patspec/surrogates.h"
#include "report/report.h"
#include "report/ruleval.h"

namespace tarvo::binding {

/* --- targets ---------------------------------------------------------- */
struct TargetRow {
  const char *java;    /* JNITARVO constant */
  int code;            /* target code (report.h) */
  const char *tool;    /* the tool's names for it, blank-separated */
};
inline constexpr TargetRow TARGETS[] = {
  { "FREQUENT",   TARGET_FREQUENT,   "frequent sets s f" },
  { "CLOSED",     TARGET_CLOSED,     "closed c" },
  { "MAXIMAL",    TARGET_MAXIMAL,    "maximal m" },
  { "GENERATORS", TARGET_GENERATORS, "generators g" },
  { "RULES",      TARGET_RULES,      "rules r" },
};
/* the largest target code a caller may pass */
inline constexpr int TARGET_MAX = TARGET_RULES;

/* bit masks of target codes, for check_target */
constexpr unsigned target_bit(int code) { return 1u << code; }
inline constexpr unsigned ITEMSET_TARGETS =
    target_bit(TARGET_FREQUENT) | target_bit(TARGET_CLOSED)
  | target_bit(TARGET_MAXIMAL) | target_bit(TARGET_GENERATORS);
inline constexpr unsigned ALL_TARGETS = ITEMSET_TARGETS | target_bit(TARGET_RULES);

/* --- evaluation measures: row i is the Java measure index i ------------- */
struct MeasureRow {
  const char *java;    /* JNITARVO constant */
  int measure;         /* measure number (ruleval.h), FPG_LOGRATIO: the
                          reporter's own log support ratio */
  const char *tool;    /* the tool's name (-e) */
};
/* the imbalance ratio and the Kulczynski measures (10 to 12) are not
   offered to Java */
inline constexpr MeasureRow MEASURES[] = {
  { "NONE",       RE_NONE,      "none" },
  { "RULESUPP",   RE_SUPP,      "supp" },
  { "CONFIDENCE", RE_CONF,      "conf" },
  { "CONFDIFF",   RE_CONFDIFF,  "confdiff" },
  { "LIFT",       RE_LIFT,      "lift" },
  { "LIFTDIFF",   RE_LIFTDIFF,  "liftdiff" },
  { "LIFTQUOT",   RE_LIFTQUOT,  "liftquot" },
  { "CONVICTION", RE_CVCT,      "cvct" },
  { "CVCTDIFF",   RE_CVCTDIFF,  "cvctdiff" },
  { "CVCTQUOT",   RE_CVCTQUOT,  "cvctquot" },
  { "CPROBRATIO", RE_CPROB,     "cprob" },
  { "IMPORTANCE", RE_IMPORT,    "import" },
  { "CERTAINTY",  RE_CERT,      "cert" },
  { "CHI2",       RE_CHI2,      "chi2" },
  { "CHI2PVAL",   RE_CHI2PVAL,  "chi2pval" },
  { "YATES",      RE_YATES,     "yates" },
  { "YATESPVAL",  RE_YATESPVAL, "yatespval" },
  { "INFO",       RE_INFO,      "info" },
  { "INFOPVAL",   RE_INFOPVAL,  "infopval" },
  { "FETPROB",    RE_FETPROB,   "fetprob" },
  { "FETCHI2",    RE_FETCHI2,   "fetchi2" },
  { "FETINFO",    RE_FETINFO,   "fetinfo" },
  { "FETSUPP",    RE_FETSUPP,   "fetsupp" },
  { "LDRATIO",    FPG_LOGRATIO, "ldratio" },
};

/* --- plain named values: aggregation modes, item appearances ------------ */
struct ValueRow {
  const char *java;    /* JNITARVO constant */
  int value;
};
inline constexpr ValueRow AGGREGATIONS[] = {
  { "AGG_NONE", IST_NONE }, { "AGG_MIN", IST_MIN },
  { "AGG_MAX",  IST_MAX },  { "AGG_AVG", IST_AVG },
};
/* item appearance indicators of the appear table (tract.h: 0 ignore,
   1 body, 2 head, 3 both) */
inline constexpr ValueRow APPEARANCES[] = {
  { "APP_NONE", 0 }, { "APP_BODY", 1 }, { "APP_HEAD", 2 }, { "APP_BOTH", 3 },
};

/* --- FP-growth: variants and mode flags --------------------------------- */
/* row i is the Java variant code i (the algo argument) */
struct VariantRow {
  const char *java;    /* JNITARVO constant */
  int variant;         /* the miner's variant (fpgrowth.h) */
};
inline constexpr VariantRow FPG_VARIANTS[] = {
  { "FPG_AUTO",    FPG_SIMPLE },
  { "FPG_SIMPLE",  FPG_SIMPLE },
  { "FPG_COMPLEX", FPG_COMPLEX },
  { "FPG_SINGLE",  FPG_SINGLE },
  { "FPG_TOPDOWN", FPG_TOPDOWN },
};

/* a Java mode flag: when it is set, the bits clear are taken out of the
   miner's mode and the bits set are put in */
struct FlagRow {
  const char *java;    /* JNITARVO constant */
  int flag;            /* its bit in the Java mode argument */
  int clear, set;      /* FPG_* mode bits */
};
inline constexpr int ORIGSUPP_FLAG = 0x80;   /* the one arules takes */
inline constexpr FlagRow FPG_FLAGS[] = {
  { "NOPACK",    0x01, FPG_FIM16,   0 },   /* no packing, no 16-items machine */
  { "NOPERFECT", 0x02, FPG_PERFECT, 0 },
  { "NOREORDER", 0x04, FPG_REORDER, 0 },
  { "NOTAIL",    0x08, FPG_TAIL,    0 },
  { "ORIGSUPP",  ORIGSUPP_FLAG, 0,  FPG_ORIGSUPP },  /* rules: support of
                                                        body and head */
};
/* the mode of the entries before the flags: 16 packed items, perfect
   extensions, reordering, tail pruning */
inline constexpr int FPG_JAVA_MODE = FPG_DEFAULT;

/* the miner's mode for the Java mode flags */
constexpr int fpg_java_mode(int flags)
{
  int mode = FPG_JAVA_MODE;
  for (const FlagRow &f : FPG_FLAGS)
    if (flags & f.flag) mode = (mode & ~f.clear) | f.set;
  return mode;
}

/* --- Apriori: variants and mode flags; apriacc: flag and statistics ----- */
/* row i is the Java variant code i; the miner has one procedure, so both
   run the same */
inline constexpr ValueRow APR_VARIANTS[] = { { "APR_AUTO", 0 }, { "APR_BASIC", 1 } };
inline constexpr FlagRow APR_FLAGS[] = {
  { "NOPERFECT", 0x002, APR_PERFECT, 0 },
  { "ORIGSUPP",  ORIGSUPP_FLAG, 0, APR_ORIGSUPP },
  { "NOTATREE",  0x100, APR_TATREE, 0 },   /* count with the bag */
  { "POSTPRUNE", 0x200, 0, APR_POST },     /* prune the newest level */
};
/* the mode of the entries before the flags: perfect extensions, counting
   with a transaction tree; apriacc runs with it always */
inline constexpr int APR_JAVA_MODE = APR_PERFECT | APR_TATREE;

constexpr int apr_java_mode(int flags)
{
  int mode = APR_JAVA_MODE;
  for (const FlagRow &f : APR_FLAGS)
    if (flags & f.flag) mode = (mode & ~f.clear) | f.set;
  return mode;
}

/* apriacc's flag: a rule whose support is not above the one expected under
   independence gets the worst p-value (the tree's IST_INVBXS) */
inline constexpr ValueRow ACC_FLAGS[] = { { "INVBXS", 0x40 } };
/* --- report letters: the columns of the array results ------------------- */
/* what a column is computed from: s the support of the set (of a rule:
   body and head), n the total weight, b and h the body and head supports
   of a rule, the evaluation and the weight of the set */
struct ColumnInput {
  int s, n, b, h;
  double eval, wgt;
};
enum ColumnKind : unsigned char { COL_INT, COL_DOUBLE, COL_SPECTRUM };
using ColumnFn = double (*)(const ColumnInput &);

struct LetterRow {
  char c;              /* the report character */
  const char *java;    /* JNITARVO constant, or null */
  ColumnKind set_kind, rule_kind;    /* the column for item sets / rules */
  ColumnFn set, rule;                /* its value (an int column: exact) */
  const char *set_name, *rule_name;  /* the tool's column names, null: the
                                        character itself */
};

namespace col {
constexpr double zero(const ColumnInput &) { return 0; }
constexpr double supp(const ColumnInput &v) { return v.s; }
constexpr double body(const ColumnInput &v) { return v.b; }
constexpr double head(const ColumnInput &v) { return v.h; }
constexpr double total(const ColumnInput &v) { return v.n; }
constexpr double rel(const ColumnInput &v) { return static_cast<double>(v.s) / v.n; }
constexpr double pct(const ColumnInput &v) { return 100.0 * v.s / v.n; }
constexpr double rel_body(const ColumnInput &v) { return static_cast<double>(v.b) / v.n; }
constexpr double rel_head(const ColumnInput &v) { return static_cast<double>(v.h) / v.n; }
constexpr double conf(const ColumnInput &v)
{ return v.b > 0 ? static_cast<double>(v.s) / v.b : 0.0; }
constexpr double lift(const ColumnInput &v)
{
  return (v.b > 0 && v.h > 0)
    ? (static_cast<double>(v.s) * v.n) / (static_cast<double>(v.b) * v.h) : 0.0;
}
constexpr double eval(const ColumnInput &v) { return v.eval; }
constexpr double pct_eval(const ColumnInput &v) { return 100.0 * v.eval; }
constexpr double wgt(const ColumnInput &v) { return v.wgt; }
constexpr double pct_wgt(const ColumnInput &v) { return 100.0 * v.wgt; }
/* the percentages of rules: 100 times the ratio */
template <ColumnFn F> constexpr double pct_of(const ColumnInput &v) { return 100.0 * F(v); }
}  // namespace col

inline constexpr LetterRow LETTERS[] = {
  { 'a', "REP_ABSSUPP",   COL_INT,    COL_INT,    col::supp,     col::supp,
    "support", "support" },
  { 'b', "REP_BODYSUPP",  COL_INT,    COL_INT,    col::zero,     col::body,
    nullptr, "body_support" },
  { 'h', "REP_HEADSUPP",  COL_INT,    COL_INT,    col::zero,     col::head,
    nullptr, "head_support" },
  { 'Q', "REP_TOTAL",     COL_INT,    COL_INT,    col::total,    col::total,
    "total", "total" },
  { 's', "REP_RELSUPP",   COL_DOUBLE, COL_DOUBLE, col::rel,      col::rel,
    "support_ratio", "support_ratio" },
  { 'S', "REP_PCTSUPP",   COL_DOUBLE, COL_DOUBLE, col::pct,      col::pct_of<col::rel>,
    "support_percent", "support_percent" },
  { 'x', "REP_RELBODY",   COL_INT,    COL_DOUBLE, col::zero,     col::rel_body,
    nullptr, "body_ratio" },
  { 'X', "REP_PCTBODY",   COL_INT,    COL_DOUBLE, col::zero,     col::pct_of<col::rel_body>,
    nullptr, "body_percent" },
  { 'y', "REP_RELHEAD",   COL_INT,    COL_DOUBLE, col::zero,     col::rel_head,
    nullptr, "head_ratio" },
  { 'Y', "REP_PCTHEAD",   COL_INT,    COL_DOUBLE, col::zero,     col::pct_of<col::rel_head>,
    nullptr, "head_percent" },
  { 'c', "REP_CONF",      COL_INT,    COL_DOUBLE, col::zero,     col::conf,
    nullptr, "confidence_ratio" },
  { 'C', "REP_PCTCONF",   COL_INT,    COL_DOUBLE, col::zero,     col::pct_of<col::conf>,
    nullptr, "confidence" },
  { 'l', "REP_LIFT",      COL_INT,    COL_DOUBLE, col::zero,     col::lift,
    nullptr, "lift" },
  { 'L', "REP_PCTLIFT",   COL_INT,    COL_DOUBLE, col::zero,     col::pct_of<col::lift>,
    nullptr, "lift_percent" },
  { 'e', "REP_EVAL",      COL_DOUBLE, COL_DOUBLE, col::eval,     col::eval,
    "eval", "eval" },
  { 'E', "REP_PCTEVAL",   COL_DOUBLE, COL_DOUBLE, col::pct_eval, col::pct_of<col::eval>,
    "eval_percent", "eval_percent" },
  { 'p', nullptr,         COL_DOUBLE, COL_INT,    col::eval,     col::zero,
    "eval", "eval" },
  { 'P', nullptr,         COL_DOUBLE, COL_INT,    col::pct_eval, col::zero,
    "eval_percent", "eval_percent" },
  { 'w', "REP_WEIGHT",    COL_DOUBLE, COL_DOUBLE, col::wgt,      col::zero,
    "weight", "weight" },
  { 'W', "REP_PCTWEIGHT", COL_DOUBLE, COL_DOUBLE, col::pct_wgt,  col::zero,
    "weight_percent", "weight_percent" },
  /* a report starting with one of these returns the pattern spectrum:
     as arrays ('#', '|') or as PatSpecElem objects ('=', '-') */
  { '#', "PSP_ARRAYS",    COL_SPECTRUM, COL_SPECTRUM, col::zero, col::zero, nullptr, nullptr },
  { '|', nullptr,         COL_SPECTRUM, COL_SPECTRUM, col::zero, col::zero, nullptr, nullptr },
  { '=', "PSP_OBJECTS",   COL_SPECTRUM, COL_SPECTRUM, col::zero, col::zero, nullptr, nullptr },
  { '-', nullptr,         COL_SPECTRUM, COL_SPECTRUM, col::zero, col::zero, nullptr, nullptr },
};
/* any other character: an int column of zeros */
inline constexpr LetterRow UNKNOWN_LETTER =
  { 0, nullptr, COL_INT, COL_INT, col::zero, col::zero, nullptr, nullptr };

constexpr const LetterRow &letter(int c)
{
  for (const LetterRow &l : LETTERS)
    if (c != 0 && l.c == c) return l;
  return UNKNOWN_LETTER;
}

/* --- SaM, RElim and fault-tolerant mining -------------------------------- */
/* row i is the Java variant code i: 0 automatic (the binary-search merge) */
inline constexpr VariantRow SAM_VARIANTS[] = {
  { "SAM_AUTO",    SAM_OPTIM },
  { "SAM_BASIC",   SAM_BASIC },
  { "SAM_BSEARCH", SAM_OPTIM },
  { "SAM_DOUBLE",  SAM_DOUBLE },
  { "SAM_TREE",    SAM_TREE },
};
inline constexpr VariantRow RELIM_VARIANTS[] = {
  { "RELIM_BASIC", RELIM_BASIC },
  { "RELIM_TREE",  RELIM_TREE },
};
/* the miner of the fault-tolerant entries (0 SaM, 1 RElim) */
inline constexpr ValueRow FT_ALGORITHMS[] = { { "FT_SAM", 0 }, { "FT_RELIM", 1 } };
/* t-norm codes (sam.h) */
inline constexpr ValueRow TNORMS[] = {
  { "T_MIN", T_MIN }, { "T_NILP", T_NILP }, { "T_PROD", T_PROD },
  { "T_LUKA", T_LUKA }, { "T_HAMA", T_HAMA },
};
/* --- surrogate methods of genpsp: row i is the Java code i (sur_tab) ---- */
struct SurrogateRow {
  const char *java;    /* JNITARVO constant */
  int method;          /* index into sur_tab (surrogates.h) */
  const char *tool;    /* the tool's name (--method) */
};
inline constexpr SurrogateRow SURROGATES[] = {
  { "IDENTITY", SUR_IDENT,   "identity" },
  { "RANDOM",   SUR_RANDOM,  "random" },
  { "SWAP",     SUR_SWAP,    "swap" },
  { "SHUFFLE",  SUR_SHUFFLE, "shuffle" },
};
/* the targets the spectrum entries accept */
inline constexpr unsigned SPECTRUM_TARGETS =
    target_bit(TARGET_FREQUENT) | target_bit(TARGET_CLOSED) | target_bit(TARGET_MAXIMAL);

/* --- Carpenter and IsTa: variants and mode flags ------------------------ */
/* row i is the Java variant code i (the algo argument) */
inline constexpr VariantRow CARP_VARIANTS[] = {
  { "CARP_AUTO",    CARP_AUTO },
  { "CARP_TABLE",   CARP_TABLE },
  { "CARP_TIDLIST", CARP_TIDLIST },
};
inline constexpr VariantRow ISTA_VARIANTS[] = {
  { "ISTA_AUTO",    ISTA_AUTO },
  { "ISTA_PREFIX",  ISTA_PREFIX },
  { "ISTA_PATTERN", ISTA_PATTERN },
};
/* the mode bits before the flags: perfect extensions and combining equal
   transactions (Carpenter), periodic projection (IsTa) */
inline constexpr int CARP_JAVA_MODE = CARP_PERFECT | CARP_REDUCE;
inline constexpr int ISTA_JAVA_MODE = ISTA_PRUNE;
/* NOPERFECT is FP-growth's flag of the same name and value */
inline constexpr FlagRow CARP_FLAGS[] = {
  { "NOPERFECT", 0x0002, CARP_PERFECT, 0 },
  { "MAXONLY",   0x1000, 0, CARP_MAXONLY },   /* the whole repository decides */
  { "NOCOLLATE", 0x4000, CARP_REDUCE, 0 },    /* equal transactions stay apart */
};
inline constexpr FlagRow ISTA_FLAGS[] = {
  { "MAXONLY",   0x1000, 0, ISTA_MAXONLY },   /* the whole tree decides */
  { "NOPRUNE",   0x8000, ISTA_PRUNE, 0 },     /* no periodic projection */
};

/* a miner's mode for the Java mode flags */
template <size_t N>
constexpr int java_mode(const FlagRow (&rows)[N], int mode, int flags)
{
  for (const FlagRow &f : rows)
    if (flags & f.flag) mode = (mode & ~f.clear) | f.set;
  return mode;
}

/* --- Eclat: variants and mode flags ------------------------------------ */
/* row i is the Java variant code i (the algo argument) */
inline constexpr VariantRow ECL_VARIANTS[] = {
  { "ECL_AUTO",   ECL_AUTO },   { "ECL_BASIC",  ECL_BASIC },
  { "ECL_LISTS",  ECL_LISTS },  { "ECL_BITS",   ECL_BITS },
  { "ECL_TABLE",  ECL_TABLE },  { "ECL_SIMPLE", ECL_SIMPLE },
  { "ECL_RANGES", ECL_RANGES }, { "ECL_OCCDLV", ECL_OCCDLV },
  { "ECL_DIFFS",  ECL_DIFFS },
};
/* Eclat always reorders (the Java flag NOREORDER has no effect); HORZ and
   VERT are its own, the others are FP-growth's flags with the same bits */
inline constexpr FlagRow ECL_FLAGS[] = {
  { "NOPACK",    0x01, ECL_FIM16,   0 },
  { "NOPERFECT", 0x02, ECL_PERFECT, 0 },
  { "NOTAIL",    0x08, ECL_TAIL,    0 },
  { "HORZ",      0x10, 0, ECL_HORZ },   /* closed/maximal checks through */
  { "VERT",      0x20, 0, ECL_VERT },   /* the transactions / stored lists */
  { "ORIGSUPP",  ORIGSUPP_FLAG, 0, ECL_ORIGSUPP },
};
inline constexpr int ECL_JAVA_MODE = ECL_DEFAULT;
static_assert((ECL_FIM16 == FPG_FIM16) && (ECL_PERFECT == FPG_PERFECT)
           && (ECL_TAIL == FPG_TAIL) && (ECL_ORIGSUPP == FPG_ORIGSUPP),
              "the shared Java flags mean the same bits in both miners");

constexpr int ecl_java_mode(int flags)
{
  int mode = ECL_JAVA_MODE;
  for (const FlagRow &f : ECL_FLAGS)
    if (flags & f.flag) mode = (mode & ~f.clear) | f.set;
  return mode;
}

/* --- JIM and Accretion ------------------------------------------------- */
/* cover similarities of jim: row i is the Java code i (the index into
   simfns, jim.h) */
struct SimilarityRow {
  const char *java;    /* JNITARVO constant */
  int code;            /* measure code of jim_create */
  const char *tool;    /* the tool's name (--similarity) */
};
inline constexpr SimilarityRow SIMILARITIES[] = {
  { "SIM_CONSTANT",        JIM_CONSTANT,        "constant" },
  { "SIM_RUSSEL_RAO",      JIM_RUSSEL_RAO,      "russel_rao" },
  { "SIM_KULCZYNSKI",      JIM_KULCZYNSKI,      "kulczynski" },
  { "SIM_JACCARD",         JIM_JACCARD,         "jaccard" },
  { "SIM_DICE",            JIM_DICE,            "dice" },
  { "SIM_SOKAL_SNEATH_1",  JIM_SOKAL_SNEATH_1,  "sokal_sneath_1" },
  { "SIM_SOKAL_MICHENER",  JIM_SOKAL_MICHENER,  "sokal_michener" },
  { "SIM_FAITH",           JIM_FAITH,           "faith" },
  { "SIM_ROGERS_TANIMOTO", JIM_ROGERS_TANIMOTO, "rogers_tanimoto" },
  { "SIM_SOKAL_SNEATH_2",  JIM_SOKAL_SNEATH_2,  "sokal_sneath_2" },
  { "SIM_SOKAL_SNEATH_3",  JIM_SOKAL_SNEATH_3,  "sokal_sneath_3" },
  { "SIM_BARONI_BUSER",    JIM_BARONI_BUSER,    "baroni_buser" },
  { "SIM_GENERIC",         JIM_GENERIC,         "generic" },
};
/* the evaluations jim accepts: Java index -> the miner's setting (the
   size-weighted similarity has an index of its own, after the measures) */
struct JimEvalRow {
  const char *java;    /* JNITARVO constant */
  int index;           /* the Java eval argument */
  int setting;         /* evaluation of jim_create */
};
inline constexpr JimEvalRow JIM_EVALS[] = {
  { "NONE",    0,  JIM_EVAL_NONE },
  { "LDRATIO", 23, JIM_EVAL_LOGRATIO },
  { "SIZEWGT", 24, JIM_EVAL_SIZEWGT },
};
/* the Java measure indices that are statistics (p-values) for accretion
   (and apriacc); every other index is "invalid statistic" */
inline constexpr int STATISTICS[] = { 0, 14, 16, 18, 19, 20, 21, 22 };

/* the measure number of a Java statistic index, or -1 */
constexpr int java_statistic(int stat)
{
  for (int i : STATISTICS)
    if (i == stat) return MEASURES[i].measure;
  return -1;
}

template <class T, size_t N> constexpr int count(const T (&)[N]) { return static_cast<int>(N); }

/* Every int constant of JNITARVO with its value: f(name, value).  A table
   added above for a new entry gets its line here, so that the Java test
   of the constants sees it. */
template <class F> void for_each_java_int(F f)
{
  for (const TargetRow &t : TARGETS) f(t.java, t.code);
  for (int i = 0; i < count(MEASURES); i++) f(MEASURES[i].java, i);
  for (const ValueRow &v : AGGREGATIONS) f(v.java, v.value);
  for (const ValueRow &v : APPEARANCES) f(v.java, v.value);
  for (int i = 0; i < count(FPG_VARIANTS); i++) f(FPG_VARIANTS[i].java, i);
  for (const FlagRow &r : FPG_FLAGS) f(r.java, r.flag);
  for (int i = 0; i < count(APR_VARIANTS); i++) f(APR_VARIANTS[i].java, i);
  for (const FlagRow &r : APR_FLAGS) {      /* (the flags FP-growth has too */
    bool shared = false;                    /* are listed once) */
    for (const FlagRow &g : FPG_FLAGS) shared = shared || g.flag == r.flag;
    if (!shared) f(r.java, r.flag);
  }
  for (const ValueRow &v : ACC_FLAGS) f(v.java, v.value);
  for (int i = 0; i < count(SAM_VARIANTS); i++) f(SAM_VARIANTS[i].java, i);
  for (int i = 0; i < count(RELIM_VARIANTS); i++) f(RELIM_VARIANTS[i].java, i);
  for (const ValueRow &v : FT_ALGORITHMS) f(v.java, v.value);
  for (const ValueRow &v : TNORMS) f(v.java, v.value);
  for (const SurrogateRow &r : SURROGATES) f(r.java, r.method);
  for (int i = 0; i < count(CARP_VARIANTS); i++) f(CARP_VARIANTS[i].java, i);
  for (int i = 0; i < count(ISTA_VARIANTS); i++) f(ISTA_VARIANTS[i].java, i);
  for (const FlagRow &r : CARP_FLAGS)   /* NOPERFECT: listed with FP-growth */
    if (r.flag != 0x0002) f(r.java, r.flag);
  for (const FlagRow &r : ISTA_FLAGS)   /* MAXONLY: listed with Carpenter */
    if (r.flag != 0x1000) f(r.java, r.flag);
  for (int i = 0; i < count(ECL_VARIANTS); i++) f(ECL_VARIANTS[i].java, i);
  for (const FlagRow &r : ECL_FLAGS)      /* the shared ones are listed above */
    if (r.set & (ECL_HORZ | ECL_VERT)) f(r.java, r.flag);
  for (const SimilarityRow &r : SIMILARITIES) f(r.java, r.code);
  for (const JimEvalRow &r : JIM_EVALS)
    if (r.index >= count(MEASURES)) f(r.java, r.index);   /* (the others are measures) */
}

}  // namespace tarvo::binding

#endif

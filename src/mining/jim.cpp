/* jim.cpp: the JIM miner (similarity measures, create, data, report, mine,
   delete) and its depth-first search over support and cover lists. */
#include <cfloat>
#include <climits>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "mining/jim.h"
#include "mining/listarena.h"
#include "mining/supports.h"
#include "util/alloc.h"
#include "util/sigint.h"

namespace {

/*----------------------------------------------------------------------------
  Similarity measures (s support, c cover, n total; d = n - c)
----------------------------------------------------------------------------*/
constexpr double INF = INFINITY;

double constant(int, int, int, const double *) { return 0; }
double russel_rao(int s, int, int n, const double *) { return (double)s / n; }
double kulczynski(int s, int c, int, const double *)
{ return (c - s <= 0) ? INF : (double)s / ((double)c - s); }
double jaccard(int s, int c, int, const double *) { return (double)s / c; }
double dice(int s, int c, int, const double *)
{ return 2.0 * s / ((double)s + c); }
double sokal_sneath_1(int s, int c, int, const double *)
{ return (double)s / (2.0 * c - s); }
double sokal_michener(int s, int c, int n, const double *)
{ return ((double)s + ((double)n - c)) / n; }
double faith(int s, int c, int n, const double *)
{ return ((double)s + 0.5 * ((double)n - c)) / n; }
double rogers_tanimoto(int s, int c, int n, const double *)
{ return ((double)n - c + s) / ((double)n + c - s); }
double sokal_sneath_2(int s, int c, int n, const double *)
{
  double a = (double)s + ((double)n - c);
  return 2 * a / ((double)n + a);
}
double sokal_sneath_3(int s, int c, int n, const double *)
{ return (c - s <= 0) ? INF : ((double)n - c + s) / ((double)c - s); }
double baroni_buser(int s, int c, int n, const double *)
{
  double r = std::sqrt((double)s * ((double)n - c));
  return ((double)s + r) / ((double)c + r);
}

/* generic measure with the coefficients k in terms of s, c and n:
   (k0 s + k1 c + k2 n + k3 sqrt(s c)) / (k4 s + k5 c + k6 n + k7 sqrt(s c));
   the reduced forms leave out the terms whose coefficients vanish */
double ratio(double num, double den)
{ return (std::fabs(den) <= DBL_MIN) ? INF : num / den; }

double generic_0(int s, int c, int n, const double *k)
{
  double r = std::sqrt((double)s * c);
  return ratio(k[0] * s + k[1] * c + k[2] * n + k[3] * r,
               k[4] * s + k[5] * c + k[6] * n + k[7] * r);
}
double generic_1(int s, int c, int n, const double *k)
{ return ratio(k[0] * s + k[1] * c + k[2] * n, k[4] * s + k[5] * c + k[6] * n); }
double generic_2(int s, int c, int n, const double *k)
{ return ratio(k[0] * s + k[1] * c, k[4] * s + k[5] * c + k[6] * n); }
double generic_3(int s, int c, int n, const double *k)
{ return ratio(k[0] * s, k[4] * s + k[5] * c + k[6] * n); }

bool negligible(double x) { return !(std::fabs(x) > DBL_MIN); }

/* a similarity meets the minimum (+infinity always, NaN never) */
bool similar(double sim, double min) { return sim >= min; }

/*----------------------------------------------------------------------------
  Search
----------------------------------------------------------------------------*/
struct Cand {            /* candidate: the current set Q plus one item u */
  int     item;
  int     supp, cover;   /* support and cover weight of Q + u */
  int     slen, xlen;    /* lengths of the lists (without the -1) */
  double  sim;
  int    *slist;         /* transactions with all items of Q + u,
                            descending, ended by -1 */
  int    *xlist;         /* transactions that u adds to the cover of Q
                            (contain u, no item of Q), descending, -1 */
};

/* The cover of Q + h + u is the cover of Q + h plus the transactions that
   u adds to it: those that u added to the cover of Q, without those that h
   added.  So a candidate keeps only what its item adds to the cover; its
   lists shrink with every level like its support list (a union of cover
   lists would grow towards all transactions) and the cover weight of an
   extension is that of its base plus the weight of a difference list. */

struct Search {
  JimMiner        *jim;
  ItemSetReporter *rep;
  const int       *wgts;     /* weight per transaction */
  int             *smark, *xmark;
};

/* intersection of two descending lists; its length */
int intersect(const int *a, const int *b, int *dst)
{
  int *d = dst;
  while (*a >= 0 && *b >= 0) {
    if      (*a > *b) a++;
    else if (*a < *b) b++;
    else { *d++ = *a++; b++; }
  }
  *d = -1;
  return (int)(d - dst);
}

/* the entries of the descending list b not in a; its length */
int subtract(const int *a, const int *b, int *dst)
{
  int *d = dst;
  while (*b >= 0) {
    if      (*a > *b) a++;            /* (a ends with -1) */
    else if (*a < *b) *d++ = *b++;
    else { a++; b++; }
  }
  *d = -1;
  return (int)(d - dst);
}

int recurse(Search &S, Cand *cands, int m)
{
  if (sig_aborted()) return -1;
  JimMiner *jim = S.jim;
  ItemSetReporter *rep = S.rep;
  const int *w = S.wgts;
  Cand *child = nullptr;
  if ((isr_cnt(rep) + 1 < isr_xlim(rep)) && (m >= 2)) {
    child = (Cand*)tv_malloc((size_t)(m - 1) * sizeof(Cand));
    if (!child) return -1;
  }
  tarvo::mining::ListArena arena;   /* the lists of the conditional candidates */
  int r = 0;
  bool pex = (jim->mode & JIM_PERFECT) != 0;
  for (int h = m; --h >= 0; ) {
    Cand *c = cands + h;
    r = (jim->mode & JIM_CHECKS) ? isr_addwgt(rep, c->item, c->supp, c->sim)
                                 : isr_addncw(rep, c->item, c->supp, c->sim);
    if (r < 0) break;
    if (r == 0) continue;
    int k = 0;
    arena.reset();
    if (child && h > 0) {
      bool lists = isr_cnt(rep) + 1 < isr_xlim(rep);  /* will be extended */
      bool marks = h >= 2;      /* more than one candidate to combine */
      if (marks) {
        for (const int *t = c->slist; *t >= 0; t++) S.smark[*t] = 1;
        for (const int *t = c->xlist; *t >= 0; t++) S.xmark[*t] = 1;
      }
      for (int i = 0; i < h; i++) {
        if (sig_aborted()) { r = -1; break; }   /* h cover lists per level */
        const Cand *u = cands + i;
        int *sl = arena.room((size_t)std::min(u->slen, c->slen) + (size_t)u->xlen + 2);
        if (!sl) { r = -1; break; }
        int slen = 0, supp = 0;
        if (marks) {
          for (const int *t = u->slist; *t >= 0; t++)
            if (S.smark[*t]) { sl[slen++] = *t; supp += w[*t]; }
          sl[slen] = -1;
        }
        else {
          slen = intersect(c->slist, u->slist, sl);
          for (int j = 0; j < slen; j++) supp += w[sl[j]];
        }
        if (supp < jim->supp) continue;
        int *xl = sl + slen + 1, xlen = 0, cover = c->cover;
        if (marks) {
          for (const int *t = u->xlist; *t >= 0; t++)
            if (!S.xmark[*t]) { xl[xlen++] = *t; cover += w[*t]; }
          xl[xlen] = -1;
        }
        else {
          xlen = subtract(c->xlist, u->xlist, xl);
          for (int j = 0; j < xlen; j++) cover += w[xl[j]];
        }
        double sim = jim->simfn(supp, cover, jim->total, jim->coeffs);
        if (!similar(sim, jim->minsim)) continue;
        if (pex && (supp == c->supp) && (cover == c->cover)) {
          isr_addpex(rep, u->item);   /* (cannot be in use: a new item) */
          continue;
        }
        Cand *d = child + k++;
        d->item = u->item; d->supp = supp; d->cover = cover; d->sim = sim;
        d->slist = sl; d->slen = slen; d->xlist = xl; d->xlen = xlen;
        if (lists) arena.commit((size_t)slen + (size_t)xlen + 2);
      }
      if (marks) {
        for (const int *t = c->slist; *t >= 0; t++) S.smark[*t] = 0;
        for (const int *t = c->xlist; *t >= 0; t++) S.xmark[*t] = 0;
      }
      if (r < 0) break;
    }
    if (k > 0) {
      r = recurse(S, child, k);
      if (r < 0) break;
    }
    r = isr_report(rep);
    if (r < 0) break;
    isr_remove(rep, 1);
  }
  tv_free(child);
  return r;
}

}  // namespace

extern "C" {

SIMFN *const simfns[JIM_SIMCNT] = {
  constant, russel_rao, kulczynski, jaccard, dice, sokal_sneath_1,
  sokal_michener, faith, rogers_tanimoto, sokal_sneath_2, sokal_sneath_3,
  baroni_buser, generic_0 };

JimMiner *jim_create(int target, int zmin, int zmax, int eval, int simid,
                     const double *coeffs, double smin, double thresh,
                     double minsim, int variant, int mode)
{
  JimMiner *jim = (JimMiner*)tv_calloc(1, sizeof(JimMiner));
  if (!jim) return nullptr;
  jim->target = (target & TARGET_MAXIMAL) ? TARGET_MAXIMAL : (target & TARGET_CLOSED);
  jim->smin   = smin;
  jim->supp   = 1;
  jim->zmin   = zmin;
  jim->zmax   = zmax;
  jim->eval   = eval;
  jim->thresh = thresh / 100;
  jim->minsim = minsim / 100;
  jim->variant = variant;
  if (jim->target != TARGET_FREQUENT) mode &= ~JIM_CHECKS;
  jim->mode   = mode;
  if ((simid < 0) || (simid >= JIM_SIMCNT)) simid = JIM_JACCARD;
  jim->simid  = simid;
  jim->simfn  = simfns[simid];
  if (simid == JIM_GENERIC) {
    static const double jac[8] = { 1, 0, 0, 0, 0, -1, 1, 0 };  /* s / c */
    const double *g = coeffs ? coeffs : jac;
    double *k = jim->coeffs;
    k[0] = g[0]; k[1] = -g[1]; k[2] = g[1] + g[2]; k[3] = g[3];
    k[4] = g[4]; k[5] = -g[5]; k[6] = g[5] + g[6]; k[7] = g[7];
    if      (!negligible(g[3]) || !negligible(g[7])) jim->simfn = generic_0;
    else if (!negligible(g[1] + g[2]))               jim->simfn = generic_1;
    else if (!negligible(g[1]))                      jim->simfn = generic_2;
    else                                             jim->simfn = generic_3;
  }
  return jim;
}

void jim_delete(JimMiner *jim, int deldata)
{
  if (!jim) return;
  tv_free(jim->wgts);
  if (deldata) {
    if (jim->report) isr_delete(jim->report, 0);
    if (jim->bag)    tbg_delete(jim->bag, 1);
  }
  tv_free(jim);
}

int jim_data(JimMiner *jim, TransactionBag *bag, int sort)
{
  jim->bag  = bag;
  jim->supp = tarvo::mining::min_support(jim->smin, tbg_wgt(bag));
  return tarvo::mining::prepare_bag(bag, jim->supp, sort);
}

int jim_report(JimMiner *jim, ItemSetReporter *report)
{
  jim->report = report;
  isr_setsupp(report, jim->supp, INT_MAX);
  isr_setsize(report, jim->zmin, jim->zmax);
  if (jim->eval == JIM_EVAL_LOGRATIO)
    isr_seteval(report, isr_logrto, nullptr, +1, jim->thresh);
  else if (jim->eval == JIM_EVAL_SIZEWGT)
    isr_seteval(report, isr_sizewgt, nullptr, +1, jim->thresh);
  int max = (jim->mode & JIM_PREFMT) ? ib_maxfrq(tbg_base(jim->bag)) : -1;
  if (isr_prefmt(report, jim->supp, max) != 0) return -1;
  if (isr_settarg(report, jim->target, 0, -1) != 0) return -1;
  return 0;
}

int jim_mine(JimMiner *jim)
{
  TransactionBag  *bag = jim->bag;
  ItemSetReporter *rep = jim->report;
  jim->total = tbg_wgt(bag);
  if (jim->total < jim->supp) return 0;   /* nothing can be frequent */
  isr_setwgt0(rep, 1.0);
  int k = tbg_itemcnt(bag), T = tbg_cnt(bag);
  const int *cnts = tbg_icnts(bag, 0);
  if (!cnts) return -1;
  size_t total = 0;
  for (int i = 0; i < k; i++) total += (size_t)cnts[i] + 1;
  jim->wgts = (int*)tv_calloc(3 * (size_t)T + 1, sizeof(int));
  Cand *cands = (Cand*)tv_malloc((size_t)k * sizeof(Cand) + total * sizeof(int) + 1);
  if (!jim->wgts || !cands) {
    tv_free(cands); tv_free(jim->wgts); jim->wgts = nullptr; return -1; }
  jim->smark = jim->wgts + T;
  jim->xmark = jim->smark + T;
  /* a single item adds its own transactions to the empty cover */
  tarvo::mining::fill_item_lists(bag, cnts, cands, (int*)(cands + k), jim->wgts);
  int m = 0;
  for (int i = 0; i < k; i++) {
    Cand *c = cands + i;
    c->xlist = c->slist;
    c->xlen  = c->slen;
    c->cover = c->supp;
    if (c->supp < jim->supp) continue;
    c->sim = jim->simfn(c->supp, c->supp, jim->total, jim->coeffs);
    if (similar(c->sim, jim->minsim)) cands[m++] = *c;
  }
  Search S{jim, rep, jim->wgts, jim->smark, jim->xmark};
  int r = (m > 0) ? recurse(S, cands, m) : 0;
  tv_free(cands);
  tv_free(jim->wgts);
  jim->wgts = jim->smark = jim->xmark = nullptr;
  return (r < 0) ? -1 : 0;
}

}  // extern "C"

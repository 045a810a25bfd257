/* fuzz_miners.cpp: the miners of the differential fuzz check, one row each
   (fuzz.h).  The parameters go in as the miner's Java entry passes them. */
#include "fuzz/fuzz.h"

#include <climits>

#include "mining/apriori.h"
#include "mining/carpenter.h"
#include "mining/eclat/eclat.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "mining/ista.h"
#include "mining/relim.h"
#include "mining/sam.h"

namespace fuzz {

namespace {

/* FP-growth: the variants of fpgvars, the mode bits of the fpgrowth entry
   (packing, perfect extensions, reordering, tail pruning) switched by the
   bytes; rules with the rule support bit as the reference asks. */
void *fpg_new(const ref::Params &p, int variant, unsigned bits) {
  int mode = 0x17f;
  if (bits & 1) mode &= ~0x1f;
  if (bits & 2) mode &= ~FPG_PERFECT;
  if (bits & 4) mode &= ~FPG_REORDER;
  if (bits & 8) mode &= ~FPG_TAIL;
  if (bits & 16) mode |= FPG_PREFMT;
  if (p.rule_supp_both) mode |= FPG_ORIGSUPP;
  return fpg_create(p.target, p.supp, p.smax, p.conf, p.zmin, p.zmax, 0, 0, 0,
                    variant, mode);
}
/* the same on three threads (always the complex variant, so one row
   variant; the journals are replayed in order) */
void *fpg_par(const ref::Params &p, int variant, unsigned bits) {
  void *m = fpg_new(p, variant, bits);
  if (m) fpg_setthreads(static_cast<FpGrowthMiner *>(m), 3);
  return m;
}
int fpg_prep(void *m, TransactionBag *bag) {
  return fpg_data(static_cast<FpGrowthMiner *>(m), bag, 0, 2);
}
int fpg_conf(void *m, ItemSetReporter *rep) {
  return fpg_report(static_cast<FpGrowthMiner *>(m), rep);
}
int fpg_run(void *m) { return fpg_mine(static_cast<FpGrowthMiner *>(m), INT_MIN, 0); }
void fpg_free(void *m) { fpg_delete(static_cast<FpGrowthMiner *>(m), 1); }

/* SaM and RElim, exact mining as the sam and relim entries run it:
   minimum weighted support 100, no insertion limit, packing and perfect
   extensions switched by the bytes. */
int sr_mode(unsigned bits, int base) {
  int mode = base | SAM_FIM16 | SAM_PERFECT;
  if (bits & 1) mode &= ~SAM_FIM16;
  if (bits & 2) mode &= ~SAM_PERFECT;
  return mode;
}
constexpr int SAM_ROWS[] = { SAM_BASIC, SAM_OPTIM, SAM_DOUBLE, SAM_TREE };
void *sam_new(const ref::Params &p, int variant, unsigned bits) {
  return sam_create(p.target, p.supp, 100, -1, p.zmin, p.zmax, 0, 0, 0, SAM_ROWS[variant],
                    sr_mode(bits, 0));
}
int sam_prep(void *m, TransactionBag *bag) { return sam_data(static_cast<SamMiner *>(m), bag, 2); }
int sam_conf(void *m, ItemSetReporter *rep) {
  return sam_report(static_cast<SamMiner *>(m), rep);
}
int sam_run(void *m) { return sam_mine(static_cast<SamMiner *>(m), 8192); }
void sam_free(void *m) { sam_delete(static_cast<SamMiner *>(m), 1); }

void *relim_new(const ref::Params &p, int variant, unsigned bits) {
  return relim_create(p.target, p.supp, 100, -1, p.zmin, p.zmax, 0, 0, 0, variant,
                      sr_mode(bits, RELIM_PREFMT));
}
int relim_prep(void *m, TransactionBag *bag) {
  return relim_data(static_cast<RelimMiner *>(m), bag, 2);
}
int relim_conf(void *m, ItemSetReporter *rep) {
  return relim_report(static_cast<RelimMiner *>(m), rep);
}
int relim_run(void *m) { return relim_mine(static_cast<RelimMiner *>(m), 32); }
void relim_free(void *m) { relim_delete(static_cast<RelimMiner *>(m), 1); }

/* Eclat: the eight variants of eclatvars, the mode bits of the eclat
   entry and the closed/maximal check through transactions or lists
   switched by the bytes. */
void *ecl_new(const ref::Params &p, int variant, unsigned bits) {
  int mode = ECL_DEFAULT;
  if (bits & 1) mode &= ~ECL_FIM16;
  if (bits & 2) mode &= ~ECL_PERFECT;
  if (bits & 4) mode &= ~ECL_REORDER;
  if (bits & 8) mode &= ~ECL_TAIL;
  if (bits & 16) mode |= ECL_PREFMT;
  if (bits & 32) mode |= ECL_HORZ;
  if (bits & 64) mode |= ECL_VERT;
  if (p.rule_supp_both) mode |= ECL_ORIGSUPP;
  return eclat_create(p.target, p.supp, p.smax, p.conf, p.zmin, p.zmax, 0, 0, 0, variant, mode);
}
int ecl_prep(void *m, TransactionBag *bag) {
  return eclat_data(static_cast<EclatMiner *>(m), bag, 0, 2);
}
int ecl_conf(void *m, ItemSetReporter *rep) {
  return eclat_report(static_cast<EclatMiner *>(m), rep);
}
int ecl_run(void *m) { return eclat_mine(static_cast<EclatMiner *>(m), INT_MIN, 0); }
void ecl_free(void *m) { eclat_delete(static_cast<EclatMiner *>(m), 1); }

/* Apriori: counting with or without the transaction tree, perfect
   extension pruning and the pruning of the newest level switched by the
   bytes; the entries' filtering factor. */
void *apr_new(const ref::Params &p, int, unsigned bits) {
  int mode = APR_DEFAULT;
  if (bits & 1) mode &= ~APR_TATREE;
  if (bits & 2) mode &= ~APR_PERFECT;
  if (bits & 4) mode |= APR_POST;
  if (bits & 16) mode |= APR_PREFMT;
  if (p.rule_supp_both) mode |= APR_ORIGSUPP;
  return apriori_create(p.target, p.zmin, p.zmax, 0, 0, 0, p.supp, p.smax, p.conf, 0, mode);
}
int apr_prep(void *m, TransactionBag *bag) {
  return apriori_data(static_cast<AprioriMiner *>(m), bag, 0, 2);
}
int apr_conf(void *m, ItemSetReporter *rep) {
  return apriori_report(static_cast<AprioriMiner *>(m), rep);
}
int apr_run(void *m) { return apriori_mine(static_cast<AprioriMiner *>(m), INT_MIN, 0, 0.01); }
void apr_free(void *m) { apriori_delete(static_cast<AprioriMiner *>(m), 1); }

/* Carpenter and IsTa (closed and maximal sets): the variants, the
   entries' mode words with perfect extensions, combining of equal
   transactions, periodic projection and the whole-repository/tree
   maximality test switched by the bytes. */
void *carp_new(const ref::Params &p, int variant, unsigned bits) {
  int mode = CARP_PERFECT | CARP_REDUCE;
  if (bits & 1) mode &= ~CARP_PERFECT;
  if (bits & 2) mode |= CARP_MAXONLY;
  if (bits & 4) mode &= ~CARP_REDUCE;
  return carp_create(p.target, p.zmin, p.zmax, 0, variant, mode, p.supp, p.smax, 0);
}
int carp_prep(void *m, TransactionBag *bag) {
  return carp_data(static_cast<CarpenterMiner *>(m), bag, 2);
}
int carp_conf(void *m, ItemSetReporter *rep) {
  return carp_report(static_cast<CarpenterMiner *>(m), rep);
}
int carp_run(void *m) { return carp_mine(static_cast<CarpenterMiner *>(m)); }
void carp_free(void *m) { carp_delete(static_cast<CarpenterMiner *>(m), 1); }

void *ista_new(const ref::Params &p, int variant, unsigned bits) {
  int mode = ISTA_PRUNE;
  if (bits & 1) mode &= ~ISTA_PRUNE;
  if (bits & 2) mode |= ISTA_MAXONLY;
  return ista_create(p.target, p.zmin, p.zmax, 0, variant, mode, p.supp, p.smax, 0);
}
int ista_prep(void *m, TransactionBag *bag) {
  return ista_data(static_cast<IstaMiner *>(m), bag, 2);
}
int ista_conf(void *m, ItemSetReporter *rep) {
  return ista_report(static_cast<IstaMiner *>(m), rep);
}
int ista_run(void *m) { return ista_mine(static_cast<IstaMiner *>(m)); }
void ista_free(void *m) { ista_delete(static_cast<IstaMiner *>(m), 1); }

constexpr unsigned FCM = 1u << 0 | 1u << 1 | 1u << 2;   /* frequent, closed, maximal */
constexpr unsigned CM  = 1u << 1 | 1u << 2;              /* closed, maximal */

}  // namespace

const Miner MINERS[] = {
  {"fpgrowth", 4, ITEMSETS | RULES, true, fpg_new, fpg_prep, fpg_conf, fpg_run, fpg_free},
  {"fpgrowth threads", 1, ITEMSETS | RULES, true, fpg_par, fpg_prep, fpg_conf, fpg_run, fpg_free},
  {"eclat", 8, ITEMSETS | RULES, true, ecl_new, ecl_prep, ecl_conf, ecl_run, ecl_free},
  {"sam", 4, FCM, false, sam_new, sam_prep, sam_conf, sam_run, sam_free},
  {"relim", 2, FCM, false, relim_new, relim_prep, relim_conf, relim_run, relim_free},
  {"apriori", 1, ITEMSETS | RULES, true, apr_new, apr_prep, apr_conf, apr_run, apr_free},
  {"carpenter", 3, CM, true, carp_new, carp_prep, carp_conf, carp_run, carp_free},
  {"ista", 3, CM, true, ista_new, ista_prep, ista_conf, ista_run, ista_free},
};
const size_t NMINERS = sizeof(MINERS) / sizeof(MINERS[0]);

}  // namespace fuzz

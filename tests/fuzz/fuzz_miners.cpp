/* fuzz_miners.cpp: the miners of the differential fuzz check, one row each
   (fuzz.h).  The parameters go in as the miner's Java entry passes them. */
#include "fuzz/fuzz.h"

#include <climits>

#include "mining/fpgrowth/fpgrowth.h"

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
int fpg_prep(void *m, TransactionBag *bag) {
  return fpg_data(static_cast<FpGrowthMiner *>(m), bag, 0, 2);
}
int fpg_conf(void *m, ItemSetReporter *rep) {
  return fpg_report(static_cast<FpGrowthMiner *>(m), rep);
}
int fpg_run(void *m) { return fpg_mine(static_cast<FpGrowthMiner *>(m), INT_MIN, 0); }
void fpg_free(void *m) { fpg_delete(static_cast<FpGrowthMiner *>(m), 1); }

}  // namespace

const Miner MINERS[] = {
  {"fpgrowth", 4, ITEMSETS | RULES, fpg_new, fpg_prep, fpg_conf, fpg_run, fpg_free},
};
const size_t NMINERS = sizeof(MINERS) / sizeof(MINERS[0]);

}  // namespace fuzz

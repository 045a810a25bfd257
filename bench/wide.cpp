/* wide: one closed or maximal mining run with a chosen miner, timed, for
   the benchmark of wide data (bench/wide.sh).

   wide [-m fpg|ecl|carp|ista] [-a VARIANT] [-M MODE] [-t c|m] [-s SUPP]
        [-z ZMIN] FILE

   Mines FILE through the native interface with FP-growth (variant and mode
   of fpg_create; default the entries' simple variant with mode 0x17f),
   Eclat (eclat_create; default the entries' automatic choice, ECL_AUTO,
   with their mode ECL_DEFAULT),
   Carpenter (carp_create: variant 0 automatic, 1 table, 2 lists; default
   mode 0x90) or IsTa (ista_create: variant 0 prefix tree, 1 pattern tree;
   default mode 0x10), reporter counting only, and prints one line of
   key=value pairs: sets, the times of reading, preparation and mining, and
   the peak resident memory. */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/benchdata.h"
#include "mining/carpenter.h"
#include "mining/eclat/eclat.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "mining/ista.h"

namespace {

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int usage() {
  fputs("usage: wide [-m fpg|ecl|carp|ista] [-a VARIANT] [-M MODE] [-t c|m] [-s SUPP]"
        " [-z ZMIN] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const char *miner = "carp";
  int target = TARGET_CLOSED, variant = -1, mode = -1, zmin = 1;
  double supp = 10;
  for (int opt; (opt = getopt(argc, argv, "m:a:M:t:s:z:")) != -1;) {
    switch (opt) {
      case 'm': miner = optarg; break;
      case 'a': variant = atoi(optarg); break;
      case 'M': mode = (int)strtol(optarg, nullptr, 0); break;
      case 't': target = (optarg[0] == 'm') ? TARGET_MAXIMAL : TARGET_CLOSED; break;
      case 's': supp = atof(optarg); break;
      case 'z': zmin = atoi(optarg); break;
      default: return usage();
    }
  }
  if (optind + 1 != argc) return usage();
  double t0 = now();
  TransactionBag *bag = benchdata::read_bag(argv[optind]);
  if (!bag) { fprintf(stderr, "wide: cannot read %s\n", argv[optind]); return 1; }
  double t1 = now();
  FpGrowthMiner *f = nullptr; CarpenterMiner *c = nullptr; IstaMiner *s = nullptr;
  EclatMiner *e = nullptr;
  int r;
  if (!strcmp(miner, "fpg")) {
    f = fpg_create(target, supp, 100, 100, zmin, INT_MAX, 0, 0, 0, (variant < 0) ? 0 : variant,
                   (mode < 0) ? 0x17f : mode);
    r = f ? fpg_data(f, bag, 0, 2) : -1;
  } else if (!strcmp(miner, "ecl")) {
    e = eclat_create(target, supp, 100, 100, zmin, INT_MAX, 0, 0, 0,
                     (variant < 0) ? ECL_AUTO : variant, (mode < 0) ? ECL_DEFAULT : mode);
    r = e ? eclat_data(e, bag, 0, 2) : -1;
  } else if (!strcmp(miner, "ista")) {
    if (variant < 0) variant = 0;
    s = ista_create(target, zmin, INT_MAX, 0, variant, (mode < 0) ? ISTA_PRUNE : mode,
                    supp, 100, 0);
    r = s ? ista_data(s, bag, 2) : -1;
  } else {
    if (variant < 0) variant = 0;
    c = carp_create(target, zmin, INT_MAX, 0, variant,
                    (mode < 0) ? (CARP_PERFECT | CARP_REDUCE) : mode, supp, 100, 0);
    r = c ? carp_data(c, bag, 2) : -1;
  }
  double t2 = now();
  uint64_t sets = 0;
  if (r == 0) {
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    if (!rep) r = -1;
    else if (f) r = fpg_report(f, rep);
    else if (e) r = eclat_report(e, rep);
    else if (s) r = ista_report(s, rep);
    else        r = carp_report(c, rep);
    if (r == 0 && isr_setup(rep) < 0) r = -1;
    if (r == 0) r = f ? fpg_mine(f, INT_MIN, 0) : e ? eclat_mine(e, INT_MIN, 0)
                  : s ? ista_mine(s) : carp_mine(c);
    if (rep) sets = isr_repcnt(rep);
    if (rep && !(f ? f->report : e ? e->report : s ? s->report : c->report)) isr_delete(rep, 0);
  }
  double t3 = now();
  if (f) fpg_delete(f, 1); else if (e) eclat_delete(e, 1);
  else if (s) ista_delete(s, 1); else if (c) carp_delete(c, 1);
  else tbg_delete(bag, 1);
  if (r == -15) sets = 0;
  else if (r < 0) { fputs("wide: mining failed\n", stderr); return 1; }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  printf("sets=%llu read=%.4f prep=%.4f mine=%.4f total=%.4f peak_kib=%ld\n",
         (unsigned long long)sets, t1 - t0, t2 - t1, t3 - t2, t3 - t0, ru.ru_maxrss);
  return 0;
}

/* srfim: one native SaM or RElim run as a C program would make it, timed.

   srfim [-A sam|relim] [-t s|c|m] [-s SUPP] [-a VARIANT] [-M MODE]
         [-p PENALTY -w WSUPP -l LIMIT -T TNORM] FILE

   Reads FILE (plain or .gz), mines it through the native interface
   (create, data, isr_createx, report, isr_setup, mine; count only) and
   prints the line of fim: sets, the times of reading, preparation and
   mining, and the peak resident memory.  The variant is that of the Java
   entries unless -a gives one (SaM: binary-search merge, RElim: lists).  With -p every item gets the
   insertion penalty PENALTY and the run is fault-tolerant, with the
   minimum weighted support WSUPP (percent, negative absolute; default the
   minimum support), the insertion limit LIMIT (default 0) and the t-norm
   code TNORM (default 0). */
#include <climits>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/benchclock.h"
#include "bench/benchdata.h"
#include "mining/relim.h"
#include "mining/sam.h"

namespace {

using benchclock::now;
using benchclock::peak_kib;

int usage() {
  fputs("usage: srfim [-A sam|relim] [-t s|c|m] [-s SUPP] [-a VARIANT] [-M MODE]"
        " [-p PENALTY -w WSUPP -l LIMIT -T TNORM] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const char *algo = "sam", *target = "s";
  double supp = 10, wsupp = 1e300, limit = -1, pen = 0;
  int variant = -1, mode = 0x3f, tnorm = 0;   /* -1: the entries' default */
  for (int opt; (opt = getopt(argc, argv, "A:t:s:a:M:p:w:l:T:")) != -1;) {
    switch (opt) {
      case 'A': algo = optarg; break;
      case 't': target = optarg; break;
      case 's': supp = atof(optarg); break;
      case 'a': variant = atoi(optarg); break;
      case 'M': mode = (int)strtol(optarg, nullptr, 0); break;
      case 'p': pen = atof(optarg); if (limit < 0) limit = 0; break;
      case 'w': wsupp = atof(optarg); break;
      case 'l': limit = atof(optarg); break;
      case 'T': tnorm = atoi(optarg); break;
      default: return usage();
    }
  }
  int tc = (target[0] == 'c') ? TARGET_CLOSED : (target[0] == 'm') ? TARGET_MAXIMAL : TARGET_FREQUENT;
  bool relim = strcmp(algo, "relim") == 0;
  if (optind + 1 != argc || (!relim && strcmp(algo, "sam") != 0)) return usage();
  if (wsupp == 1e300) wsupp = supp;
  if (variant < 0) variant = relim ? RELIM_BASIC : SAM_OPTIM;
  const char *path = argv[optind];

  double t0 = now();
  TransactionBag *bag = benchdata::read_bag(path);
  if (!bag) { fprintf(stderr, "srfim: cannot read %s\n", path); return 1; }
  int tracts = tbg_cnt(bag);
  ItemBase *base = tbg_base(bag);
  for (int i = 0; i < ib_cnt(base); i++) ib_setpen(base, i, pen);
  double t1 = now();
  SamMiner *sam = nullptr;
  RelimMiner *rm = nullptr;
  if (relim) rm = relim_create(tc, supp, wsupp, limit, 1, INT_MAX, tnorm, 0, 0, variant, mode);
  else       sam = sam_create(tc, supp, wsupp, limit, 1, INT_MAX, tnorm, 0, 0, variant, mode);
  if (!sam && !rm) { tbg_delete(bag, 1); fputs("srfim: out of memory\n", stderr); return 1; }
  int r = sam ? sam_data(sam, bag, 2) : relim_data(rm, bag, 2);
  double t2 = now();
  uint64_t sets = 0;
  if (r == 0) {
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    if (!rep || (sam ? sam_report(sam, rep) : relim_report(rm, rep)) != 0) r = -1;
    if (r == 0 && isr_setup(rep) < 0) r = -1;
    if (r == 0) r = sam ? sam_mine(sam, 8192) : relim_mine(rm, 32);
    if (rep) sets = isr_repcnt(rep);
    if (rep && (sam ? sam->report : rm->report) != rep) isr_delete(rep, 0);
  }
  double t3 = now();
  if (sam) sam_delete(sam, 1); else relim_delete(rm, 1);
  if (r == -15) sets = 0;
  else if (r < 0) { fputs("srfim: mining failed\n", stderr); return 1; }
  printf("tracts=%d sets=%llu read=%.4f prep=%.4f mine=%.4f total=%.4f peak_kib=%ld\n",
         tracts, (unsigned long long)sets, t1 - t0, t2 - t1, t3 - t2, t3 - t0, peak_kib());
  return 0;
}

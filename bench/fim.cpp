/* fim: one native mining run as a C program would make it, timed.

   fim [-A fpgrowth|eclat|apriori] [-t s|c|m|g|r] [-s SUPP] [-c CONF] [-a VARIANT]
       [-M MODE] [-z ZMIN] [-Z ZMAX] [-k COPIES] [-o count|callback]
       [-j THREADS] [-w OUT] [-I INFO] FILE

   Reads FILE (plain or .gz), mines it with FP-growth (or Eclat with -A
   eclat; VARIANT is then the miner's own index, 8 the automatic choice)
   through the native interface (fpg_create, fpg_data, isr_createx,
   fpg_report, isr_setup, fpg_mine and their Eclat twins) and prints one line of key=value pairs: sets, the times of
   reading, preparation (fpg_data) and mining, and the peak resident memory.
   SUPP is a percentage, or negated an absolute support, as the library
   takes it.  In count mode the reporter has no callback and only counts;
   in callback mode every set goes to a function that touches its items;
   in file mode every set or rule is written as a text line to OUT (-w,
   default /dev/null) by the reporter, with the item values as names and
   the information format INFO (-I; default " (%a)" for sets and the
   tool's default columns " (%a, %C, %l)" for rules).
   THREADS (default 1; 0: every core) is set with fpg_setthreads (Eclat:
   ecl_setthreads).
   With -A apriori the miner is Apriori (apriori_create ... apriori_mine
   with the entries' filtering factor 0.01, on one thread; MODE then holds
   Apriori's mode bits, default perfect extensions and transaction tree),
   and the line also gives the number of shrinking passes (filters=). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/benchclock.h"
#include "bench/benchdata.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "mining/eclat/eclat.h"
#include "mining/apriori.h"

namespace {

using benchclock::now;
using benchclock::peak_kib;

// The callback a user would install: reads every item of the set.
volatile long sink;
void touch(ItemSetReporter *rep, void *) {
  long s = 0;
  for (int i = 0; i < rep->cnt; i++) s += rep->items[i];
  sink = sink + s;
}

int target_code(const char *t) {
  switch (t[0]) {
    case 's': case 'f': return TARGET_FREQUENT;
    case 'c': return TARGET_CLOSED;
    case 'm': return TARGET_MAXIMAL;
    case 'g': return TARGET_GENERATORS;
    case 'r': return TARGET_RULES;
    default: return -1;
  }
}

/* the life cycle calls of the miners, their default mode and, where they
   shrink their data, the number of shrinking passes */
struct Miner {
  void *(*create)(int, double, double, int, int, int, int);
  int (*data)(void *, TransactionBag *);
  int (*report)(void *, ItemSetReporter *);
  int (*mine)(void *);
  ItemSetReporter *(*reporter)(void *);
  void (*destroy)(void *);
  int defmode;
  int (*passes)(void *);
};

const Miner FPG = {
  [](int t, double s, double c, int z, int Z, int v, int m) -> void * {
    return fpg_create(t, s, 100, c, z, Z, 0, 0, 0, v, m); },
  [](void *f, TransactionBag *b) { return fpg_data((FpGrowthMiner *)f, b, FPG_DISCARD, 2); },
  [](void *f, ItemSetReporter *r) { return fpg_report((FpGrowthMiner *)f, r); },
  [](void *f) { return fpg_mine((FpGrowthMiner *)f, INT_MIN, 0); },
  [](void *f) { return fpg_reporter((FpGrowthMiner *)f); },
  [](void *f) { fpg_delete((FpGrowthMiner *)f, 1); },
  FPG_DEFAULT, nullptr,
};

const Miner ECLAT = {
  [](int t, double s, double c, int z, int Z, int v, int m) -> void * {
    return eclat_create(t, s, 100, c, z, Z, 0, 0, 0, v, m); },
  [](void *e, TransactionBag *b) { return eclat_data((EclatMiner *)e, b, 0, 2); },
  [](void *e, ItemSetReporter *r) { return eclat_report((EclatMiner *)e, r); },
  [](void *e) { return eclat_mine((EclatMiner *)e, INT_MIN, 0); },
  [](void *e) { return eclat_reporter((EclatMiner *)e); },
  [](void *e) { eclat_delete((EclatMiner *)e, 1); },
  FPG_DEFAULT, nullptr,
};

const Miner APRIORI = {
  [](int t, double s, double c, int z, int Z, int, int m) -> void * {
    return apriori_create(t, z, Z, 0, 0, 0, s, 100, c, 0, m); },
  [](void *a, TransactionBag *b) { return apriori_data((AprioriMiner *)a, b, 0, 2); },
  [](void *a, ItemSetReporter *r) { return apriori_report((AprioriMiner *)a, r); },
  [](void *a) { return apriori_mine((AprioriMiner *)a, INT_MIN, 0, 0.01); },
  [](void *a) { return apriori_reporter((AprioriMiner *)a); },
  [](void *a) { apriori_delete((AprioriMiner *)a, 1); },
  APR_DEFAULT, [](void *a) { return apriori_filters((AprioriMiner *)a); },
};

int usage() {
  fputs("usage: fim [-A fpgrowth|eclat|apriori] [-t s|c|m|g|r] [-s SUPP] [-c CONF] [-a VARIANT] [-M MODE]"
        " [-z ZMIN] [-Z ZMAX] [-k COPIES] [-o count|callback|file] [-j THREADS] [-w OUT]"
        " [-I INFO] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const char *target = "s", *output = "count", *outpath = "/dev/null", *info = nullptr;
  double supp = 10, conf = 80;
  int variant = 0, mode = -1, zmin = 1, zmax = -1, copies = 1, threads = 1;
  const Miner *miner = &FPG;
  for (int opt; (opt = getopt(argc, argv, "A:t:s:c:a:M:z:Z:k:o:j:w:I:")) != -1;) {
    switch (opt) {
      case 'A':
        if (strcmp(optarg, "eclat") == 0) miner = &ECLAT;
        else if (strcmp(optarg, "apriori") == 0) miner = &APRIORI;
        else if (strcmp(optarg, "fpgrowth") != 0) return usage();
        break;
      case 't': target = optarg; break;
      case 's': supp = atof(optarg); break;
      case 'c': conf = atof(optarg); break;
      case 'a': variant = atoi(optarg); break;
      case 'M': mode = (int)strtol(optarg, nullptr, 0); break;
      case 'z': zmin = atoi(optarg); break;
      case 'Z': zmax = atoi(optarg); break;
      case 'k': copies = atoi(optarg); break;
      case 'o': output = optarg; break;
      case 'w': outpath = optarg; break;
      case 'I': info = optarg; break;
      case 'j': threads = atoi(optarg); if (threads <= 0) threads = fpg_cores(); break;
      default: return usage();
    }
  }
  int tc = target_code(target);
  if (optind + 1 != argc || tc < 0 || copies < 1) return usage();
  const char *path = argv[optind];

  double t0 = now();
  TransactionBag *bag = benchdata::read_bag(path, copies, threads);
  if (!bag) { fprintf(stderr, "fim: cannot read %s\n", path); return 1; }
  int tracts = tbg_cnt(bag);
  double t1 = now();
  if (zmax < 0) zmax = INT_MAX;
  if (mode < 0) mode = miner->defmode;
  void *fpg = miner->create(tc, supp, conf, zmin, zmax, variant, mode);
  if (!fpg) { tbg_delete(bag, 1); fputs("fim: out of memory\n", stderr); return 1; }
  if (miner == &FPG) fpg_setthreads(static_cast<FpGrowthMiner *>(fpg), threads);
  if (miner == &ECLAT) ecl_setthreads(static_cast<EclatMiner *>(fpg), threads);
  int r = miner->data(fpg, bag);
  double t2 = now();
  uint64_t sets = 0;
  if (r == 0) {
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    if (!rep || miner->report(fpg, rep) != 0) r = -1;
    if (r == 0 && strcmp(output, "callback") == 0) {
      if (tc == TARGET_RULES) r = -1;   /* rules have their own callback */
      else isr_setrepo(rep, touch, nullptr);
    }
    if (r == 0 && strcmp(output, "file") == 0) {
      if (!info) info = (tc == TARGET_RULES) ? " (%a, %C, %l)" : " (%a)";
      if (isr_open(rep, nullptr, outpath) != 0
      ||  isr_setfmtx(rep, 0, "", " ", " <- ", info, nullptr) != 0) r = -1;
    }
    if (r == 0 && isr_setup(rep) < 0) r = -1;
    if (r == 0) r = miner->mine(fpg);
    if (rep) sets = rep->report_count;
    if (rep && isr_close(rep) != 0) r = -1;
    if (rep && !miner->reporter(fpg)) isr_delete(rep, 0);
  }
  double t3 = now();
  int passes = miner->passes ? miner->passes(fpg) : -1;
  miner->destroy(fpg);
  if (r == -15) sets = 0;
  else if (r < 0) { fputs("fim: mining failed\n", stderr); return 1; }
  printf("tracts=%d sets=%llu read=%.4f prep=%.4f mine=%.4f total=%.4f peak_kib=%ld",
         tracts, (unsigned long long)sets, t1 - t0, t2 - t1, t3 - t2, t3 - t0, peak_kib());
  if (passes >= 0) printf(" filters=%d", passes);
  putchar('\n');
  return 0;
}

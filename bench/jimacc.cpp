/* jimacc: one native JIM or Accretion run as a C program would make it,
   timed.

   jimacc -a jim [-t s|c|m] [-s SUPP] [-S SIM] [-m MINSIM] [-k COPIES] FILE
   jimacc -a accretion [-s SUPP] [-x STAT] [-p SIGLVL] [-e MAXEXT] [-k COPIES] FILE

   Reads FILE (plain or .gz, every transaction COPIES times), mines it
   through the native interface (create, data, isr_createx, report,
   isr_setup, mine; the reporter only counts) and prints one line of
   key=value pairs: transactions, sets, the times of reading, preparation
   and mining, and the peak resident memory.  SIM is a similarity index
   (default 3, Jaccard), MINSIM a percentage (default 10); STAT a measure
   number (default 17, chi^2 p-value), SIGLVL a percentage (default 1),
   MAXEXT the extensions per set (negative: no limit, default 2). */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/benchdata.h"
#include "mining/accretion.h"
#include "mining/jim.h"

namespace {

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int usage() {
  fputs("usage: jimacc -a jim|accretion [-t s|c|m] [-s SUPP] [-S SIM] [-m MINSIM]"
        " [-x STAT] [-p SIGLVL] [-e MAXEXT] [-k COPIES] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  const char *algo = "jim";
  int target = 0, sim = JIM_JACCARD, stat = RE_CHI2PVAL, maxext = 2, copies = 1;
  double supp = 10, minsim = 10, siglvl = 1;
  for (int opt; (opt = getopt(argc, argv, "a:t:s:S:m:x:p:e:k:")) != -1;) {
    switch (opt) {
      case 'a': algo = optarg; break;
      case 't': target = (optarg[0] == 'c') ? 1 : (optarg[0] == 'm') ? 2 : 0; break;
      case 's': supp = atof(optarg); break;
      case 'S': sim = atoi(optarg); break;
      case 'm': minsim = atof(optarg); break;
      case 'x': stat = atoi(optarg); break;
      case 'p': siglvl = atof(optarg); break;
      case 'e': maxext = atoi(optarg); break;
      case 'k': copies = atoi(optarg); break;
      default: return usage();
    }
  }
  bool jim = strcmp(algo, "jim") == 0;
  if (optind + 1 != argc || copies < 1 || (!jim && strcmp(algo, "accretion") != 0))
    return usage();
  double t0 = now();
  TransactionBag *bag = benchdata::read_bag(argv[optind], copies);
  if (!bag) { fprintf(stderr, "jimacc: cannot read %s\n", argv[optind]); return 1; }
  int tracts = tbg_cnt(bag);
  double t1 = now();
  JimMiner *jm = nullptr;
  AccretionMiner *am = nullptr;
  int r;
  if (jim) {
    jm = jim_create(target, 1, INT_MAX, 0, sim, nullptr, supp, 0, minsim, 0, JIM_PERFECT);
    r = jm ? jim_data(jm, bag, 2) : -1;
  } else {
    am = accret_create(TARGET_MAXIMAL, 1, INT_MAX, stat, 0, supp, 100, siglvl);
    r = am ? accret_data(am, bag, 2) : -1;
  }
  double t2 = now();
  unsigned long long sets = 0;
  if (r == 0) {
    ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
    if (!rep) r = -1;
    else r = jim ? jim_report(jm, rep) : accret_report(am, rep);
    if (r == 0 && isr_setup(rep) < 0) r = -1;
    if (r == 0) r = jim ? jim_mine(jm) : accret_mine(am, (maxext < 0) ? INT_MAX : maxext);
    if (rep) sets = isr_repcnt(rep);
    if (rep && (jim ? !jim_reporter(jm) : !accret_reporter(am))) isr_delete(rep, 0);
  }
  double t3 = now();
  if (jm) jim_delete(jm, 1);
  else if (am) accret_delete(am, 1);
  else tbg_delete(bag, 1);
  if (r == -15) sets = 0;
  else if (r < 0) { fputs("jimacc: mining failed\n", stderr); return 1; }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  printf("tracts=%d sets=%llu read=%.4f prep=%.4f mine=%.4f total=%.4f peak_kib=%ld\n",
         tracts, sets, t1 - t0, t2 - t1, t3 - t2, t3 - t0, ru.ru_maxrss);
  return 0;
}

/* fpgrowth: benchmark of the FP-growth miner through its native interface.

   Runs every variant and target on the data sets of ../shared/data (gzip
   files in FIMI format) at supports that give 10^5 to 10^7 sets, once in
   count-only mode (no callback: the reporter counts, perfect extensions by
   binomial coefficients) and once with a callback that receives every set,
   and prints one row per run: data set, variant, target, support, output,
   number of sets, wall time (median of the repetitions; data preparation
   by fpg_data included and also shown alone) and peak memory.
   Every run happens in a forked child, so that the peak memory (maximum
   resident set of the child minus the resident set of the parent at the
   fork) belongs to that run alone.

   usage: fpgrowth [-r reps] [-d dataset-substring] [-v variant] [-t target]
                   [datadir] */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchdata.h"
#include "mining/fpgrowth/fpgrowth.h"

namespace {

void on_set(ItemSetReporter *rep, void *data) { ++*(unsigned long*)data; }
void on_rule(ItemSetReporter *rep, void *data, int, int, int) { ++*(unsigned long*)data; }

struct Result { unsigned long sets; double secs, prep; long kib; int rc; };

/* the resident set of this process in KiB */
long resident_kib()
{
  long pages = 0, rss = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f) { if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0; std::fclose(f); }
  return rss * (sysconf(_SC_PAGESIZE) / 1024);
}

/* one run in a forked child: mines a clone of the bag */
Result run_child(const TransactionBag *src, int target, double supp, int variant,
                 bool callback)
{
  int fd[2];
  Result res = { 0, 0, 0, 0, -99 };
  if (pipe(fd) != 0) return res;
  long base = resident_kib();
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    TransactionBag *bag = tbg_clone(src);
    auto t0 = std::chrono::steady_clock::now();
    FpGrowthMiner *fpg = fpg_create(target, supp, 100, 80, 1, INT_MAX, 0, 0, 0,
                                    variant, FPG_DEFAULT);
    Result r = { 0, 0, 0, 0, fpg_data(fpg, bag, 0, 2) };
    r.prep = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    unsigned long cnt = 0;
    if (r.rc == 0) {
      ItemSetReporter *rep = isr_createx(tbg_base(bag), 0);
      r.rc = fpg_report(fpg, rep);
      if (callback) { isr_setrepo(rep, on_set, &cnt); isr_setrule(rep, on_rule, &cnt); }
      if (r.rc == 0) r.rc = isr_setup(rep);
      if (r.rc == 0) r.rc = fpg_mine(fpg, INT_MIN, 0);
      r.sets = (unsigned long)isr_repcnt(rep);
    }
    fpg_delete(fpg, 0);                 /* the clone shares the item base */
    r.secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (write(fd[1], &r, sizeof r) != (ssize_t)sizeof r) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  if ((pid < 0) || (read(fd[0], &res, sizeof res) != (ssize_t)sizeof res)) res.rc = -99;
  close(fd[0]);
  int status; struct rusage ru;
  if (pid > 0) wait4(pid, &status, 0, &ru);
  res.kib = ru.ru_maxrss - base;
  if (res.kib < 0) res.kib = 0;
  return res;
}

struct Data { const char *file; std::vector<double> supps; };

const char *target_name(int t)
{
  switch (t) {
    case TARGET_FREQUENT: return "frequent";   case TARGET_CLOSED: return "closed";
    case TARGET_MAXIMAL:  return "maximal";    case TARGET_GENERATORS: return "generators";
    default:              return "rules";
  }
}

} // namespace

int main(int argc, char **argv)
{
  int reps = 3, only_variant = -1, only_target = -1;
  std::string only_data, dir = benchdata::datadir();
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if      ((a == "-r") && (i + 1 < argc)) reps = std::atoi(argv[++i]);
    else if ((a == "-d") && (i + 1 < argc)) only_data = argv[++i];
    else if ((a == "-v") && (i + 1 < argc)) only_variant = std::atoi(argv[++i]);
    else if ((a == "-t") && (i + 1 < argc)) only_target = std::atoi(argv[++i]);
    else dir = a;
  }
  const Data sets[] = {
    { "mushroom.dat.gz",   { 10, 5 } },
    { "chess.dat.gz",      { 60, 50 } },
    { "T10I4D100K.dat.gz", { 0.02, 0.01 } },
    { "retail.dat.gz",     { 0.01, 0.005 } },
  };
  const int targets[] = { TARGET_FREQUENT, TARGET_CLOSED, TARGET_MAXIMAL,
                          TARGET_GENERATORS, TARGET_RULES };
  std::printf("| data | variant | target | supp %% | output | sets | time s | of it data s "
              "| peak MiB |\n|---|---:|---|---:|---|---:|---:|---:|---:|\n");
  for (const Data &d : sets) {
    if (!only_data.empty() && !std::strstr(d.file, only_data.c_str())) continue;
    TransactionBag *bag = benchdata::read_bag(dir + "/" + d.file);
    if (!bag) { std::fprintf(stderr, "%s/%s: not found\n", dir.c_str(), d.file); continue; }
    for (double supp : d.supps)
      for (int target : targets) {
        if ((only_target >= 0) && (target != only_target)) continue;
        for (int variant = 0; variant <= 3; variant++) {
          if ((only_variant >= 0) && (variant != only_variant)) continue;
          for (bool cb : { false, true }) {
            std::vector<Result> rs;
            for (int k = 0; k < reps; k++) rs.push_back(run_child(bag, target, supp, variant, cb));
            std::sort(rs.begin(), rs.end(), [](const Result &a, const Result &b) {
              return a.secs < b.secs; });
            const Result &m = rs[rs.size() / 2];
            long kib = 0;
            for (const Result &r : rs) kib = std::max(kib, r.kib);
            std::printf("| %s | %d | %s | %g | %s | %lu | %.3f | %.3f | %.1f |%s\n", d.file,
                        variant, target_name(target), supp, cb ? "callback" : "count", m.sets,
                        m.secs, m.prep, kib / 1024.0, (m.rc != 0) ? " FAILED" : "");
            std::fflush(stdout);
          }
        }
      }
    tbg_delete(bag, 1);
  }
  return 0;
}

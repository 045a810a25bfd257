/* istree: benchmark of counting the levels of an item set tree.

   Prepares each data set of ../shared/data (gzip files in FIMI format) as
   Apriori does (recode by descending extended frequency, sort items and
   transactions, merge equal transactions), then grows an item set tree
   level by level and counts every level, once against the bag transaction
   by transaction and once against a transaction tree built from it.  Each
   run happens in a forked child, so that its peak memory belongs to it.
   Prints one row per run: data set, counting, target, support, number of
   frequent sets, levels, wall time (median of the repetitions), peak
   memory, and the ratio of the two countings' medians.

   usage: istree [-r reps] [-d dataset-substring] [datadir] */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mining/istree.h"
#include "mining/istree_node.h"

namespace {

TransactionBag *read_gz(const std::string &path)
{
  std::string cmd = "gzip -dc '" + path + "' 2>/dev/null";
  FILE *in = popen(cmd.c_str(), "r");
  if (!in) return nullptr;
  TransactionBag *bag = tbg_create(nullptr);
  ItemBase *base = tbg_base(bag);
  ib_clear(base);
  char tok[32]; int n = 0, c; bool items = false;
  auto flush = [&] { if (n > 0) { tok[n] = 0; ib_add2ta(base, tok); n = 0; items = true; } };
  auto finish = [&] { flush(); if (items) { ib_finta(base, 1); tbg_add(bag, nullptr); }
                      ib_clear(base); items = false; };
  while ((c = std::fgetc(in)) != EOF) {
    if (c >= '0' && c <= '9' && n < 31) { tok[n++] = (char)c; continue; }
    flush();
    if (c == '\n') finish();
  }
  finish();
  pclose(in);
  if (tbg_cnt(bag) == 0) { tbg_delete(bag, 1); return nullptr; }
  return bag;
}

/* number of frequent sets in the subtree below a node */
unsigned long count_frequent(IstNode *node, int smin)
{
  unsigned long n = 0;
  for (int i = 0; i < node->size; i++) n += node->cnts[i] >= smin;
  IstNode **ch = children(node);
  for (int k = 0; k < nslots(node); k++)
    if (ch[k]) n += count_frequent(ch[k], smin);
  return n;
}

struct Result { unsigned long sets; int levels; double secs; long kib; int rc; };

/* grows and counts all levels of a tree over the bag (tree: through a
   transaction tree, whose construction is timed with the counting) */
Result grow(TransactionBag *bag, int smin, bool tree)
{
  Result r{0, 0, 0.0, 0, 0};
  auto t0 = std::chrono::steady_clock::now();
  TransactionTree *tt = tree ? tat_create(bag) : nullptr;
  ItemSetTree *ist = ist_create(tbg_base(bag), 0, smin, smin, 1.0);
  if (!ist || (tree && !tt)) { r.rc = -1; return r; }
  int k;
  while ((k = ist_addlvl(ist)) == 0) {
    if (tree) ist_countx(ist, tt); else ist_countb(ist, bag);
  }
  if (k < 0) r.rc = -1;
  r.secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.levels = ist_height(ist);
  r.sets = count_frequent(ist->lvls[0], smin);
  ist_delete(ist);
  if (tt) tat_delete(tt, 0);
  return r;
}

long rss_kib()
{
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

Result run_child(TransactionBag *bag, int smin, bool tree)
{
  int fd[2];
  Result r{0, 0, 0.0, 0, -1};
  if (pipe(fd) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    long before = rss_kib();
    Result c = grow(bag, smin, tree);
    c.kib = rss_kib() - before;
    if (write(fd[1], &c, sizeof c) != (ssize_t)sizeof c) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  if (read(fd[0], &r, sizeof r) != (ssize_t)sizeof r) r.rc = -1;
  close(fd[0]);
  waitpid(pid, nullptr, 0);
  return r;
}

struct Case { const char *file; double supp; };

}  // namespace

int main(int argc, char **argv)
{
  int reps = 5;
  const char *only = nullptr;
  std::string dir = "../shared/data";
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "-r") && i + 1 < argc) reps = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "-d") && i + 1 < argc) only = argv[++i];
    else dir = argv[i];
  }
  const Case cases[] = {
    {"T10I4D100K", 1.0}, {"T10I4D100K", 0.5}, {"T10I4D100K", 0.25},
    {"T10I4D100K", 0.1}, {"mushroom", 40.0}, {"mushroom", 20.0}, {"mushroom", 10.0},
  };
  std::printf("%-12s %-8s %-9s %7s %10s %6s %10s %10s %7s\n", "data", "count",
              "target", "supp%", "sets", "levels", "median s", "peak KiB", "ratio");
  for (const Case &c : cases) {
    if (only && !std::strstr(c.file, only)) continue;
    TransactionBag *bag = read_gz(dir + "/" + c.file + ".dat.gz");
    if (!bag) { std::fprintf(stderr, "cannot read %s\n", c.file); return 1; }
    int smin = (int)std::ceil(tbg_wgt(bag) * c.supp / 100.0);
    tbg_recode(bag, smin, -1, -1, -2);
    tbg_itsort(bag, +1, 0);
    tbg_sort(bag, +1, 0);
    tbg_reduce(bag, 0);
    double med[2] = {0, 0};
    for (int tree = 0; tree < 2; tree++) {
      std::vector<double> t;
      Result r{};
      for (int k = 0; k < reps; k++) { r = run_child(bag, smin, tree); t.push_back(r.secs); }
      std::sort(t.begin(), t.end());
      med[tree] = t[t.size() / 2];
      if (r.rc != 0) { std::fprintf(stderr, "run failed\n"); return 1; }
      std::printf("%-12s %-8s %-9s %7.2f %10lu %6d %10.4f %10ld", c.file,
                  tree ? "tatree" : "bag", "frequent", c.supp, r.sets, r.levels,
                  med[tree], r.kib);
      if (tree) std::printf(" %7.3f", med[1] / med[0]);
      std::printf("\n");
    }
    tbg_delete(bag, 1);
  }
  return 0;
}

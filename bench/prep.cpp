// prep: times the data preparation that every miner runs on its bag.
//
//   prep [-r reps] [-s minsupp] [-x times] [-n count] [file.dat.gz ...]
//
// Reads each data set (FIMI format, gzip-compressed, through `gzip -dc`),
// then, reps times on a fresh bag: build the bag through the item base
// buffer, recode by descending extended frequency with the absolute minimum
// support minsupp (default 1: every item stays), filter (minimum size 1),
// sort the items, sort the transactions, merge equal ones, pack 16 items.
// Prints the median time of every step with the count and extent after it,
// and, as a yardstick, a plain comparison sort (ptr_qsort with ta_cmp) of
// the same item-sorted bag.  -x k repeats the data k times over, -n c uses
// only the first c transactions, to show how the steps scale with the extent.  Without files: T10I4D100K and retail
// from ../shared/data of the repository, as they are and 2, 4 and 8 times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchdata.h"
#include "data/tract.h"
#include "util/arrays.h"

namespace {

using Clock = std::chrono::steady_clock;
using Data = std::vector<std::vector<int>>;

double ms(Clock::time_point a, Clock::time_point b)
{ return std::chrono::duration<double, std::milli>(b - a).count(); }

TransactionBag *build(const Data &data, int times)
{
  ItemBase *base = ib_create(IB_OBJNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr);
  TransactionBag *bag = base ? tbg_create(base) : nullptr;
  if (!bag) { if (base) ib_delete(base); return nullptr; }
  for (int r = 0; r < times; r++)
    for (const auto &t : data) {
      ib_clear(base);
      for (int v : t) if (ib_add2ta(base, &v) < 0) { tbg_delete(bag, 1); return nullptr; }
      ib_finta(base, 1);
      if (tbg_addib(bag) != 0) { tbg_delete(bag, 1); return nullptr; }
    }
  return bag;
}

struct Step {
  const char *name;
  std::vector<double> t = {};
  int cnt = 0;
  long long extent = 0;
};

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void run(const std::string &name, const Data &data, int times, int reps, int smin)
{
  std::vector<Step> steps = { {"build"}, {"recode"}, {"filter"}, {"itsort"},
                              {"sort"}, {"reduce"}, {"pack16"}, {"qsort (ref)"} };
  int items = 0;
  bool agree = true;
  for (int r = 0; r < reps; r++) {
    TransactionBag *bag = nullptr;
    auto t = Clock::now();
    auto lap = [&](int s) {           // time since the last lap, and the size
      auto now = Clock::now();
      steps[s].t.push_back(ms(t, now));
      steps[s].cnt = bag->cnt; steps[s].extent = bag->extent;
      t = Clock::now();
    };
    bag = build(data, times);
    if (!bag) { fprintf(stderr, "prep: out of memory\n"); exit(1); }
    lap(0);
    items = tbg_recode(bag, smin, -1, -1, -2);  lap(1);
    tbg_filter(bag, 1, nullptr, 0);             lap(2);
    tbg_itsort(bag, 1, 0);                      lap(3);
    TransactionBag *ref = tbg_clone(bag);
    t = Clock::now();
    tbg_sort(bag, 1, 0);                        lap(4);
    if (ref) {                        // the yardstick, which must agree
      ptr_qsort((void**)ref->tracts, (size_t)ref->cnt, 1, ta_cmp, nullptr);
      lap(7);
      for (int k = 0; k < ref->cnt; k++)
        agree &= ta_cmp(ref->tracts[k], bag->tracts[k], nullptr) == 0;
      tbg_delete(ref, 0);
    }
    t = Clock::now();
    tbg_reduce(bag, 0);                         lap(5);
    tbg_pack(bag, 16);                          lap(6);
    tbg_delete(bag, 1);
  }
  if (!agree) { fprintf(stderr, "prep: tbg_sort and ptr_qsort disagree\n"); exit(1); }
  long long ext = 0;
  for (const auto &t : data) ext += (long long)t.size();
  printf("%-14s x%d  %d transactions, extent %lld, %d items after recoding, %d reps\n",
         name.c_str(), times, (int)data.size() * times, ext * times, items, reps);
  for (const Step &s : steps) {
    double m = median(s.t);
    printf("  %-12s %9.2f ms %6.2f ns/slot", s.name, m, m * 1e6 / (double)(ext * times));
    printf("   count %8d  extent %10lld", s.cnt, (long long)s.extent);
    printf("\n");
  }
}

}  // namespace

int main(int argc, char **argv)
{
  int reps = 5, smin = 1, limit = 0;
  std::vector<int> timeslist;
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if      (a == "-r" && i + 1 < argc) reps = atoi(argv[++i]);
    else if (a == "-s" && i + 1 < argc) smin = atoi(argv[++i]);
    else if (a == "-x" && i + 1 < argc) timeslist.push_back(atoi(argv[++i]));
    else if (a == "-n" && i + 1 < argc) limit = atoi(argv[++i]);
    else files.push_back(a);
  }
  if (files.empty())
    for (const char *f : {"T10I4D100K.dat.gz", "retail.dat.gz"})
      files.push_back(benchdata::datadir() + "/" + f);
  if (timeslist.empty()) timeslist = {1, 2, 4, 8};
  for (const std::string &f : files) {
    Data data;
    if (!benchdata::read_ints(f, data)) { fprintf(stderr, "prep: cannot read %s\n", f.c_str()); return 1; }
    if (limit > 0 && (size_t)limit < data.size()) data.resize((size_t)limit);
    std::string name = f.substr(f.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (int times : timeslist) run(name, data, times, reps, smin);
  }
  return 0;
}

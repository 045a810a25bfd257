/* benchdata.h: the benchmark data sets as transaction bags (header only;
   used by the benchmark programs and by the tests that count on real data).

   The data sets are gzip-compressed FIMI files (one transaction a line,
   items as non-negative integers separated by spaces, maybe a trailing
   space) in shared/data of the nearest directory above this file that has
   one (../shared/data from the repository). */
#ifndef TARVO_BENCHDATA_H
#define TARVO_BENCHDATA_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/tract.h"

namespace benchdata {

inline std::string datadir()
{
  namespace fs = std::filesystem;
  for (fs::path p = fs::path(__FILE__).parent_path(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / "shared" / "data")) return (p / "shared" / "data").string();
    if (p == p.root_path()) break;
  }
  return "../shared/data";
}

/* the data set as a bag over a new item base (items named by their
   decimal text, unit weights); null if the file is missing or empty */
inline TransactionBag *read_gz(const std::string &path)
{
  if (!std::filesystem::exists(path)) return nullptr;
  std::string cmd = "gzip -dc '" + path + "' 2>/dev/null";
  FILE *in = popen(cmd.c_str(), "r");
  if (!in) return nullptr;
  TransactionBag *bag = tbg_create(nullptr);
  if (!bag) { pclose(in); return nullptr; }
  ItemBase *base = tbg_base(bag);
  char tok[32]; int n = 0, c; bool items = false, ok = true;
  auto item = [&] {
    if (n == 0) return;
    tok[n] = 0; n = 0; items = true;
    ok = ok && (ib_add2ta(base, tok) >= 0);
  };
  auto tract = [&] {
    item();
    if (items) { ib_finta(base, 1); ok = ok && (tbg_add(bag, nullptr) == 0); }
    ib_clear(base); items = false;
  };
  ib_clear(base);
  while ((c = std::fgetc(in)) != EOF) {
    if ((c >= '0') && (c <= '9') && (n < 31)) { tok[n++] = (char)c; continue; }
    item();
    if (c == '\n') tract();
  }
  tract();
  pclose(in);
  if (!ok || (tbg_cnt(bag) == 0)) { tbg_delete(bag, 1); return nullptr; }
  return bag;
}

}  // namespace benchdata

#endif

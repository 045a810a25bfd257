/* datafile.h: reading transaction data files, such as the benchmark data
   sets (header only, C++; used by the benchmark programs and by the tests
   that count on real data, through the library's exported interface).

   A data file is read by the library's reader of transaction files
   (data/tfile.h): one transaction per line, items as integers or names,
   separated by blanks or commas (the FIMI format of the public benchmark
   sets is a special case), gzip input recognised by its magic bytes.  The
   gzip data sets live in shared/data of the nearest directory above
   this file that has one (../shared/data from the repository), or in the
   folder named by the environment variable TARVO_DATA. */
#ifndef TARVO_DATAFILE_H
#define TARVO_DATAFILE_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/tfile.h"
#include "data/tract.h"

namespace datafile {

inline std::string datadir()
{
  namespace fs = std::filesystem;
  if (const char *d = std::getenv("TARVO_DATA")) return d;   /* another folder */
  for (fs::path p = fs::path(__FILE__).parent_path(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / "shared" / "data")) return (p / "shared" / "data").string();
    if (p == p.root_path()) break;
  }
  return "../shared/data";
}

/* The file's transactions, read by the library's reader of transaction
   files (plain or gzip, recognised by its magic bytes); null if the file is
   missing, malformed or memory runs out. */
inline TaFile *read_file(const std::string &path)
{
  return tf_read(path.c_str(), TF_NOWGT, nullptr);
}

/* The text of an item value: its name or the integer itself. */
inline std::string item_text(const TaFile *f, int item)
{
  size_t n;
  const char *p = tf_name(f, item, &n);
  return p ? std::string(p, n) : std::to_string(item);
}

/* The file's transactions as vectors of item values. */
inline bool read_ints(const std::string &path, std::vector<std::vector<int>> &data)
{
  TaFile *f = read_file(path);
  if (!f) return false;
  for (int t = 0; t < tf_cnt(f); t++)
    data.emplace_back(tf_items(f, t), tf_items(f, t) + tf_size(f, t));
  tf_delete(f);
  return !data.empty();
}

/* The data set as a bag over a new item base (unit weights), as a C
   program fills one: a file of integers only goes into a base with
   integer names (no text per item; the reporter writes the same names),
   any other into one with the items' texts as names.  copies = k adds
   every transaction k times (for scaling runs).  Null if the file is
   missing or empty or memory runs out. */
inline TransactionBag *read_bag(const std::string &path, int copies = 1)
{
  TaFile *f = read_file(path);
  if (!f) return nullptr;
  bool ints = tf_namecnt(f) == 0;
  ItemBase *own = ints ? ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr)
                       : nullptr;
  TransactionBag *bag = (!ints || own) ? tbg_create(own) : nullptr;
  if (!bag && own) ib_delete(own);
  bool ok = bag != nullptr;
  ItemBase *base = ok ? tbg_base(bag) : nullptr;
  for (int t = 0; ok && t < tf_cnt(f); t++) {
    ib_clear(base);
    const int *items = tf_items(f, t);
    for (int k = 0; ok && k < tf_size(f, t); k++)
      ok = (ints ? ib_add2ta(base, &items[k])
                 : ib_add2ta(base, item_text(f, items[k]).c_str())) >= 0;
    for (int k = 0; ok && k < copies; k++) {   /* each copy counts in the frequencies */
      ib_finta(base, 1);
      ok = tbg_addib(bag) >= 0;
    }
  }
  tf_delete(f);
  if (!ok || tbg_cnt(bag) == 0) { if (bag) tbg_delete(bag, 1); return nullptr; }
  return bag;
}

}  // namespace datafile

#endif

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

#include "data/tfbag.h"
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

/* The data set as a bag over a new item base (unit weights), built in
   bulk by the library (data/tfbag.h): a file of integers only goes into a
   base with integer names (no text per item; the reporter writes the same
   names), any other into one with the items' texts as names.  copies = k
   adds every transaction k times (for scaling runs); threads > 1 reads and
   builds on that many threads.  Null if the file is missing or empty or
   memory runs out. */
inline TransactionBag *read_bag(const std::string &path, int copies = 1, int threads = 1)
{
  TaFile *f = tf_readx(path.c_str(), TF_NOWGT, threads, nullptr);
  if (!f) return nullptr;
  TransactionBag *bag = tf_cnt(f) > 0
    ? tf_bag(f, tf_namecnt(f) == 0 ? IB_INTNAMES : 0, copies, threads) : nullptr;
  tf_delete(f);
  return bag;
}

}  // namespace datafile

#endif

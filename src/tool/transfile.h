/* transfile.h: the command line tool's transaction text format, read by
   the native programs through the library's reader (data/tfile.h; header
   only, C++).

   One transaction per line, items separated by white space or commas (with
   commas an empty field is an error), optionally a weight column (the first
   or the last token: a non-negative integer).  Decimal integer tokens (an
   optional '-', at most 10 digits, within -2^31 + 1 .. 2^31 - 1) are item
   values as they are; every other token is a name and gets a value above
   the largest integer item, in the order of first appearance.  The Java
   tool (tarvo.cli.TransactionFile) reads through the same reader, so both
   hand the library the same item values in the same order and their
   results agree exactly.

   Result: Transactions, a flat int array: for each transaction its weight,
   its number of items and its item values.  Errors: a message "line N: ..."
   as the Java tool words it. */
#ifndef TARVO_TRANSFILE_H
#define TARVO_TRANSFILE_H

#include <string>
#include <vector>

#include "data/tfile.h"

namespace transfile {

enum class WeightColumn { NONE = TF_NOWGT, FIRST = TF_WGTFIRST, LAST = TF_WGTLAST };

struct Transactions {
  std::vector<int> flat;                /* weight, size, items ... per transaction */
  long long count = 0;                  /* number of transactions */
};

/* Reads the text (plain or gzip) with the library's reader of transaction
   files; false with *msg set for a malformed line. */
inline bool parse(const std::string &text, WeightColumn wc, Transactions *out,
                  std::string *msg)
{
  TfError err;
  TaFile *f = tf_parse(text.data(), text.size(), (int)wc, &err);
  if (!f) { *msg = err.msg; return false; }
  int n = tf_cnt(f);
  out->flat.clear();
  out->flat.reserve(2 * (size_t)n + (size_t)tf_extent(f));
  for (int t = 0; t < n; t++) {
    out->flat.push_back(tf_weight(f, t));
    out->flat.push_back(tf_size(f, t));
    out->flat.insert(out->flat.end(), tf_items(f, t), tf_items(f, t) + tf_size(f, t));
  }
  out->count = n;
  tf_delete(f);
  return true;
}

}  // namespace transfile

#endif

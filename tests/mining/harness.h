/* harness.h: running the library's miners on reference data sets.

   Turns a ref::DataSet into a TransactionBag the way the Java layer does
   (one item per distinct value, in order of first appearance, names are the
   decimal values, appearances set), and collects what a reporter emits as
   item sets and rules in item values, so that the results can be compared
   with the reference miner.  Test code only. */
#ifndef TARVO_TESTS_HARNESS_H
#define TARVO_TESTS_HARNESS_H

#include <string>
#include <vector>

#include "data/tract.h"
#include "reference/reference.h"
#include "report/report.h"

namespace harness {

/* a new bag (with its own item base) holding the data set; null if memory
   runs out */
TransactionBag *make_bag(const ref::DataSet &d);

/* a bag read from a FIMI-format file compressed with gzip, or null when the
   file is missing */
TransactionBag *read_gz(const std::string &path);

struct Collected {
  std::vector<ref::ISet> sets;
  std::vector<ref::Rule> rules;
};

/* installs the set and rule callbacks of the reporter, collecting into c */
void collect(ItemSetReporter *rep, Collected *c);

/* applies a border (minimum support per size) as the binding layer does:
   from the last size down; 0, or -1 when memory runs out */
int set_border(ItemSetReporter *rep, const std::vector<int> &border);

/* the support of a set of item values in the data set */
int support(const ref::DataSet &d, const std::vector<int> &items);

}  // namespace harness

#endif

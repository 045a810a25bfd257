/* adapter.h: glue between the reference's data sets and results and the
   library's records, for the agreement tests of the reporter and the
   miners.

   - make_bag: a TransactionBag over a new item base, filled the way the
     Java binding fills it (integer item values as 4-byte object names,
     items numbered in order of first appearance, appearance codes set
     first, repeated items of a transaction dropped by the item base).  The
     bag owns the item base: tbg_delete(bag, 1).
   - Collector: installs set and rule callbacks on a reporter that record
     what reaches them, translated back into item values.
   - spectrum: the cells of a PatternSpectrum as a reference spectrum.
   Test code only. */
#ifndef TARVO_TESTS_ADAPTER_H
#define TARVO_TESTS_ADAPTER_H

#include "reference/reference.h"
#include "report/report.h"

namespace ref {

TransactionBag *make_bag(const DataSet &d);

/* the caller's item value of an item code */
int item_value(const ItemBase *base, int code);

struct Collector {
  std::vector<ISet> sets;
  std::vector<Rule> rules;
  /* install the callbacks on the reporter (they stay until replaced) */
  void attach(ItemSetReporter *rep, bool sets = true, bool rules = true);
};

Spectrum spectrum(const PatternSpectrum *psp);

}  // namespace ref

#endif

/* harness.h: what the miner tests need beside the reference adapter: the
   benchmark data sets, and a border applied the way the binding layer
   applies it.  Test code only. */
#ifndef TARVO_TESTS_HARNESS_H
#define TARVO_TESTS_HARNESS_H

#include <string>
#include <vector>

#include "../../bench/benchdata.h"
#include "reference/adapter.h"
#include "report/report.h"

namespace harness {

/* applies a border (minimum support per size) from the last size down;
   0, or -1 when memory runs out */
inline int set_border(ItemSetReporter *rep, const std::vector<int> &border)
{
  for (size_t k = border.size(); k-- > 0; )
    if (isr_setbdr(rep, (int)k, border[k]) < 0) return -1;
  return 0;
}

/* records the item sets and rules that reach a reporter's callbacks, in
   item values */
struct Collector {
  std::vector<ref::ISet> sets;
  std::vector<ref::Rule> rules;

  void attach(ItemSetReporter *rep) {
    isr_setrepo(rep, on_set, this);
    isr_setrule(rep, on_rule, this);
  }
  static int value(ItemSetReporter *rep, int item) { return ref::item_value(isr_base(rep), item); }
  static void on_set(ItemSetReporter *rep, void *data) {
    ref::ISet s;
    for (int i = 0; i < isr_cnt(rep); i++) s.items.push_back(value(rep, isr_itemx(rep, i)));
    s.supp = isr_supp(rep);
    static_cast<Collector*>(data)->sets.push_back(s);
  }
  static void on_rule(ItemSetReporter *rep, void *data, int head, int body, int hsupp) {
    ref::Rule r;
    for (int i = 0; i < isr_cnt(rep); i++)
      if (isr_itemx(rep, i) != head) r.body.push_back(value(rep, isr_itemx(rep, i)));
    r.head = value(rep, head);
    r.supp = isr_supp(rep); r.body_supp = body; r.head_supp = hsupp;
    static_cast<Collector*>(data)->rules.push_back(r);
  }
};

}  // namespace harness

#endif

/*
 * Copies what a reporter or spectrum holds into the reference's own types, so that results can be
 * compared as plain values.
 */
#include "reference/adapter.h"

namespace ref {

namespace {

void on_set(ItemSetReporter *rep, void *data) {
  auto *c = static_cast<Collector *>(data);
  ISet s;
  for (int i = 0; i < isr_cnt(rep); i++) s.items.push_back(item_value(isr_base(rep), isr_itemx(rep, i)));
  s.supp = isr_supp(rep);
  c->sets.push_back(std::move(s));
}

void on_rule(ItemSetReporter *rep, void *data, int head, int body, int hsupp) {
  auto *c = static_cast<Collector *>(data);
  Rule r;
  // The head is among the reporter's items, so it is left out of the body here.
  for (int i = 0; i < isr_cnt(rep); i++)
    if (isr_itemx(rep, i) != head) r.body.push_back(item_value(isr_base(rep), isr_itemx(rep, i)));
  r.head = item_value(isr_base(rep), head);
  r.supp = isr_supp(rep);
  r.body_supp = body;
  r.head_supp = hsupp;
  c->rules.push_back(std::move(r));
}

}  // namespace

// The reporter keeps the collector's address, so the collector must not move or die while the
// callbacks are installed.
void Collector::attach(ItemSetReporter *rep, bool want_sets, bool want_rules) {
  isr_setrepo(rep, want_sets ? on_set : nullptr, this);
  isr_setrule(rep, want_rules ? on_rule : nullptr, this);
}

Spectrum spectrum(const PatternSpectrum *psp) {
  Spectrum sp;
  // Empty cells get no entry, as a stored zero would make equal spectra compare unequal.
  for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++)
    for (int s = psp_rowmin(psp, z); s <= psp_rowmax(psp, z); s++)
      if (uint64_t n = psp_getfrq(psp, z, s)) sp[{z, s}] = n;
  return sp;
}

}  // namespace ref

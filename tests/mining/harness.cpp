/*
 * Converts between plain integer data sets and the miner's own structures, so that results can be
 * compared as item values. Bags are built from a data set in memory or from a gzipped text file,
 * one buffered transaction at a time. On the way back, the callbacks set by collect turn each
 * reported set or rule into values and append it to the caller's Collected, which must outlive the
 * reporting.
 */
#include "mining/harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace harness {

namespace {

// Item names are decimal numbers, so atoi recovers the value from the code.
int value(ItemSetReporter *rep, int item)
{ return std::atoi((const char*)ib_name(isr_base(rep), item)); }

void on_set(ItemSetReporter *rep, void *data)
{
  ref::ISet s;
  for (int i = 0; i < isr_cnt(rep); i++) s.items.push_back(value(rep, isr_itemx(rep, i)));
  s.supp = isr_supp(rep);
  ((Collected*)data)->sets.push_back(s);
}

// The reported set includes the head, so the body is the rest: {1, 2, 3} with head 2 gives body
// {1, 3}.
void on_rule(ItemSetReporter *rep, void *data, int head, int body, int hsupp)
{
  ref::Rule r;
  for (int i = 0; i < isr_cnt(rep); i++)
    if (isr_itemx(rep, i) != head) r.body.push_back(value(rep, isr_itemx(rep, i)));
  r.head = value(rep, head);
  r.supp = isr_supp(rep);
  r.body_supp = body;
  r.head_supp = hsupp;
  ((Collected*)data)->rules.push_back(r);
}

/* adds the transaction held in the item base's buffer with a weight */
bool add_buffer(TransactionBag *bag, int wgt)
{
  ib_finta(tbg_base(bag), wgt);
  return tbg_add(bag, nullptr) == 0;
}

}  // namespace

TransactionBag *make_bag(const ref::DataSet &d)
{
  ItemBase *base = ib_create(0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!base) return nullptr;
  TransactionBag *bag = tbg_create(base);
  if (!bag) { ib_delete(base); return nullptr; }
  ib_setapp(base, -1, d.default_appear);
  for (size_t k = 0; k < d.tracts.size(); k++) {
    ib_clear(base);
    for (int v : d.tracts[k]) {
      std::string name = std::to_string(v);
      if (ib_add2ta(base, name.c_str()) < 0) { tbg_delete(bag, 1); return nullptr; }
    }
    if (!add_buffer(bag, d.wgts[k])) { tbg_delete(bag, 1); return nullptr; }
  }
  // Codes exist only once the transactions have registered their items, so individual appearances
  // come last.
  for (int i = 0; i < ib_cnt(base); i++) {
    int v = std::atoi((const char*)ib_name(base, i));
    ib_setapp(base, i, d.appearance(v));
  }
  return bag;
}

TransactionBag *read_gz(const std::string &path)
{
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::fclose(f);
  std::string cmd = "gzip -dc '" + path + "'";
  FILE *in = popen(cmd.c_str(), "r");
  if (!in) return nullptr;
  TransactionBag *bag = tbg_create(nullptr);
  ItemBase *base = tbg_base(bag);
  ib_clear(base);
  char tok[32]; int n = 0, c;
  bool items = false;
  while ((c = std::fgetc(in)) != EOF) {
    // Stopping at 31 digits leaves room for the terminator.
    if ((c >= '0') && (c <= '9') && (n < 31)) { tok[n++] = (char)c; continue; }
    if (n > 0) { tok[n] = 0; ib_add2ta(base, tok); n = 0; items = true; }
    if (c == '\n') {
      if (items) add_buffer(bag, 1);
      ib_clear(base); items = false;
    }
  }
  // A last line without a newline still counts as a transaction.
  if (n > 0) { tok[n] = 0; ib_add2ta(base, tok); items = true; }
  if (items) add_buffer(bag, 1);
  pclose(in);
  return bag;
}

void collect(ItemSetReporter *rep, Collected *c)
{
  isr_setrepo(rep, on_set, c);
  isr_setrule(rep, on_rule, c);
}

int set_border(ItemSetReporter *rep, const std::vector<int> &border)
{
  // Testing before decrementing keeps the unsigned index from wrapping below 0.
  for (size_t k = border.size(); k-- > 0; )
    if (isr_setbdr(rep, (int)k, border[k]) < 0) return -1;
  return 0;
}

// Sums the weights of the transactions containing all items; an empty list matches each one and
// gives the total weight.
int support(const ref::DataSet &d, const std::vector<int> &items)
{
  int s = 0;
  for (size_t k = 0; k < d.tracts.size(); k++) {
    const auto &t = d.tracts[k];
    if (std::all_of(items.begin(), items.end(), [&](int i) {
          return std::find(t.begin(), t.end(), i) != t.end(); }))
      s += d.wgts[k];
  }
  return s;
}

}  // namespace harness

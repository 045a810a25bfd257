/* report_rules.cpp: the item set reporter's output of rules and of sets
   handed over as arrays (no current set, or the current set as a rule
   body), its evaluation functions and the information values of the
   current set. */
#include "report/report.h"

#include <math.h>

#include "report/report_int.h"

using namespace tarvo::report;

/* --- rules and whole sets --- */

int isr_reprule(ItemSetReporter *rep, int item, int body, int head,
                double eval)
{
  int k = rep->cnt, s = rep->supps[k];
  // The current set holds body and head together, so the limits see the rule's full size k and the
  // support of all its items. A rejected rule returns 0, the same as a reported one.
  if (!in_limits(rep, k, s)) return 0;
  // Counted before any output: if the spectrum fails, neither the callback nor the file sees the
  // rule, though the size counter and the total have already grown.
  if (count_sets(rep, k, s, 1) < 0) return -1;
  call_rule(rep, item, body, head, eval);
  // eval is stored again here because call_rule sets it only when a callback is installed, and
  // write_rule takes it from the reporter.
  if (has_file(rep)) { rep->eval = eval; write_rule(rep, item, body, head); }
  return 0;
}

int isr_iset(ItemSetReporter *rep, const int *items, int n, int supp,
             double wgt, double eval)
{
  if (!in_limits(rep, n, supp)) return 0;
  // border[n] is the least support for size n, and sizes from bdrcnt on are rejected: with bdrcnt
  // 4, a set of 4 items never passes.
  if (rep->border && (n >= rep->bdrcnt || supp < rep->border[n])) return 0;
  if (count_sets(rep, n, supp, 1) < 0) return -1;
  if (rep->set_callback) {              /* put the set on the current set */
    // The old current set is dropped and not restored, so after the call the reporter holds the
    // given items. in_limits has already ensured that n fits the capacity.
    isr_remove(rep, rep->cnt);
    for (int i = 0; i < n; i++) {
      push(rep, items[i], supp);
      // push has raised cnt, so the weight lands on the same level as the support; level 0 keeps
      // the totals.
      rep->wgts[rep->cnt] = wgt;
    }
    check_set(rep);
    rep->set_callback(rep, rep->repodat);
  }
  if (has_file(rep)) write_iset(rep, items, n, nullptr, supp, wgt, eval);
  return 0;
}

// Like isr_iset with a weight per item, but it neither calls the set callback nor touches the
// current set.
int isr_isetx(ItemSetReporter *rep, const int *items, int n,
              const double *iwgts, int supp, double wgt, double eval)
{
  if (!in_limits(rep, n, supp)) return 0;
  if (rep->border && (n >= rep->bdrcnt || supp < rep->border[n])) return 0;
  if (count_sets(rep, n, supp, 1) < 0) return -1;
  if (has_file(rep)) write_iset(rep, items, n, iwgts, supp, wgt, eval);
  return 0;
}

int isr_rule(ItemSetReporter *rep, const int *items, int n, int supp,
             int body, int head, double eval)
{
  // items[0] is the head and counts towards n, so an empty array must be turned away before it is
  // read.
  if (n < 1 || !in_limits(rep, n, supp)) return 0;
  rep->size_counts[n]++;
  rep->report_count++;
  call_rule(rep, items[0], body, head, eval);
  if (has_file(rep)) write_arule(rep, items, n, supp, body, head, eval);
  return 0;
}

int isr_sxrule(ItemSetReporter *rep, const int *items, int n, int item,
               int supp, int body, int head, double eval)
{
  // n counts the body only; the head adds one to the size that is checked and counted.
  if (!in_limits(rep, n + 1, supp)) return 0;
  if (count_sets(rep, n + 1, supp, 1) < 0) return -1;
  call_rule(rep, item, body, head, eval);
  if (has_file(rep)) write_sxrule(rep, items, n, item, supp, body, head, eval);
  return 0;
}

int isr_seqrule(ItemSetReporter *rep, const int *items, int n, int supp,
                int body, int head, double eval)
{
  if (n < 1) return 0;
  const int *s = items ? items : rep->items;
  // The last item becomes the head: with n = 3, items 0 and 1 form the body. A null items is
  // passed on as it is, and write_sxrule then reads the current set.
  return isr_sxrule(rep, items, n - 1, s[n - 1], supp, body, head, eval);
}

int isr_extrule(ItemSetReporter *rep, const int *items, int n, int a, int b,
                int supp, int body, int suppa, int suppb, int heada,
                int headb)
{
  if (!in_limits(rep, n + 2, supp)) return 0;
  rep->size_counts[n + 2]++;
  rep->report_count++;
  if (has_file(rep))
    write_extrule(rep, items, n, a, b, supp, body, suppa, suppb, heada, headb);
  return 0;
}

/* --- evaluation functions --- */

double isr_logrto(ItemSetReporter *rep, void *data)
{
  int k = rep->cnt;
  if (k <= 1) return 0.0;
  int s = rep->supps[k], t = rep->supps[0];
  // Example: support 20 of 100 gives log2(0.2); subtracting item entries of log2(0.4) and
  // log2(0.25) leaves log2(2) = 1.
  double r = (s > 0) ? log2((double)s / (double)t) : 0.0;
  for (int i = 0; i < k; i++) r -= rep->log_item_ratios[rep->items[i]];
  return r;
}

double isr_lrsize(ItemSetReporter *rep, void *data)
{ return isr_logrto(rep, data) / rep->cnt; }

double isr_sizewgt(ItemSetReporter *rep, void *data)
{ return rep->cnt * rep->wgts[rep->cnt]; }

double isr_wgtsize(ItemSetReporter *rep, void *data)
{ return (rep->cnt > 0) ? rep->wgts[rep->cnt] / rep->cnt : 0.0; }

double isr_wgtsupp(ItemSetReporter *rep, void *data)
{
  int s = rep->supps[rep->cnt];
  return (s > 0) ? rep->wgts[rep->cnt] / s : 0.0;
}

// vals needs room for one number per character of sel; an unknown letter stores 0 and so keeps the
// later values in place.
void isr_getinfo(ItemSetReporter *rep, const char *sel, double *vals)
{
  double s = rep->supps[rep->cnt];
  double N = (rep->supps[0] > 0) ? rep->supps[0] : 1.0;
  double w = rep->wgts[rep->cnt];
  double W = (rep->wgts[0] > 0) ? rep->wgts[0] : 1.0;
  double v = rep->eval;
  for (; *sel; sel++, vals++) {
    switch (*sel) {
      case 'a': case 'd': case 'n': *vals = s;               break;
      case 'Q': case 'q':           *vals = N;               break;
      case 's': case 'x':           *vals = s / N;           break;
      case 'S': case 'X':           *vals = 100.0 * s / N;   break;
      case 'w':                     *vals = w;               break;
      case 'W':                     *vals = 100.0 * w;       break;
      case 'r':                     *vals = w / W;           break;
      case 'R':                     *vals = 100.0 * w / W;   break;
      case 'z':                     *vals = 100.0 * N * w;   break;
      case 'e': case 'p':           *vals = v;               break;
      case 'E': case 'P':           *vals = 100.0 * v;       break;
      case 'i':                     *vals = rep->cnt;        break;
      default:                      *vals = 0.0;             break;
    }
  }
}

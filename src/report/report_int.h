/* report_int.h: what the two halves of the reporter share (internal, C++
   only, not exported): report.cpp drives the current set and calls the text
   output of report_text.cpp for every set or rule it accepts while an
   output file is open. */
#ifndef TARVO_REPORT_INT_H
#define TARVO_REPORT_INT_H

#include "report/report.h"

namespace tarvo::report {

/* Count n sets of the given size and support (sizes and spectrum): 0, or
   -1 if the spectrum fails. */
inline int count_sets(ItemSetReporter *rep, int size, int supp, uint64_t n)
{
  rep->size_counts[size] += n;
  rep->report_count      += n;
  return rep->psp ? psp_incfrq(rep->psp, size, supp, n) : 0;
}

/* Recompute the output mode from targets, sizes, border, evaluation,
   callbacks, formats and files (report.cpp). */
void update_mode(ItemSetReporter *rep);

/* The formatted prefix never reaches beyond the current set. */
inline void lower_prefix(ItemSetReporter *rep)
{ if (rep->pfx > rep->cnt) rep->pfx = rep->cnt; }

/* Lay out the line buffer (header, then the texts of up to capacity items
   with the end of every prefix) and, with an output file but no item names,
   make the default names: 0, or -1 if memory runs out. */
int text_layout(ItemSetReporter *rep);

/* The line of the current set (and its transaction id line). */
void write_set(ItemSetReporter *rep);
/* Output mode 1: count and write the current set with the p perfect
   extensions on the stack (all subsets unless REPORT_NO_EXPAND). */
void fast_report(ItemSetReporter *rep, int p);
/* The rule formed by the current set with the given head. */
void write_rule(ItemSetReporter *rep, int head, int body, int hsupp);
/* Lines of sets and rules handed over as arrays. */
void write_iset(ItemSetReporter *rep, const int *items, int n,
                const double *iwgts, int supp, double wgt, double eval);
void write_arule(ItemSetReporter *rep, const int *items, int n, int supp,
                 int body, int head, double eval);
void write_sxrule(ItemSetReporter *rep, const int *items, int n, int item,
                  int supp, int body, int head, double eval);
void write_extrule(ItemSetReporter *rep, const int *items, int n, int a,
                   int b, int supp, int body, int suppa, int suppb,
                   int heada, int headb);

}  // namespace tarvo::report

#endif

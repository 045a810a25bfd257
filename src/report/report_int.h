/* report_int.h: what the parts of the reporter share (internal, C++ only,
   not exported).  report.cpp configures the reporter and drives the current
   set (the core record); report_rules.cpp reports rules and sets handed
   over as arrays and holds the evaluation functions; report_text.cpp owns
   the text output record (ReportText) and writes the lines of every set or
   rule the other two accept while an output file is open. */
#ifndef TARVO_REPORT_INT_H
#define TARVO_REPORT_INT_H

#include "report/report.h"

namespace tarvo::report {

/* Push an item with the support of the extended set (no checks). */
inline void push(ItemSetReporter *rep, int item, int supp)
{
  rep->item_flags[item] |= ISR_USED;
  rep->items[rep->cnt++] = item;
  rep->supps[rep->cnt] = supp;
  rep->item_flags[rep->cnt] &= ISR_USED;    /* no extensions at the level */
}

/* Apply the support and size limits of a set or rule of the given size. */
inline bool in_limits(const ItemSetReporter *rep, int size, int supp)
{
  return supp >= rep->smin && supp <= rep->smax
      && size >= rep->zmin && size <= rep->zmax && size <= rep->capacity;
}

inline void call_rule(ItemSetReporter *rep, int item, int body, int head,
                      double eval)
{
  if (!rep->rule_callback) return;
  rep->eval = eval;
  rep->rule_callback(rep, rep->ruledat, item, body, head);
}

/* In builds with TARVO_CHECKS (debug and sanitizer builds) every change of
   the current set ends with check_set: the numbered invariants of report.h
   are tested (isr_check) and a violation stops the process with its
   number.  Otherwise it costs nothing. */
void check_failed(const ItemSetReporter *rep, int invariant);
inline void check_set(const ItemSetReporter *rep)
{
#ifdef TARVO_CHECKS
  if (int k = isr_check(rep)) check_failed(rep, k);
#else
  (void)rep;
#endif
}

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

/* What the core asks of and tells the text record. */
inline bool has_file(const ItemSetReporter *rep) { return rep->text.file != nullptr; }
inline bool has_tidfile(const ItemSetReporter *rep) { return rep->text.tidfile != nullptr; }
/* the transaction ids (or occurrence counters) of the set being reported */
inline void set_tids(ItemSetReporter *rep, const int *tids, const int *occs, int n)
{ rep->text.tids = tids; rep->text.occs = occs; rep->text.tidcnt = n; }
/* The formatted prefix never reaches beyond the current set. */
inline void lower_prefix(ItemSetReporter *rep)
{ if (rep->text.pfx > rep->cnt) rep->text.pfx = rep->cnt; }

/* The text output record of a new reporter (default formats, no files,
   no names), and freeing what it owns (the files must be closed). */
void text_init(ReportText *t);
void text_free(ReportText *t);
/* Whether the line formats are the plain defaults that the fast output
   mode writes: no header, one blank between items, " (%a)" or " (%d)". */
bool text_plain(const ReportText *t);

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

/* The writer thread of the output file (report_write.cpp).  The file's
   buffer is given by its start, its fill pointer and its end, which the
   writer functions replace with a buffer of their own. */
constexpr int    WRITER_BUFS  = 3;          /* buffers of a writer */
constexpr size_t WRITER_BYTES = 1 << 20;    /* bytes of each */
constexpr int    PRODUCER_BUFS = 2;         /* buffers of each producer */
/* Start a writer for the stream that first writes the lines in the given
   buffer; the reporter then fills one of the writer's buffers (of at
   least the size of the given one).  Null (the buffer unchanged) if memory
   runs out or the thread cannot be started: the reporter then writes
   itself. */
ReportWriter* writer_start(FILE *file, char **buf, char **next, char **end);
/* Hand the buffer's lines over and take an empty buffer (waits while all
   buffers of the producer are queued); prod is the producer's number, -1
   for the reporter that owns the writer.  While the writer is shared only
   the complete lines are handed over, the rest moves to the new buffer. */
void writer_hand(ReportWriter *w, int prod, char **buf, char **next, char **end);
/* Wait until every line handed over is written. */
void writer_idle(ReportWriter *w);
/* Write the buffer's lines and everything queued, end the thread and give
   the reporter's own buffer back; returns the error number of the first
   write that failed, or 0. */
int  writer_stop(ReportWriter *w, char **buf, char **next, char **end);
/* Share the writer w of the stream (null: start one for it) with n
   producers, each with PRODUCER_BUFS buffers of its own; the complete
   lines of the owner's buffer are handed over first (its unfinished last
   line stays in its buffer).  Returns the writer, shared if memory
   sufficed (writer_shared; one started here is kept for the owner even if
   not), or null if none could be started. */
ReportWriter* writer_share(ReportWriter *w, FILE *file, int n, char **buf, char **next,
                           char **end);
bool writer_shared(const ReportWriter *w);
/* A producer takes its number and its first buffer: the number, or -1 if
   every producer has joined. */
int  writer_join(ReportWriter *w, char **buf, char **next, char **end);
/* A producer hands its last lines over (nothing is waited for). */
void writer_leave(ReportWriter *w, int prod, char **buf, char **next, char **end);
/* After every producer left: wait until their lines are written and free
   their buffers; the owner is the only producer again. */
void writer_unshare(ReportWriter *w);
/* For tests: WRITER_AUTO starts writers, WRITER_OFF never (every line is
   written by the mining thread), WRITER_NOTHREAD makes starting the thread
   fail; bytes (0: WRITER_BYTES) sets the size of the writers' buffers
   (at least that of the reporter's own buffer).  writer_started counts the
   writer threads started so far, writer_joined the producers that joined
   a shared writer. */
enum { WRITER_AUTO, WRITER_OFF, WRITER_NOTHREAD };
void writer_setmode(int mode, size_t bytes);
long writer_started();
long writer_joined();

}  // namespace tarvo::report

#endif

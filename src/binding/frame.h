/* frame.h: the frame that every mining entry of the Java binding runs
   (internal, C++ only).

   An entry checks its own arguments (check helpers below; tracts == null
   first), fills an EntryInput and hands it to run_entry together with the
   Algorithm, a table of the five calls of its algorithm object, and a
   pointer to its parameter block.  run_entry does the rest, in this order:
   null report check, SIGINT handler, transactions into a bag, create, data,
   reporter, report configuration, border, collector, set-up, mine, Java
   result, clean-up, and the mapping of every outcome to the Java result or
   exception.  run_file_entry does the same with a text file in place of the
   Java result (jtextout.cpp).  Everything allocated is freed on every path; the SIGINT
   action is restored on every exit after it was installed. */
#ifndef TARVO_FRAME_H
#define TARVO_FRAME_H

#include <jni.h>

#include "binding/jbinding.h"
#include "data/tfile.h"

namespace tarvo::binding {

/* The life cycle calls of one algorithm object.  args is the entry's
   parameter block, passed through unchanged. */
struct Algorithm {
  void *(*create)(const void *args);                 /* null: no memory */
  int   (*data)(void *miner, TransactionBag *bag);   /* takes the bag */
  int   (*report)(void *miner, ItemSetReporter *rep);/* takes the reporter */
  int   (*mine)(void *miner, const void *args);
  void  (*destroy)(void *miner);                     /* with bag and reporter */
};

struct EntryInput {
  jobjectArray tracts;
  jintArray    wgts;
  jobjectArray appear;    /* item appearance table, or null */
  jstring      report;
  jintArray    border;    /* or null */
  int          target;    /* target code handed to the collector */
  const ::TaFile *file = nullptr;       /* the transactions of a file read
                                           natively, in place of tracts */
};

jobjectArray run_entry(JNIEnv *env, const EntryInput &in,
                       const Algorithm &algo, const void *args);

/* Where the results of a run go.  attach installs it on the configured
   reporter (after the border, before the set-up); finish completes it after
   the mining succeeded, before the miner is deleted.  Both return 0, -1
   when memory runs out, or 1 with a Java exception pending. */
struct Sink {
  int (*attach)(JNIEnv *env, void *self, ItemSetReporter *rep);
  int (*finish)(JNIEnv *env, void *self, ItemSetReporter *rep);
  void *self;
};

/* The frame from the SIGINT handler on, with the results going to the sink
   (run_entry: the Java result collector).  0 when the run completed; else
   the call's result is null: a Java exception is pending, or no item was
   frequent (none pending). */
int run_frame(JNIEnv *env, const EntryInput &in, const Algorithm &algo,
              const void *args, const Sink &sink);

/* The outcomes of run_bag. */
enum { FRAME_OK, FRAME_PENDING, FRAME_NOFREQ, FRAME_NOMEM, FRAME_ABORTED };

/* The frame from the transaction bag on: create, data (the miner takes the
   bag), reporter, border (null: none), the sink, set-up, mine, finish,
   delete.  The bag is freed on every path.  Returns FRAME_OK, FRAME_PENDING
   (the sink failed: an exception is pending or the sink recorded its own
   error), FRAME_NOFREQ (no frequent item), FRAME_NOMEM or FRAME_ABORTED (an
   abort reached the call, by the one rule of util/status.h).  env is only
   handed to the sink and the border; callers without Java pass null. */
class SigintScope;
int run_bag(JNIEnv *env, TransactionBag *bag, jintArray border, const Algorithm &algo,
            const void *args, const Sink &sink, const SigintScope &sigint);

/* run_frame's result for an outcome of run_bag: 0, or 1 with the Java
   exception thrown (none for FRAME_NOFREQ). */
int frame_outcome(JNIEnv *env, int r);

/* The text output of a file entry: the sets or rules go from the reporter
   straight into a file as lines (report.h, text output), item names and
   line formats as given, nothing returns through Java arrays. */
struct TextOutput {
  jstring      file;     /* path, opened with mode "w"; null or empty:
                            standard output (flushed at the end) */
  jobjectArray names;    /* String[]: names[i] is the text of the item value
                            first + i; null entries, values outside and a
                            null array: the decimal item value */
  int          first;
  jstring      title;    /* written once at the start of the file, or null */
  jstring      header, sep, imp, info;  /* line formats, null: default */
};

/* run_frame with the text output: the number of sets or rules written, or
   -1 with a Java exception pending (java/io/IOException when the file
   cannot be created or written).  Without a frequent item the file holds
   the title only and 0 is returned. */
jlong run_file_entry(JNIEnv *env, const EntryInput &in, const TextOutput &out,
                     const Algorithm &algo, const void *args);

/* The SIGINT handler and the abort bookkeeping for the duration of a call
   (run_frame holds one; an entry with a flow of its own, such as the
   spectrum entries, declares one after its argument checks and asks
   aborted() before it maps a failure to an exception; it never clears the
   flag itself).  The previous action is restored when the scope ends,
   before the Java exception or result reaches the caller.

   Calls that overlap in time (several Java threads mining at once) share
   one installation: the first to start installs the handler and saves the
   action in force, the last to finish restores it.  Installing and
   removing per call instead would let interleaved calls save each other's
   handler and leave it installed for good, taking the virtual machine's
   own SIGINT handling away.

   They share the abort flag too: an abort stops every call running when it
   arrives.  So the flag is cleared only when the last call that was
   running at the latest abort request has ended; clearing it at the first
   aborted call's end would let the others run on, or report their abort as
   a failure.  Calls that start later do not hold it up (a thread that
   mines in a loop cannot keep the flag set for good), but a call that
   starts while the flag is set counts as aborted. */
class SigintScope {
 public:
  SigintScope();
  ~SigintScope();
  SigintScope(const SigintScope &) = delete;
  SigintScope &operator=(const SigintScope &) = delete;
  /* Whether an abort reached this call: the flag was set when it started,
     is set now, or an abort was requested meanwhile. */
  bool aborted() const;
 private:
  SigintScope *next_;     /* the running calls, guarded by one lock */
  unsigned start_;        /* abort requests seen when the call started */
  bool flagged_;          /* the flag was set when the call started */
};

/* Argument checks: each returns null when the argument is fine, else the
   message of the IllegalArgumentException. */
const char *check_target(int target, unsigned allowed);  /* bit mask of codes */
const char *check_sizes(int zmin, int *zmax);   /* zmax < 0: no limit */
const char *check_conf(double conf);         /* also rejects NaN */
const char *check_supp(double supp);         /* NaN: "invalid support" */

/* The Java measure index (a row of MEASURES, jtables.h) as a measure
   number, or -1. */
int java_measure(int eval);

/* Throws IllegalArgumentException(msg), or NullPointerException("tracts");
   both return null. */
jobjectArray bad_argument(JNIEnv *env, const char *msg);
jobjectArray null_tracts(JNIEnv *env);

}  // namespace tarvo::binding

#endif

/* jbinding.h: the pieces of the Java binding layer between the JNI entries
   and the library's native modules.

   - tbg_fromJObj turns the Java input of a mining call (int[][] transactions,
     optional int[] weights, optional item appearance table) into a
     new TransactionBag that owns a new ItemBase; the Java item value is the
     item's key.
   - The ResultCollector gathers what the reporter emits during mining: one
     Java int[] per item set (per rule body) at once, kept in Java arrays of
     RC_CHUNK sets each (so that a result of millions of sets needs only a
     few local references, far below the virtual machine's limits), and the
     report columns in native buffers; repterm turns them into the Java
     result once at the end.
     isr_Jborder hands the caller's border to the reporter, repinit installs
     the collector as the reporter's callback, repfree frees its buffers.
   - psp_toJObj turns a PatternSpectrum into its Java form.

   Failures: tbg_fromJObj and psp_toJObj throw their Java exception and
   return null; the other functions return negative codes and the entry
   frame throws.  None of them touches the SIGINT action: the entry frame
   restores it on every exit.  These functions are internal to the library
   (not exported); only the JNI methods are. */
#ifndef TARVO_JBINDING_H
#define TARVO_JBINDING_H

#include <jni.h>

#include "data/tract.h"
#include "report/report.h"
#include "report/patspec.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RC_CHUNK 4096     /* sets per Java chunk array */

/* Collector of one mining call; lives on the entry's stack.  The Java arrays
   belong to the virtual machine; the native buffers (chunk references,
   heads, the column block with its buffers, values) are freed by repfree. */
typedef struct {
  JNIEnv        *env;      /* environment of the calling thread */
  jobjectArray   res;      /* result built by repterm, null until then */
  int            size;     /* capacity of heads and every column */
  int            cnt;      /* number of item sets (rules) collected */
  int           *heads;    /* rules only: head item value of each rule */
  jobjectArray  *sets;     /* local references of the int[][] chunks, */
  int            nchunks;  /* RC_CHUNK sets (rule bodies) each */
  jclass         iarr;     /* local reference of the class int[] */
  int            ncols;    /* number n of report format characters */
  void         **cols;     /* n column buffers (int or double); this block */
  const void   **rows;     /* also holds the table row of each character */
  char          *fmt;      /* (jtables.h: LETTERS), the n format characters */
  unsigned char *esz;      /* and the n element sizes (4 or 8) */
  int            err;      /* 0, or -1 once a callback failed */
  int            rules;    /* 1 for the rules target, else 0 */
  int           *values;   /* Java item value per item code, followed by */
  int           *items;    /* a scratch buffer for one set, both n items */
} ResultCollector;

extern TransactionBag *tbg_fromJObj(JNIEnv *env, jobjectArray tracts,
                                    jintArray wgts, jobjectArray appear);

extern int  isr_Jborder  (JNIEnv *env, ItemSetReporter *rep, jintArray border);
extern int  repinit      (JNIEnv *env, ResultCollector *col,
                          ItemSetReporter *rep, jstring report, int target);
extern void isr_iset2JObj(ItemSetReporter *rep, void *col);
extern void isr_rule2JObj(ItemSetReporter *rep, void *col,
                          int head, int body, int hsupp);
extern int  repterm      (JNIEnv *env, ResultCollector *col,
                          ItemSetReporter *rep, jstring report, int target);
extern void repfree      (ResultCollector *col);
extern jobject psp_toJObj(JNIEnv *env, PatternSpectrum *psp,
                          double scale, int fmt);

#ifdef __cplusplus
}
#endif

#endif

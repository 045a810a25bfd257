/* tfile.h: reading transaction files, the input format of the command line
   tools.

   One transaction per line (lines end at '\n'); items are separated by
   blanks (space, tab, CR, VT, FF) and/or commas.  With commas an empty field
   (",," or a comma at either end of a line) is a mistake, not an item.  A
   token that is a decimal integer in [INT_MIN + 1, INT_MAX] (an optional
   '-' and at most ten digits) is an item value as it is; any other token is
   a name.  Names are byte strings (a NUL byte in a name is refused); they
   take the values above the largest integer item, in the order of their
   first appearance, so names and integers never collide.  An optional
   weight column (first or last token of each line) gives each transaction
   a non-negative integer weight; the total weight must fit an int.  Input
   that starts with gzip's magic bytes is decompressed first.

   Records
   - TaFile: the transactions of one file, their items in one arena in file
     order (transaction t holds items[offs[t] .. offs[t + 1])), their weights
     (all 1 without a weight column) and the names' bytes.  The reader owns
     everything; tf_delete frees it.
   - TfError: the outcome of a failed read: a code, the 1-based number of the
     offending line (0 when no line is at fault) and the message, e.g.
     "line 3: empty item".

   tf_readx and tf_parsex start their own threads; a TaFile that is only
   read may be shared between threads; nothing prints. */
#ifndef TARVO_TFILE_H
#define TARVO_TFILE_H

#include <stddef.h>

#include "util/export.h"

#define TF_NOWGT   0            /* no weight column */
#define TF_WGTFIRST 1           /* the first token of a line is its weight */
#define TF_WGTLAST 2            /* the last token of a line is its weight */

#define TF_OK       0
#define TF_ENOMEM  -1           /* out of memory */
#define TF_EREAD   -2           /* the file cannot be opened or read */
#define TF_EFORMAT -3           /* a malformed line (TfError.line names it) */
#define TF_EGZIP   -4           /* corrupt gzip data */

TARVO_BEGIN_DECLS

typedef struct {
  int  code;                    /* TF_OK or one of the TF_E* codes */
  long line;                    /* offending line (1-based), 0 if none */
  char msg[160];                /* "line N: ..." or a description */
} TfError;

typedef struct TaFile TaFile;

/* Reads the file at path (null or "-": standard input). */
TARVO_API TaFile*     tf_read    (const char *path, int wgtcol, TfError *err);
/* Reads the n bytes at data (plain or gzip text). */
TARVO_API TaFile*     tf_parse   (const void *data, size_t n, int wgtcol, TfError *err);
/* The same on up to threads threads (threads <= 1: as tf_read and
   tf_parse): the text is parsed in pieces that end at line ends, gzip data
   inflated first; the result, and on failure the error, are those of the
   one-threaded reader (the same values for the same names, the first
   malformed line of the file with its message).  Small texts are parsed
   on one thread. */
TARVO_API TaFile*     tf_readx   (const char *path, int wgtcol, int threads, TfError *err);
TARVO_API TaFile*     tf_parsex  (const void *data, size_t n, int wgtcol, int threads,
                                  TfError *err);
TARVO_API void        tf_delete  (TaFile *f);
/* Frees the transactions and keeps the names and the number of
   transactions: afterwards every transaction reads as empty (tf_size 0,
   tf_items null, tf_weight 0, tf_extent 0).  For callers that have copied
   the transactions elsewhere and only need the names any more. */
TARVO_API void        tf_drop    (TaFile *f);

TARVO_API int         tf_cnt     (const TaFile *f);   /* number of transactions */
TARVO_API int         tf_size    (const TaFile *f, int t);
TARVO_API const int*  tf_items   (const TaFile *f, int t);
TARVO_API int         tf_weight  (const TaFile *f, int t);
TARVO_API int         tf_weighted(const TaFile *f);   /* 1 with a weight column */
TARVO_API long        tf_extent  (const TaFile *f);   /* total number of items */
TARVO_API int         tf_namecnt (const TaFile *f);   /* number of distinct names */
TARVO_API int         tf_first   (const TaFile *f);   /* value of the first name */
/* The bytes of the name of an item value (not null-terminated, *len set),
   or null when the value is not a name. */
TARVO_API const char* tf_name    (const TaFile *f, int item, size_t *len);

/* internal (not exported), for tests: the threaded reader cuts the text
   into pieces of about this many bytes, whatever its size (0: pieces by
   the text's size and the thread count) */
void tf_setpiece(size_t bytes);

TARVO_END_DECLS

#endif

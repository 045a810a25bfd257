/* toolrun.cpp: the tools' mining runs (toolrun.h): the entry's mapping of
   the request (jtool.h), the transactions of a TaFile into a bag, the frame,
   and the lines written into the file by the reporter. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "binding/jtool.h"
#include "data/tfbag.h"
#include "binding/jtables.h"
#include "util/alloc.h"
#include "util/sigint.h"
#include "util/symtab.h"

namespace tarvo::binding {

namespace {

using Mapping = const char *(*)(const TrRequest &, ToolCall *);

struct EntryRow { const char *name; Mapping map; };

// Several names share one mapping function. It receives the whole request, entry name included, so
// it can still tell apart the names that share it.
constexpr EntryRow ENTRIES[] = {
  {"fpgrowth", tool_fpgrowth}, {"arules", tool_fpgrowth}, {"tarvo", tool_fpgrowth},
  {"xtarvo", tool_fpgrowth},   {"jim", tool_jimacc},      {"accretion", tool_jimacc},
  {"sam", tool_samrelim},      {"relim", tool_samrelim},  {"eclat", tool_eclat},
  {"carpenter", tool_carpista}, {"ista", tool_carpista},  {"apriori", tool_apriori},
  {"apriacc", tool_apriori},
};

// A linear search with exact, case-sensitive comparison. Both a null name and an unknown one give
// null, so callers need only one test.
const EntryRow *find(const char *name) {
  if (name)
    for (const EntryRow &e : ENTRIES)
      if (strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

int fail(TrError *err, int code, const char *msg) {
  err->code = code;
  snprintf(err->msg, sizeof err->msg, "%s", msg);
  return -1;
}

// The reason comes from errno, so callers set errno to 0 before the operation they report on;
// otherwise an older error could be named. If errno is still 0, the text for EIO is used.
int io_fail(TrError *err, const char *what, const char *path) {
  err->code = TR_EIO;
  snprintf(err->msg, sizeof err->msg, "%s %s: %s", what, path, strerror(errno ? errno : EIO));
  return -1;
}

/* The transactions of the file, in file order, with the item value as the
   key of each item (as the Java transactions give them). */
TransactionBag *bag_of(const TaFile *f, bool *aborted, int threads) {
  TransactionBag *bag = tf_bag(f, IB_OBJNAMES, 1, threads);
  // The flag is written only when no bag came back. It separates an interrupt from a lack of
  // memory, so the caller must initialise it to false.
  if (!bag) *aborted = sig_aborted() != 0;
  return bag;
}

/* The threads that build the bag: as many as mine it. */
int bag_threads(const TrRequest &r, const TaFile *f) {
  // With threads 0, a file of 262143 items is built on one thread, while one of 262144 goes to
  // thread_count. The condition is the same as in tool_prepare and must stay in step with it.
  return (r.threads <= 0 && tf_extent(f) < TR_SMALL) ? 1 : thread_count(r.threads);
}

/* The output of one run. */
struct FileOut {
  const TrOutput *out;
  FILE *file;
  const char *path;
  bool taken;             /* the reporter owns the stream */
  long long count;
  TrError *err;
  bool failed;            /* err holds a write error */
};

/* The text of every item code: the caller's name or the decimal value. */
int set_names(const TrOutput &out, ItemSetReporter *rep) {
  ItemBase *base = isr_base(rep);
  int n = ib_cnt(base);
  // One block holds n pointers followed by 12 bytes of digits per item. Twelve are enough for the
  // longest int, -2147483648, with its 11 characters and the terminating zero. The extra byte
  // keeps the size above zero when there are no items.
  const char **names = static_cast<const char **>(tv_malloc((size_t)n * (sizeof(char *) + 12) + 1));
  if (!names) return -1;
  char *digits = reinterpret_cast<char *>(names + n);
  for (int i = 0; i < n; i++) {
    int v;
    // The name of an item is the raw bytes of its int value, not text, hence the copy into an int.
    memcpy(&v, ib_name(base, i), sizeof v);
    // The difference is taken in long long because it can leave the int range, for example with v
    // = -2147483648 and first = 1. With first = 1, value 3 takes names[2].
    long long k = (long long)v - out.first;
    const char *s = (out.names && k >= 0 && k < out.nnames) ? out.names[k] : nullptr;
    if (!s) { s = digits + 12 * (size_t)i; snprintf(digits + 12 * (size_t)i, 12, "%d", v); }
    names[i] = s;
  }
  int r = isr_setnames(rep, names);
  // The decimal texts lie in this block too, so nothing may refer to them after this point.
  tv_free(names);
  return r;
}

int out_attach(JNIEnv *, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<FileOut *>(self);
  if (isr_open(rep, s->file, s->path) != 0) return -1;
  // Set as soon as the open succeeds and before the steps that can still fail, so that tr_mine
  // does not close a stream the reporter already owns.
  s->taken = true;
  const TrOutput &o = *s->out;
  if (isr_setfmtx(rep, 0, o.header ? o.header : "", o.sep ? o.sep : " ",
                  o.imp ? o.imp : " <- ", o.info ? o.info : " (%a)", nullptr) != 0)
    return -1;
  return set_names(o, rep);
}

int out_finish(JNIEnv *, void *self, ItemSetReporter *rep) {
  auto *s = static_cast<FileOut *>(self);
  s->count = (long long)isr_repcnt(rep);
  errno = 0;
  // Buffered lines may fail only when the stream is closed, so a full disk can show up here. The
  // message is stored at once, and failed tells tr_mine to keep it.
  if (isr_close(rep) != 0) { io_fail(s->err, "cannot write", s->path); s->failed = true; return 1; }
  return 0;
}

/* The callback of tr_collect: the report characters' table rows, the
   value of every item code, and buffers for one set. */
struct Collect {
  const char *report;
  int ncols;
  const LetterRow *rows[64];
  TrLineFn fn;
  void *data;
  bool rules, stopped;
  int *values;            /* item value per code, then a set's values */
  int *items;
  double vals[64];
  long long count;
};

void collect(Collect *c, ItemSetReporter *rep, int head, const ColumnInput &in) {
  // After fn has asked to stop, the miner may still report sets; these are dropped and fn is not
  // called again.
  if (c->stopped) return;
  int k = 0;
  for (int i = 0, n = isr_cnt(rep); i < n; i++) {
    int item = isr_itemx(rep, i);
    // A rule's head is left out, so items holds just the body. For a set, head is -1, which
    // matches no item code, and all items are kept.
    if (item != head) c->items[k++] = c->values[item];
  }
  for (int i = 0; i < c->ncols; i++) c->vals[i] = c->rules ? c->rows[i]->rule(in) : c->rows[i]->set(in);
  if (c->fn(c->data, c->items, k, head >= 0 ? c->values[head] : INT_MIN, c->vals)) c->stopped = true;
  c->count++;
}

void collect_set(ItemSetReporter *rep, void *data) {
  collect(static_cast<Collect *>(data), rep, -1,
          {isr_supp(rep), isr_total(rep), 0, 0, isr_eval(rep), isr_wgt(rep)});
}

void collect_rule(ItemSetReporter *rep, void *data, int head, int body, int hsupp) {
  collect(static_cast<Collect *>(data), rep, head,
          {isr_supp(rep), isr_total(rep), body, hsupp, isr_eval(rep), 0.0});
}

int collect_attach(JNIEnv *, void *self, ItemSetReporter *rep) {
  auto *c = static_cast<Collect *>(self);
  ItemBase *base = isr_base(rep);
  int n = ib_cnt(base);
  c->values = static_cast<int *>(tv_malloc((size_t)(2 * n + 1) * sizeof(int)));
  if (!c->values) return -1;
  // The second half of the block serves as the buffer for one set, which never has more than n
  // items. Only values is freed, in tr_collect.
  c->items = c->values + n;
  for (int i = 0; i < n; i++) memcpy(&c->values[i], ib_name(base, i), sizeof(int));
  if (c->rules) isr_setrule(rep, collect_rule, c);
  else          isr_setrepo(rep, collect_set, c);
  return 0;
}

int collect_finish(JNIEnv *, void *self, ItemSetReporter *) {
  return static_cast<Collect *>(self)->stopped ? 1 : 0;
}

}  // namespace

int tool_prepare(const TrRequest &r, const TaFile *data, ToolCall *call, TrError *err) {
  TrRequest q = r;
  // Changed in a copy, as the caller's request is const. The mapping then sees the thread count
  // already settled for small data.
  if (q.threads <= 0 && data && tf_extent(data) < TR_SMALL) q.threads = 1;
  const TrRequest *req = &q;
  err->code = TR_OK;
  err->msg[0] = '\0';
  const EntryRow *e = find(req->entry);
  if (!e) {
    char msg[128];
    // The name is cut to 80 characters so that the closing quote still fits into msg.
    snprintf(msg, sizeof msg, "unknown algorithm '%.80s'", req->entry ? req->entry : "");
    return fail(err, TR_EARG, msg);
  }
  const char *msg = e->map(*req, call);
  // A mapping answers null for success, a text for a refused setting, and an empty text when
  // memory ran out.
  if (msg) return *msg ? fail(err, TR_EARG, msg) : fail(err, TR_ENOMEM, "not enough memory");
  return 0;
}

TransactionBag *tool_bag(const TaFile *data, bool *aborted, int threads) {
  return bag_of(data, aborted, threads);
}

namespace {

/* The frame on the file's transactions. */
int run_data(const TaFile *data, int threads, const ToolCall &call, const Sink &sink,
             TaFile *drop = nullptr) {
  // Installed before the bag is built, so that an interrupt while loading a large file also ends
  // the run.
  SigintScope sigint;
  bool aborted = false;
  TransactionBag *bag = bag_of(data, &aborted, threads);
  if (!bag) return aborted || sigint.aborted() ? FRAME_ABORTED : FRAME_NOMEM;
  // Dropped only once the bag exists, but before mining, which lowers the peak memory use. The
  // file's transactions are gone even if the mining then fails.
  if (drop) tf_drop(drop);              /* the bag holds the transactions now */
  return run_bag(nullptr, bag, nullptr, *call.algo, call.args(), sink, sigint);
}

}  // namespace

}  // namespace tarvo::binding

using namespace tarvo::binding;

extern "C" {

TARVO_API void tr_init(TrRequest *r) {
  *r = TrRequest{};
  r->entry = "fpgrowth";
  r->zmin = 1;
  r->zmax = -1;
  r->supp = 10;
  r->conf = 80;
  r->thresh = 10;
  r->minsim = 10;
  r->maxext = 2;
  r->siglvl = 1;
  r->ncoeffs = 0;
  /* the tools' defaults by name: chi2pval, jaccard */
  for (int i = 0; i < count(MEASURES); i++)
    if (strcmp(MEASURES[i].tool, "chi2pval") == 0) r->stat = i;
  for (int i = 0; i < count(SIMILARITIES); i++)
    if (strcmp(SIMILARITIES[i].tool, "jaccard") == 0) r->simidx = i;
}

TARVO_API int tr_known(const char *entry) { return find(entry) != nullptr; }

TARVO_API long long tr_mine(TaFile *data, const TrRequest *req, const TrOutput *out,
                            TrError *err) {
  ToolCall call;
  // Comes before fopen, so a refused request leaves an existing output file untouched.
  if (tool_prepare(*req, data, &call, err) < 0) return -1;
  FileOut sink{out, stdout, "<stdout>", false, 0, err, false};
  if (out->path && *out->path) {
    errno = 0;
    if (!(sink.file = fopen(out->path, "w"))) return io_fail(err, "cannot create", out->path);
    sink.path = out->path;
  }
  if (out->title) fputs(out->title, sink.file);
  int r = run_data(data, bag_threads(*req, data), call, {out_attach, out_finish, &sink},
                   req->consume ? data : nullptr);
  // The reporter never took the stream, for example because no item was frequent, so it is closed
  // here. Standard output is only flushed, since it belongs to the process.
  if (!sink.taken) {
    errno = 0;
    int bad = ferror(sink.file);
    bad |= (sink.file == stdout) ? fflush(sink.file) : fclose(sink.file);
    // An abort or a lack of memory is reported in preference to a write error.
    if (bad && r != FRAME_ABORTED && r != FRAME_NOMEM && !sink.failed) {
      io_fail(err, "cannot write", sink.path);
      return -1;
    }
  }
  switch (r) {
    case FRAME_OK:      return sink.count;
    case FRAME_NOFREQ:  return 0;
    case FRAME_ABORTED: return fail(err, TR_EABORT, "user abort");
    case FRAME_NOMEM:   return fail(err, TR_ENOMEM, "not enough memory");
    // If out_finish failed, err already holds its message and must not be overwritten.
    default:            return sink.failed ? -1 : fail(err, TR_ENOMEM, "not enough memory");
  }
}

TARVO_API long long tr_collect(const TaFile *data, const TrRequest *req, const char *report,
                               TrLineFn fn, void *fdata, TrError *err) {
  ToolCall call;
  if (tool_prepare(*req, data, &call, err) < 0) return -1;
  Collect c{};
  c.report = report;
  c.fn = fn;
  c.data = fdata;
  c.rules = call.target == TARGET_RULES;
  for (const char *p = report; *p; p++) {
    // 64 is the size of both rows and vals in Collect; the three must change together.
    if (c.ncols == 64) return fail(err, TR_EARG, "too many report columns");
    // The mask turns a negative char into an index from 0 to 255.
    c.rows[c.ncols++] = &letter(*p & 0xff);
  }
  int r = run_data(data, bag_threads(*req, data), call, {collect_attach, collect_finish, &c});
  // Freed on every outcome; values is still null if collect_attach was never reached.
  tv_free(c.values);
  switch (r) {
    case FRAME_OK:      return c.count;
    case FRAME_NOFREQ:  return 0;
    case FRAME_ABORTED: return fail(err, TR_EABORT, "user abort");
    case FRAME_PENDING: return fail(err, TR_EIO, "cannot write");
    default:            return fail(err, TR_ENOMEM, "not enough memory");
  }
}

}  // extern "C"

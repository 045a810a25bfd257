/* report_text.cpp: the text output of the item set reporter, which owns
   its ReportText record (the core uses it only through the few inline
   helpers of report_int.h and isr_check reads it): output and transaction
   id files with their buffers, the line formats, item names, numbers and
   preformatted integers, and the lines of sets and rules.

   Lines are assembled in two places.  The line buffer keeps the header
   followed by the texts of the items of the current set, with the end of
   every prefix in pos[]; since the search adds and removes items at the end
   of the set, a report usually appends one item text and writes the buffer
   up to the current set's end (the formatted prefix, pfx, counts the items
   whose text is valid).  Everything else (information, rules, transaction
   ids) goes straight into the file buffer, which is written to the stream
   whenever it is full and when the file is closed: the output file's by a
   writer thread from its second buffer on (report_write.cpp), so that the
   kernel's writes overlap the formatting.  Write errors stay in the
   stream's error flag until the close operations report them. */
#include "report/report.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <string.h>

#include "report/numtext.h"
#include "report/report_int.h"
#include "report/report_share.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::report;

namespace {

constexpr size_t BUF_SIZE  = 65536;     /* bytes of a file buffer */
constexpr size_t ITEM_TEXT = 32;        /* line buffer bytes per item */
constexpr size_t ITEM_TEXT_WIDE = 256;  /* ... with REPORT_WIDE_BUFFER, */
                                        /* both only without item names */
constexpr int    MAX_PREC  = 32;        /* largest precision of a format */

/* --- buffered writing --- */

/* One file with its buffer, as the reporter holds it (the buffer changes
   when it is handed to the writer thread). */
struct Out {
  ReportText *t; FILE *file; char *&buf; char *&next; char *&end; bool tid;
};
inline Out out_of(ItemSetReporter *rep)
{ ReportText &t = rep->text; return { &t, t.file, t.buf, t.next, t.end, false }; }
inline Out tid_of(ItemSetReporter *rep)
{ ReportText &t = rep->text; return { &t, t.tidfile, t.tidbuf, t.tidnxt, t.tidend, true }; }

/* Write the buffer's lines and empty it.  The output file's first full
   buffer starts its writer thread, which writes every later one; the
   transaction id file is written here.  When both files are one stream
   (standard output), their buffers' pieces alternate in it at the points
   where the buffers fill, so the output file then gets no writer, whose
   buffers are of another size (an id file opened on the stream later
   waits for the writer's lines before its own). */
void drain(Out o)
{
  if (o.next == o.buf) return;
  ReportText &t = *o.t;
  if (!o.tid) {
    if (t.writer) { writer_hand(t.writer, t.prod - 1, &o.buf, &o.next, &o.end); return; }
    if (!t.nowriter && t.tidfile != o.file) {
      if ((t.writer = writer_start(o.file, &o.buf, &o.next, &o.end))) return;
      t.nowriter = 1;                   /* written here from now on */
    }
  }
  else if (t.writer && t.file == o.file) writer_idle(t.writer);
  fwrite(o.buf, 1, (size_t)(o.next - o.buf), o.file);
  o.next = o.buf;
}

/* put for a text longer than the room left: as much as fits, then the
   rest buffer by buffer. */
[[gnu::noinline]] void put_long(Out o, const char *s, size_t n)
{
  for (;;) {
    size_t k = (size_t)(o.end - o.next);
    if (k > n) k = n;
    memcpy(o.next, s, k);
    o.next += k; s += k; n -= k;
    if (n == 0) return;
    drain(o);
  }
}

inline void put(Out o, const char *s, size_t n)
{
  if ((size_t)(o.end - o.next) < n) { put_long(o, s, n); return; }
  memcpy(o.next, s, n);
  o.next += n;
}

inline void putch(Out o, char c)
{
  if (o.next >= o.end) drain(o);
  *o.next++ = c;
}

/* Copy n bytes; names and separators are short, so the small cases are
   moves of fixed size instead of a call. */
inline char* copy(char *w, const char *s, size_t n)
{
  if (n <= 8) {
    if (n >= 4) { memcpy(w, s, 4); memcpy(w + n - 4, s + n - 4, 4); }
    else if (n > 0) { w[0] = s[0]; w[n / 2] = s[n / 2]; w[n - 1] = s[n - 1]; }
    return w + n;
  }
  if (n <= 16) { memcpy(w, s, 8); memcpy(w + n - 8, s + n - 8, 8); return w + n; }
  memcpy(w, s, n);
  return w + n;
}

/* Bytes readable behind the item names, the line buffer's text and the
   texts of a parsed format, so that short pieces of them are copied as
   one fixed-size move. */
constexpr size_t SLACK = 64;

/* Copy n bytes from the names, the line buffer or a parsed format to w,
   which has room for SLACK bytes more than n. */
inline char* copy_items(char *w, const char *s, size_t n)
{
  if (n <= SLACK) memcpy(w, s, SLACK);
  else memcpy(w, s, n);
  return w + n;
}

/* The same for pieces that are mostly short (names, a format's texts). */
inline char* copy_short(char *w, const char *s, size_t n)
{
  if (n <= 16) { memcpy(w, s, 16); return w + n; }
  return copy_items(w, s, n);
}

/* Room for n more bytes in the buffer, so that a line can be written
   without further checks: true, or false if the line would not fit even
   into the buffer drained (which on a shared file keeps the unfinished
   line). */
inline bool room(Out o, size_t n)
{
  if ((size_t)(o.end - o.next) >= n) return true;
  drain(o);
  return n <= (size_t)(o.end - o.next);
}

/* The texts of numbers met before: a slot per hash of a key and a tag.
   The key of a number is its bits and the tag its precision; the numbers
   of rule lines are keyed by the supports they are computed from and
   tagged with their step as well, so that a text found needs no division.
   Supports are integers, so the confidences and lifts of a run take few
   distinct values and most number texts come from here. */
constexpr int NUM_BITS = 14, NUM_SLOTS = 1 << NUM_BITS;
constexpr int SLOT_TEXT = 17;           /* longer texts are not kept */
}  // namespace
struct ReportNum {
  uint64_t bits;                        /* the key: a value's bits, or the */
  uint32_t extra;                       /* supports of a rule's number */
  uint16_t tag;                         /* the precision (and step) */
  unsigned char len;                    /* the text's length, 0: empty */
  char text[SLOT_TEXT];
};
namespace {

/* The information texts of rule lines met before.  When every letter of
   the information format is a function of the rule's supports and the
   total (all rule letters but the size and the evaluation), the text of a
   rule line's information, newline included, is fixed by its rule, body
   and head support.  The rules of a run repeat few such triples, so most
   lines copy their information from a slot (one cache line) in one move
   instead of looking up and writing every field.  The table is small
   (256 KiB): a larger one finds few more texts (on mushroom 99.4 % of the
   lines with 4096 slots, 99.5 % with 16384) but takes cache from the
   search, and where the triples hardly repeat (chess: half the lines), no
   size helps; the numbers of a line not found are then formatted, not
   looked up in the number cache, which would take as much cache again. */
constexpr int RULE_BITS = 12, RULE_SLOTS = 1 << RULE_BITS;
constexpr int RULE_TEXT = 51;           /* longer texts are not kept */
}  // namespace
struct ReportRuleInfo {
  uint64_t key;                         /* rule support << 32 | body support */
  uint32_t head;                        /* head support */
  unsigned char len;                    /* the text's length, 0: empty */
  char text[RULE_TEXT];
};
namespace {
static_assert(sizeof(ReportRuleInfo) == 64, "a rule slot is a cache line");

inline ReportRuleInfo* rule_slot(ReportRuleInfo *c, uint64_t key, uint32_t head)
{
  uint64_t h = (key ^ (uint64_t)head * 0xc2b2ae3d27d4eb4full) * 0x9e3779b97f4a7c15ull;
  return c + (h >> (64 - RULE_BITS));
}

/* The cache slot of a key with a tag. */
inline ReportNum* num_slot(ReportNum *nums, uint64_t bits, uint32_t extra, unsigned tag)
{
  uint64_t h = bits ^ ((uint64_t)extra * 0xc2b2ae3d27d4eb4full) ^ tag;
  return nums + ((h * 0x9e3779b97f4a7c15ull) >> (64 - NUM_BITS));
}

/* Text of a number like printf's "%.*g" at dst (room for NUM_TEXT
   characters), from the cache slot of its key and tag when it has it (the
   value is computed only if not); returns its length. */
template <class Value>
inline int keyed_num(ReportNum *nums, char *dst, int prec, uint64_t bits, uint32_t extra,
                     unsigned tag, Value value)
{
  ReportNum &s = *num_slot(nums, bits, extra, tag);
  if (s.bits == bits && s.extra == extra && s.tag == tag && s.len) {
    memcpy(dst, s.text, SLOT_TEXT);
    return s.len;
  }
  int n = num_text(dst, prec, value());
  if (n <= SLOT_TEXT) {
    s.bits = bits; s.extra = extra; s.tag = (uint16_t)tag; s.len = (unsigned char)n;
    memcpy(s.text, dst, SLOT_TEXT);
  }
  return n;
}

/* The same for a number keyed by its value. */
inline uint64_t bits_of(double x) { uint64_t b; memcpy(&b, &x, sizeof b); return b; }

inline int cached_num(ReportNum *nums, char *dst, int prec, double x)
{
  if (!nums) return num_text(dst, prec, x);
  return keyed_num(nums, dst, prec, bits_of(x), 0, (unsigned)prec, [x] { return x; });
}

/* --- numbers --- */

/* Decimal text of an integer (from the preformatted table when covered);
   returns its length. */
int int_text(const ItemSetReporter *rep, char *dst, long long v)
{
  if (rep->text.ints && v >= rep->text.imin && v <= rep->text.imax) {
    const int *o = rep->text.ints + (v - rep->text.imin);
    const char *text = reinterpret_cast<const char*>(
      rep->text.ints + (rep->text.imax - rep->text.imin + 2));
    int n = o[1] - o[0];
    memcpy(dst, text + o[0], (size_t)n);
    return n;
  }
  if (v >= 0) return int_digits(dst, (uint64_t)v);
  dst[0] = '-';
  return 1 + int_digits(dst + 1, 0ull - (uint64_t)v);
}


/* --- formats --- */

/* The value of one format letter. */
struct Value {
  enum Kind { NONE, INT, NUM } kind;
  long long i;
  double d;
};
inline Value ival(long long i) { return { Value::INT, i, 0 }; }
inline Value dval(double d)    { return { Value::NUM, 0, d }; }
constexpr Value NOVAL = { Value::NONE, 0, 0 };

/* The steps of a rule line's information: a text, the support, the
   confidence and the lift (plain and as percentages), or any other letter,
   whose value comes from rule_letter. */
enum Step : unsigned char {
  STEP_TEXT, STEP_SUPP, STEP_CONF, STEP_CONFP, STEP_LIFT, STEP_LIFTP, STEP_LETTER
};

inline Step step_of(char letter)
{
  switch (letter) {
    case 0:   return STEP_TEXT;
    case 'a': return STEP_SUPP;
    case 'c': return STEP_CONF;   case 'C': return STEP_CONFP;
    case 'l': return STEP_LIFT;   case 'L': return STEP_LIFTP;
    default:  return STEP_LETTER;
  }
}

/* Read the field of a format that starts at s into f: a text up to the
   next "%", "%%" (the text "%"), a "%" with up to two digits of precision
   and a letter, or such a start cut by the end of the format (the text
   itself).  Returns the start of the next field. */
const char* next_field(const char *s, ReportField *f)
{
  f->letter = 0; f->prec = -1; f->text = s; f->step = STEP_TEXT;
  if (*s != '%') {
    const char *e = strchr(s, '%');
    f->len = e ? (int)(e - s) : (int)strlen(s);
    return s + f->len;
  }
  const char *field = s++;
  int prec = -1;
  if (*s >= '0' && *s <= '9') {
    prec = *s++ - '0';
    if (*s >= '0' && *s <= '9') prec = prec * 10 + (*s++ - '0');
    if (prec > MAX_PREC) prec = MAX_PREC;
  }
  if (!*s) { f->len = (int)(s - field); return s; }
  char c = *s++;
  if (c == '%') { f->text = field + 1; f->len = 1; return s; }
  f->letter = c; f->prec = (signed char)prec; f->len = (int)(s - field);
  f->step = step_of(c);
  return s;
}

/* Write the text of a field with its letter's value v at w (room for
   NUM_TEXT characters or the field's length): the value, or the field's
   text when it has no letter or the letter no value.  Returns the
   characters. */
/* Write the text of an integer at w (room for NUM_TEXT characters); the
   integer written last is kept with its text (the support of a set's
   rules).  Returns the characters. */
inline int int_field(ItemSetReporter *rep, long long v, char *w)
{
  ReportText &t = rep->text;
  if (t.lastlen && v == t.lastint) { memcpy(w, t.lasttext, sizeof t.lasttext); return t.lastlen; }
  int n = int_text(rep, w, v);
  t.lastint = v; t.lastlen = n;         /* an integer has at most 20 characters */
  memcpy(t.lasttext, w, sizeof t.lasttext);
  return n;
}

inline int value_text(ItemSetReporter *rep, const ReportField &f, Value v, char *w)
{
  if (f.letter) {
    if (v.kind == Value::INT) return int_field(rep, v.i, w);
    if (v.kind == Value::NUM) return cached_num(rep->text.nums, w, f.prec < 0 ? 6 : f.prec, v.d);
  }
  copy(w, f.text, (size_t)f.len);
  return f.len;
}

/* The same with the value of the field's letter. */
template <class Letter>
int field_text(ItemSetReporter *rep, const ReportField &f, char *w, Letter letter)
{ return value_text(rep, f, f.letter ? letter(f.letter) : NOVAL, w); }

/* Write a format: text is copied, "%" with up to two digits of precision
   and a letter is replaced by the letter's value (an unknown letter writes
   the whole field unchanged), "%%" writes "%".  Returns the characters. */
template <class Letter>
int format(ItemSetReporter *rep, Out o, const char *fmt, Letter letter)
{
  int total = 0;
  char t[NUM_TEXT];
  ReportField f;
  for (const char *s = fmt; *s; ) {
    s = next_field(s, &f);
    if (!f.letter || f.len > NUM_TEXT) { put(o, f.text, (size_t)f.len); total += f.len; continue; }
    int n = field_text(rep, f, t, letter);
    put(o, t, (size_t)n); total += n;
  }
  return total;
}

/* Write the parsed information format at w, which has room for infomax
   + SLACK characters; returns the new end. */
template <class Letter>
char* put_fields(ItemSetReporter *rep, char *w, Letter letter)
{
  const ReportField *f = rep->text.fields, *e = f + rep->text.fieldcnt;
  for (; f < e; f++) {
    if (!f->letter) w = copy_items(w, f->text, (size_t)f->len);
    else w += field_text(rep, *f, w, letter);
  }
  return w;
}

/* Parse an information format into fields as format() reads it (an empty
   format gives no fields, but an array all the same): null with *cnt = -1
   if memory runs out.  Sets *max to the most characters the fields can
   write. */
ReportField* parse_fields(const char *fmt, int *cnt, size_t *max)
{
  int pct = 0;
  for (const char *s = fmt; *s; s++) pct += (*s == '%');
  *cnt = 0; *max = 0;
  /* the fields, then a copy of the format with SLACK bytes behind it, into
     which the fields' texts point */
  size_t head = (size_t)(2 * pct + 1) * sizeof(ReportField), flen = strlen(fmt);
  ReportField *fs = static_cast<ReportField*>(tv_malloc(head + flen + 1 + SLACK));
  if (!fs) { *cnt = -1; return nullptr; }
  char *copy = reinterpret_cast<char*>(fs) + head;
  memcpy(copy, fmt, flen + 1);
  int n = 0;
  size_t total = 0;
  for (const char *s = copy; *s; n++) {
    s = next_field(s, &fs[n]);
    size_t len = (size_t)fs[n].len;
    total += (fs[n].letter && len < (size_t)NUM_TEXT) ? (size_t)NUM_TEXT : len;
  }
  *cnt = n; *max = total;
  return fs;
}

/* whether the information of a rule line in a parsed format depends on
   the rule's supports and the total only (no size, no evaluation) */
bool rule_info_fixed(const ReportField *f, int n)
{
  for (int i = 0; i < n; i++)
    if (f[i].letter && strchr("ieE", f[i].letter)) return false;
  return true;
}

/* whether a parsed format has letters that may write fractions (all but
   the supports, the total and the size) */
bool has_fractions(const ReportField *f, int n)
{
  for (int i = 0; i < n; i++)
    if (f[i].letter && !strchr("abhdnqQi", f[i].letter)) return true;
  return false;
}

/* the total transaction weight as a divisor (1 if not positive) */
inline double total_of(const ItemSetReporter *rep)
{ return (rep->supps[0] > 0) ? rep->supps[0] : 1.0; }

/* Letters of an item set of n items. */
[[gnu::always_inline]] inline Value set_letter(const ItemSetReporter *rep, char c, int n, int supp,
                 double wgt, double eval)
{
  double N = total_of(rep), s = supp;
  double W = (rep->wgts[0] > 0) ? rep->wgts[0] : 1.0;
  switch (c) {
    case 'a': case 'd': case 'n': return ival(supp);
    case 'q': case 'Q': return ival((long long)N);
    case 'i':           return ival(n);
    case 's': case 'x': return dval(s / N);
    case 'S': case 'X': return dval(100.0 * s / N);
    case 'w':           return dval(wgt);
    case 'W':           return dval(100.0 * wgt);
    case 'r':           return dval(wgt / W);
    case 'R':           return dval(100.0 * wgt / W);
    case 'z':           return dval(100.0 * N * wgt);
    case 'e': case 'p': return dval(eval);
    case 'E': case 'P': return dval(100.0 * eval);
    default:            return NOVAL;
  }
}

/* Letters of a rule of n items with rule, body and head support. */
[[gnu::always_inline]] inline Value rule_letter(const ItemSetReporter *rep, char c, int n, int supp,
                  int body, int head, double eval)
{
  double N = total_of(rep), s = supp, b = body, h = head;
  /* only the letter's own value is computed */
  auto conf = [&] { return (body > 0) ? s / b : 0.0; };
  auto lift = [&] { return (body > 0 && head > 0) ? s * N / (b * h) : 0.0; };
  switch (c) {
    case 'a': return ival(supp);
    case 'b': return ival(body);
    case 'h': return ival(head);
    case 'Q': return ival((long long)N);
    case 'i': return ival(n);
    case 's': return dval(s / N);   case 'S': return dval(100.0 * s / N);
    case 'x': return dval(b / N);   case 'X': return dval(100.0 * b / N);
    case 'y': return dval(h / N);   case 'Y': return dval(100.0 * h / N);
    case 'c': return dval(conf());  case 'C': return dval(100.0 * conf());
    case 'l': return dval(lift());  case 'L': return dval(100.0 * lift());
    case 'e': return dval(eval);    case 'E': return dval(100.0 * eval);
    default:  return NOVAL;
  }
}

/* Letters of an extended rule body -> a, b of n items: a the support of
   all items, b the body support, and with the lower-case head letters
   the supports of the body with one head. */
Value xrule_letter(const ItemSetReporter *rep, char c, int n, int supp,
                   int body, int suppa, int suppb, int heada, int headb)
{
  double N = total_of(rep), s = supp, b = body;
  switch (c) {
    case 'a': return ival(supp);
    case 'b': return ival(body);
    case 'f': return ival(suppa);   case 'g': return ival(suppb);
    case 'h': return ival(heada);   case 'k': return ival(headb);
    case 'Q': return ival((long long)N);
    case 'i': return ival(n);
    case 's': return dval(s / N);   case 'S': return dval(100.0 * s / N);
    case 'x': return dval(b / N);   case 'X': return dval(100.0 * b / N);
    case 'c': return dval(body > 0 ? s / b : 0.0);
    case 'C': return dval(body > 0 ? 100.0 * s / b : 0.0);
    default:  return NOVAL;
  }
}

/* --- lines --- */

inline void put_str(Out o, const char *s) { put(o, s, strlen(s)); }

inline void put_name(ItemSetReporter *rep, Out o, int item)
{ put(o, rep->text.inames[item], (size_t)rep->text.inlens[item]); }

/* the items of an array, separated by the separator */
void put_items(ItemSetReporter *rep, Out o, const int *items, int n)
{
  for (int i = 0; i < n; i++) {
    if (i > 0) put(o, rep->text.sep, rep->text.seplen);
    put_name(rep, o, items[i]);
  }
}

/* start of the text area of the line buffer */
inline char* line_start(const ItemSetReporter *rep)
{ return reinterpret_cast<char*>(rep->text.pos + rep->capacity + 1); }

/* Bring the line buffer up to the current set. */
void extend_line(ItemSetReporter *rep)
{
  char **pos = rep->text.pos;
  int k = rep->text.pfx;
  char *e = pos[k];
  size_t sl = rep->text.seplen;
  for (; k < rep->cnt; k++) {
    if (k > 0) {
      if (sl == 1) *e++ = *rep->text.sep;
      else { memcpy(e, rep->text.sep, sl); e += sl; }
    }
    int item = rep->items[k];
    size_t n = (size_t)rep->text.inlens[item];
    memcpy(e, rep->text.inames[item], n); e += n;
    pos[k + 1] = e;
    rep->text.places[item] = k;
  }
  rep->text.pfx = rep->cnt;
}

/* Bring the line buffer up to the current set and write it (header and
   item texts) to the file buffer. */
void put_line(ItemSetReporter *rep, Out o)
{
  extend_line(rep);
  char *b = line_start(rep);
  put(o, b, (size_t)(rep->text.pos[rep->cnt] - b));
}

/* The transaction ids of the reported set, if a list is attached. */
void write_tids(ItemSetReporter *rep)
{
  Out o = tid_of(rep);
  char t[NUM_TEXT];
  if (rep->text.tids) {
    int n = rep->text.tidcnt, step = 1, i = 0;
    if (n < 0) { n = -n; step = -1; i = n - 1; }
    for (int k = 0; k < n; k++, i += step) {
      if (k > 0) put_str(o, rep->text.sep);
      put(o, t, (size_t)int_text(rep, t, (long long)rep->text.tids[i] + 1));
    }
  }
  else if (rep->text.occs) {
    int need = rep->cnt - rep->text.miss, n = rep->text.tracnt ? rep->text.tracnt : rep->text.tidcnt;
    bool first = true;
    for (int i = 0; i < n; i++) {
      if (rep->text.occs[i] < need) continue;
      if (!first) put_str(o, rep->text.sep);
      first = false;
      put(o, t, (size_t)int_text(rep, t, (long long)i + 1));
      if (rep->text.miss > 0) {
        putch(o, ':');
        put(o, t, (size_t)int_text(rep, t, rep->text.occs[i]));
      }
    }
  }
  else return;
  putch(o, '\n');
}

/* Fast output: every subset of the n most recent perfect extensions with
   the current set, supersets first, each with the same information. */
void fast_enum(ItemSetReporter *rep, int n, int supp, const char *info,
               size_t ilen)
{
  if (sig_aborted()) return;            /* 2^n lines: isr_report tells */
  for (int k = n - 1; k >= 0; k--) {
    rep->items[rep->cnt++] = rep->pex_stack[k];
    fast_enum(rep, k, supp, info, ilen);
    rep->cnt--;
    lower_prefix(rep);
  }
  if (rep->cnt < rep->zmin) return;
  count_sets(rep, rep->cnt, supp, 1);   /* a spectrum failure is noticed
                                           at the end of the report */
  Out o = out_of(rep);
  put_line(rep, o);
  put(o, info, ilen);
}

/* Open a file for isr_open / isr_tidopen: the stream (given, standard
   output for an empty name, or the named file), a buffer with a copy of
   the display name behind it.  0, -1 (no memory), -2 (cannot create). */
int open_file(FILE *file, const char *name, FILE **fp, const char **np,
              char **bp, char **nextp, char **endp)
{
  const char *show = name;
  bool own = false;
  if (!file) {
    if (!name) show = "<null>";
    else if (!*name) { file = stdout; show = "<stdout>"; }
    else if (!(file = fopen(name, "w"))) return -2;
    else own = true;
  }
  else if (!name)
    show = (file == stdout) ? "<stdout>" : (file == stderr) ? "<stderr>"
                                                            : "<unknown>";
  if (!file) { *fp = nullptr; *np = "<null>"; return 0; }
  size_t ns = strlen(show) + 1;
  char *buf = static_cast<char*>(tv_malloc(BUF_SIZE + ns));
  if (!buf) { if (own) fclose(file); return -1; }
  memcpy(buf + BUF_SIZE, show, ns);
  *fp = file; *np = buf + BUF_SIZE;
  *bp = *nextp = buf; *endp = buf + BUF_SIZE;
  return 0;
}

/* Close a file: write its buffer (through its writer thread, which ends,
   or after the lines of another file's writer on the same stream), test
   the error flag, flush a standard stream or close any other one; free the
   buffer.  A write error of the writer thread is the close's error number
   unless the close sets its own. */
int close_file(FILE **fp, char **bp, char **nextp, char **endp, ReportWriter **wp,
               ReportWriter *shared)
{
  FILE *f = *fp;
  if (!f) return 0;
  int werr = 0;
  if (*wp) { werr = writer_stop(*wp, bp, nextp, endp); *wp = nullptr; }
  else {
    if (shared) writer_idle(shared);
    if (*nextp > *bp) fwrite(*bp, 1, (size_t)(*nextp - *bp), f);
  }
  int r = ferror(f);
  r |= (f == stdout || f == stderr) ? fflush(f) : fclose(f);
  if (werr) { r |= 1; if (!errno) errno = werr; }
  tv_free(*bp);
  *fp = nullptr; *bp = *nextp = *endp = nullptr;
  return r;
}

/* Size of the line buffer text: header, then the longest possible set. */
size_t line_bytes(const ItemSetReporter *rep)
{
  size_t z = (size_t)rep->capacity + 1, sl = strlen(rep->text.sep);
  size_t per = ((rep->mode & REPORT_WIDE_BUFFER) ? ITEM_TEXT_WIDE : ITEM_TEXT) + sl;
  size_t items = z * per;
  if (rep->text.inames) {                    /* a set holds each item once */
    size_t sum = 0;
    for (int i = 0; i < ib_cnt(rep->base); i++) sum += (size_t)rep->text.inlens[i] + sl;
    items = sum;
  }
  return strlen(rep->text.hdr) + items + 1 + SLACK;
}

/* Copy names (null: all default) into one block of pointers and texts. */
int set_names(ItemSetReporter *rep, const char *const *names)
{
  int n = ib_cnt(rep->base);
  bool ints = (ib_mode(rep->base) & IB_INTNAMES) != 0;
  char dflt[32];
  size_t chars = 0;
  for (int i = 0; i < n; i++) {
    const char *s = names ? names[i] : nullptr;
    if (!s) {
      if (ints) { int v; memcpy(&v, ib_name(rep->base, i), sizeof v);
                  chars += (size_t)int_text(rep, dflt, v) + 1; }
      else chars += strlen(ib_xname(rep->base, i)) + 1;
    }
    else chars += strlen(s) + 1;
  }
  const char **tab = static_cast<const char**>(
    tv_malloc((size_t)n * (sizeof(char*) + 2 * sizeof(int)) + chars + 1 + SLACK));
  if (!tab) return -1;
  int *lens = reinterpret_cast<int*>(tab + n), *places = lens + n;
  memset(places, 0, (size_t)n * sizeof(int));
  char *t = reinterpret_cast<char*>(places + n);
  int longest = 0;
  for (int i = 0; i < n; i++) {
    const char *s = names ? names[i] : nullptr;
    size_t k;
    tab[i] = t;
    if (!s && ints) {
      int v; memcpy(&v, ib_name(rep->base, i), sizeof v);
      k = (size_t)int_text(rep, t, v);
    }
    else {
      if (!s) s = ib_xname(rep->base, i);
      k = strlen(s);
      memcpy(t, s, k);
    }
    t[k] = '\0';
    lens[i] = (int)k;
    if ((int)k > longest) longest = (int)k;
    t += k + 1;
  }
  tv_free(const_cast<char**>(rep->text.inames));
  rep->text.inames = tab;
  rep->text.inlens = lens;
  rep->text.places = places;
  rep->text.pfx = 0;                    /* (the places are not yet known) */
  rep->text.namemax = longest;
  return 0;
}

}  // namespace

/* --- shared with report.cpp --- */

namespace tarvo::report {

void text_init(ReportText *t)
{
  *t = ReportText{};
  t->hdr = ""; t->sep = " "; t->imp = " <- ";
  t->iwfmt = ":%w"; t->info = " (%a)";
  t->imin = 0; t->imax = -1;
}

void text_free(ReportText *t)
{
  tv_free(t->fmts);
  if (!t->lentints) tv_free(t->ints);
  tv_free(const_cast<char**>(t->inames));
  tv_free(t->out);
  tv_free(t->fields);
  tv_free(t->nums);
  t->nums = nullptr;
  tv_free(t->rulecache);
  t->rulecache = nullptr;
  t->fmts = nullptr; t->ints = nullptr; t->inames = nullptr; t->out = nullptr;
  t->fields = nullptr; t->fieldcnt = 0;
}

bool text_plain(const ReportText *t)
{
  return (!strcmp(t->info, " (%a)") || !strcmp(t->info, " (%d)"))
      && !t->hdr[0] && !strcmp(t->sep, " ");
}

int text_layout(ItemSetReporter *rep)
{
  if (rep->text.file && !rep->text.inames && set_names(rep, nullptr) < 0) return -1;
  rep->text.seplen = strlen(rep->text.sep);
  size_t size = line_bytes(rep);
  size_t pos  = ((size_t)rep->capacity + 1) * sizeof(char*);
  int fcnt; size_t fmax;
  ReportField *fields = parse_fields(rep->text.info, &fcnt, &fmax);
  if (fcnt < 0) return -1;
  if (!rep->text.nums && rep->text.file && has_fractions(fields, fcnt)) {
    rep->text.nums = static_cast<ReportNum*>(tv_calloc(NUM_SLOTS, sizeof(ReportNum)));
    if (!rep->text.nums) { tv_free(fields); return -1; }
  }
  /* a rule line's information texts are kept while the format stays; if
     the layout fails, the old format stays, and a table made for the new
     one goes (the old may have letters whose texts must not be kept) */
  bool rules = rep->text.file && rep->target == TARGET_RULES && rule_info_fixed(fields, fcnt);
  bool made = false;
  if (!rules) { tv_free(rep->text.rulecache); rep->text.rulecache = nullptr; }
  else if (!rep->text.rulecache) {
    rep->text.rulecache = static_cast<ReportRuleInfo*>(tv_calloc(RULE_SLOTS, sizeof(ReportRuleInfo)));
    if (!rep->text.rulecache) { tv_free(fields); return -1; }
    made = true;
  }
  else if (rep->text.ruletotal != 0)
    memset(rep->text.rulecache, 0, RULE_SLOTS * sizeof(ReportRuleInfo));
  rep->text.ruletotal = 0;
  char *out = static_cast<char*>(tv_realloc(rep->text.out, pos + size));
  if (!out) {
    if (made) { tv_free(rep->text.rulecache); rep->text.rulecache = nullptr; }
    tv_free(fields);
    return -1;
  }
  tv_free(rep->text.fields);
  rep->text.fields = fields; rep->text.fieldcnt = fcnt; rep->text.infomax = fmax;
  rep->text.numsteps[0] = rep->text.numsteps[1] = 0;
  for (int i = 0, k = 0; i < fcnt && k < 2; i++)
    if (fields[i].step >= STEP_CONF && fields[i].step <= STEP_LIFTP) {
      rep->text.numsteps[k] = fields[i].step;
      rep->text.numprecs[k++] = (signed char)(fields[i].prec < 0 ? 6 : fields[i].prec);
    }
  rep->text.hdrlen = strlen(rep->text.hdr);
  rep->text.implen = strlen(rep->text.imp);
  rep->text.out = out;
  rep->text.pos = reinterpret_cast<char**>(out);
  rep->text.outsize = size;
  char *text = out + pos;
  size_t h = strlen(rep->text.hdr);
  memcpy(text, rep->text.hdr, h + 1);
  rep->text.pos[0] = text + h;
  rep->text.pfx = 0;
  return 0;
}

void write_set(ItemSetReporter *rep)
{
  Out o = out_of(rep);
  int c = rep->cnt;
  put_line(rep, o);
  auto letter = [&](char l) {
    return set_letter(rep, l, c, rep->supps[c], rep->wgts[c], rep->eval); };
  if (rep->text.fields && room(o, rep->text.infomax + 1 + SLACK)) {
    char *w = put_fields(rep, o.next, letter);
    *w++ = '\n';
    o.next = w;
  }
  else {
    format(rep, o, rep->text.info, letter);
    putch(o, '\n');
  }
  if (rep->text.tidfile) write_tids(rep);
}

void fast_report(ItemSetReporter *rep, int p)
{
  int c = rep->cnt, s = rep->supps[c];
  char info[NUM_TEXT] = " (";
  size_t n = 2 + (size_t)int_text(rep, info + 2, s);
  info[n++] = ')'; info[n++] = '\n';
  if (!(rep->mode & REPORT_NO_EXPAND)) { fast_enum(rep, p, s, info, n); return; }
  rep->supps[c + p] = s;
  rep->wgts [c + p] = rep->wgts[c];
  for (int i = p; --i >= 0; )           /* oldest extension first */
    rep->items[rep->cnt++] = rep->pex_stack[i];
  if (rep->cnt >= rep->zmin) {
    count_sets(rep, rep->cnt, s, 1);
    Out o = out_of(rep);
    put_line(rep, o);
    put(o, info, n);
  }
  rep->cnt = c;
  lower_prefix(rep);
}

/* The value of a number step of a rule line. */
inline double step_value(unsigned step, double conf, double lift)
{
  switch (step) {
    case STEP_CONF:  return conf;
    case STEP_CONFP: return 100.0 * conf;
    case STEP_LIFT:  return lift;
    default:         return 100.0 * lift;
  }
}

/* Header, head, implication sign and body of the rule of the current set
   (c items, in the line buffer) whose head has place j >= 0, at w with
   room for the whole line: the body is the line buffer without the head's
   text (with the separator before it, or after it for the first item).
   Returns the new end. */
inline char* rule_items(const ReportText &t, char *w, int head, int j, int c)
{
  char *const *pos = t.pos;
  w = copy(w, t.hdr, t.hdrlen);
  w = copy_short(w, t.inames[head], (size_t)t.inlens[head]);
  w = copy(w, t.imp, t.implen);
  if (j > 0) {
    w = copy_items(w, pos[0], (size_t)(pos[j] - pos[0]));
    if (j + 1 < c) w = copy_items(w, pos[j + 1], (size_t)(pos[c] - pos[j + 1]));
  }
  else if (c > 1)
    w = copy_items(w, pos[1] + t.seplen, (size_t)(pos[c] - pos[1]) - t.seplen);
  return w;
}

/* The information of the rule of the current set at w (room for it and
   SLACK bytes more) and its newline, written by the steps the layout chose
   for its fields, the confidence and the lift (computed only when needed)
   from the number cache nums if not null; returns the new end. */
inline char* rule_steps(ItemSetReporter *rep, ReportNum *nums, char *w, int body, int hsupp,
                        double N)
{
  const ReportText &t = rep->text;
  int c = rep->cnt, supp = rep->supps[c];
  auto conf = [&] { return (body > 0) ? (double)supp / body : 0.0; };
  auto lift = [&] { return (body > 0 && hsupp > 0)
                           ? (double)supp * N / ((double)body * hsupp) : 0.0; };
  /* the key of a rule's numbers: its supports (the head's for lifts) */
  uint64_t key = (uint64_t)(uint32_t)supp << 32 | (uint32_t)body;
  auto extra = [&](unsigned step) { return step >= STEP_LIFT ? (uint32_t)hsupp : 0u; };
  for (const ReportField *f = t.fields, *fe = f + t.fieldcnt; f < fe; f++) {
    switch (f->step) {
      case STEP_TEXT: w = copy_short(w, f->text, (size_t)f->len); break;
      case STEP_SUPP: w += int_field(rep, supp, w); break;
      case STEP_LETTER:
        w += value_text(rep, *f, rule_letter(rep, f->letter, c, supp, body, hsupp, rep->eval), w);
        break;
      default: {
        int prec = f->prec < 0 ? 6 : f->prec;
        auto x = [&] { return step_value(f->step, conf(), lift()); };
        if (!nums) w += num_text(w, prec, x());
        else w += keyed_num(nums, w, prec, key, extra(f->step),
                            (unsigned)f->step << 8 | (unsigned)prec, x);
      }
    }
  }
  *w++ = '\n';
  return w;
}

/* The line of a rule whose information comes from the rule cache (or is
   written and kept there); room for the whole line. */
inline void cached_rule(ItemSetReporter *rep, Out o, int head, int j, int body, int hsupp,
                        double N)
{
  ReportText &t = rep->text;
  int c = rep->cnt, supp = rep->supps[c];
  if (N != t.ruletotal) {               /* (the lifts' texts depend on it) */
    if (t.ruletotal != 0) memset(t.rulecache, 0, RULE_SLOTS * sizeof(ReportRuleInfo));
    t.ruletotal = N;
  }
  uint64_t key = (uint64_t)(uint32_t)supp << 32 | (uint32_t)body;
  ReportRuleInfo *s = rule_slot(t.rulecache, key, (uint32_t)hsupp);
  __builtin_prefetch(s);                /* fetched while the items are copied */
  char *w = rule_items(t, o.next, head, j, c);
  if (s->key == key && s->head == (uint32_t)hsupp && s->len) {
    memcpy(w, s->text, RULE_TEXT);
    o.next = w + s->len;
    return;
  }
  char *e = rule_steps(rep, nullptr, w, body, hsupp, N);
  size_t n = (size_t)(e - w);
  if (n <= (size_t)RULE_TEXT) {
    s->key = key; s->head = (uint32_t)hsupp; s->len = (unsigned char)n;
    memcpy(s->text, w, n);
  }
  o.next = e;
}

/* The line of a rule checked piece by piece: without parsed fields, for a
   head outside the current set, or a line longer than the buffer. */
[[gnu::noinline]] void put_rule(ItemSetReporter *rep, Out o, int head, int body, int hsupp)
{
  put_str(o, rep->text.hdr);
  put_name(rep, o, head);
  put_str(o, rep->text.imp);
  bool first = true;
  for (int i = 0; i < rep->cnt; i++) {
    if (rep->items[i] == head) continue;
    if (!first) put(o, rep->text.sep, rep->text.seplen);
    first = false;
    put_name(rep, o, rep->items[i]);
  }
  int c = rep->cnt, supp = rep->supps[c];
  format(rep, o, rep->text.info, [&](char l) {
    return rule_letter(rep, l, c, supp, body, hsupp, rep->eval); });
  putch(o, '\n');
}

/* header, head, implication sign, the body (current set without the head) */
void write_rule(ItemSetReporter *rep, int head, int body, int hsupp)
{
  Out o = out_of(rep);
  const ReportText &t = rep->text;
  int c = rep->cnt;
  size_t most = t.hdrlen + t.implen + (size_t)c * ((size_t)t.namemax + t.seplen)
              + t.infomax + 1 + SLACK;
  if (t.pfx < c) extend_line(rep);      /* (done for the set's first rule) */
  int j = t.places[head];               /* the head's place in the set */
  if (j >= c || rep->items[j] != head || !t.fields || !room(o, most)) {
    put_rule(rep, o, head, body, hsupp);
    return;
  }
  /* the whole line unchecked */
  double N = total_of(rep);
  if (t.rulecache) { cached_rule(rep, o, head, j, body, hsupp, N); return; }
  if (t.nums && N != t.numtotal) {      /* (the lifts' texts depend on it; */
    if (t.numtotal != 0)                /* a new table holds none) */
      memset(t.nums, 0, NUM_SLOTS * sizeof(ReportNum));
    rep->text.numtotal = N;
  }
  /* the cache slots of the first two numbers are fetched while the items
     are copied */
  if (t.nums) {
    int supp = rep->supps[c];
    uint64_t key = (uint64_t)(uint32_t)supp << 32 | (uint32_t)body;
    for (int k = 0; k < 2 && t.numsteps[k]; k++) {
      unsigned step = t.numsteps[k];
      __builtin_prefetch(num_slot(t.nums, key, step >= STEP_LIFT ? (uint32_t)hsupp : 0u,
                                  step << 8 | (unsigned)t.numprecs[k]));
    }
  }
  o.next = rule_steps(rep, t.nums, rule_items(t, o.next, head, j, c), body, hsupp, N);
}

void write_iset(ItemSetReporter *rep, const int *items, int n,
                const double *iwgts, int supp, double wgt, double eval)
{
  Out o = out_of(rep);
  put_str(o, rep->text.hdr);
  for (int i = 0; i < n; i++) {
    if (i > 0) put_str(o, rep->text.sep);
    put_name(rep, o, items[i]);
    if (iwgts) isr_wgtout(rep, supp, iwgts[i]);
  }
  format(rep, o, rep->text.info, [&](char l) {
    return set_letter(rep, l, n, supp, wgt, eval); });
  putch(o, '\n');
}

void write_arule(ItemSetReporter *rep, const int *items, int n, int supp,
                 int body, int head, double eval)
{
  Out o = out_of(rep);
  put_str(o, rep->text.hdr);
  put_name(rep, o, items[0]);
  put_str(o, rep->text.imp);
  put_items(rep, o, items + 1, n - 1);
  format(rep, o, rep->text.info, [&](char l) {
    return rule_letter(rep, l, n, supp, body, head, eval); });
  putch(o, '\n');
}

void write_sxrule(ItemSetReporter *rep, const int *items, int n, int item,
                  int supp, int body, int head, double eval)
{
  Out o = out_of(rep);
  put_str(o, rep->text.hdr);
  put_items(rep, o, items ? items : rep->items, n);
  put_str(o, rep->text.imp);
  put_name(rep, o, item);
  format(rep, o, rep->text.info, [&](char l) {
    return rule_letter(rep, l, n + 1, supp, body, head, eval); });
  putch(o, '\n');
}

void write_extrule(ItemSetReporter *rep, const int *items, int n, int a,
                   int b, int supp, int body, int suppa, int suppb,
                   int heada, int headb)
{
  Out o = out_of(rep);
  put_str(o, rep->text.hdr);
  put_items(rep, o, items ? items : rep->items, n);
  put_str(o, rep->text.imp);
  put_name(rep, o, a);
  put_str(o, rep->text.sep);
  put_name(rep, o, b);
  format(rep, o, rep->text.info, [&](char l) {
    return xrule_letter(rep, l, n + 2, supp, body, suppa, suppb, heada, headb); });
  putch(o, '\n');
}

}  // namespace tarvo::report

/* --- files --- */

int isr_open(ItemSetReporter *rep, FILE *file, const char *name)
{
  isr_close(rep);
  rep->text.nowriter = 0;
  int r = open_file(file, name, &rep->text.file, &rep->text.name, &rep->text.buf,
                    &rep->text.next, &rep->text.end);
  if (r == 0 && rep->text.out && text_layout(rep) < 0) r = -1;
  update_mode(rep);
  return r;
}

int isr_close(ItemSetReporter *rep)
{
  ReportText &t = rep->text;
  if (t.prod) {                         /* a place on a shared file: the */
    writer_leave(t.writer, t.prod - 1, &t.buf, &t.next, &t.end);   /* last lines */
    t.writer = nullptr; t.prod = 0;
    t.file = nullptr; t.name = nullptr;
    update_mode(rep);
    return 0;                           /* (errors go to the file's owner) */
  }
  int r = close_file(&rep->text.file, &rep->text.buf, &rep->text.next, &rep->text.end,
                     &rep->text.writer, nullptr);
  rep->text.name = nullptr;
  update_mode(rep);
  return r;
}

int isr_tidopen(ItemSetReporter *rep, FILE *file, const char *name)
{
  isr_tidclose(rep);
  int r = open_file(file, name, &rep->text.tidfile, &rep->text.tidname, &rep->text.tidbuf,
                    &rep->text.tidnxt, &rep->text.tidend);
  update_mode(rep);
  return r;
}

int isr_tidclose(ItemSetReporter *rep)
{
  ReportWriter *none = nullptr;
  int r = close_file(&rep->text.tidfile, &rep->text.tidbuf, &rep->text.tidnxt, &rep->text.tidend,
                     &none, rep->text.tidfile == rep->text.file ? rep->text.writer : nullptr);
  rep->text.tidname = nullptr;
  update_mode(rep);
  return r;
}

void isr_tidcfg(ItemSetReporter *rep, int tracnt, int miss)
{ rep->text.tracnt = tracnt; rep->text.miss = miss; }

/* --- formats and names --- */

int isr_setfmtx(ItemSetReporter *rep, int scan, const char *hdr,
                const char *sep, const char *imp, const char *info,
                const char *iwfmt)
{
  (void)scan;
  const char *src[5] = { hdr, sep, imp, info, iwfmt };
  size_t len[5], total = 0;
  for (int i = 0; i < 5; i++) {
    if (!src[i]) src[i] = "";
    total += len[i] = strlen(src[i]) + 1;
  }
  char *blk = static_cast<char*>(tv_malloc(total));
  if (!blk) return -1;
  const char *dst[5];
  char *t = blk;
  for (int i = 0; i < 5; i++) { memcpy(t, src[i], len[i]); dst[i] = t; t += len[i]; }
  char *old = rep->text.fmts;
  const char *keep[5] = { rep->text.hdr, rep->text.sep, rep->text.imp, rep->text.info, rep->text.iwfmt };
  rep->text.fmts = blk;
  rep->text.hdr = dst[0]; rep->text.sep = dst[1]; rep->text.imp = dst[2];
  rep->text.info = dst[3]; rep->text.iwfmt = dst[4];
  if (rep->text.out && text_layout(rep) < 0) {   /* keep the old formats */
    rep->text.fmts = old;
    rep->text.hdr = keep[0]; rep->text.sep = keep[1]; rep->text.imp = keep[2];
    rep->text.info = keep[3]; rep->text.iwfmt = keep[4];
    tv_free(blk);
    return -1;
  }
  tv_free(old);
  if (!rep->text.out) {                 /* parsed again by the layout */
    tv_free(rep->text.fields);
    rep->text.fields = nullptr; rep->text.fieldcnt = 0;
  }
  update_mode(rep);
  return 0;
}

int isr_setnames(ItemSetReporter *rep, const char *const *names)
{
  if (set_names(rep, names) < 0) return -1;
  return (rep->text.out && text_layout(rep) < 0) ? -1 : 0;
}

/* --- values --- */

int isr_intout(ItemSetReporter *rep, long long num)
{
  char t[NUM_TEXT];
  int n = int_text(rep, t, num);
  put(out_of(rep), t, (size_t)n);
  return n;
}

int isr_numout(ItemSetReporter *rep, int prec, double num)
{
  char t[NUM_TEXT];
  int n = num_text(t, prec, num);
  put(out_of(rep), t, (size_t)n);
  return n;
}

int isr_wgtout(ItemSetReporter *rep, int supp, double wgt)
{
  return format(rep, out_of(rep), rep->text.iwfmt, [&](char l) {
    switch (l) {
      case 'w': case 'g': return dval(wgt);
      case 'm':           return dval(supp ? wgt / supp : 0.0);
      default:            return NOVAL;
    } });
}

int isr_sinfo(ItemSetReporter *rep, int supp, double wgt, double eval)
{
  int n = rep->cnt;
  return format(rep, out_of(rep), rep->text.info, [&](char l) {
    return set_letter(rep, l, n, supp, wgt, eval); });
}

int isr_rinfo(ItemSetReporter *rep, int supp, int body, int head,
              double eval)
{
  int n = rep->cnt;
  return format(rep, out_of(rep), rep->text.info, [&](char l) {
    return rule_letter(rep, l, n, supp, body, head, eval); });
}

int isr_xinfo(ItemSetReporter *rep, int supp, int body, int suppa,
              int suppb, int heada, int headb)
{
  int n = rep->cnt;
  return format(rep, out_of(rep), rep->text.info, [&](char l) {
    return xrule_letter(rep, l, n, supp, body, suppa, suppb, heada, headb); });
}

/* --- preformatted integers --- */

int isr_prefmt(ItemSetReporter *rep, int min, int max)
{
  if (!rep->text.lentints) tv_free(rep->text.ints);
  rep->text.ints = nullptr; rep->text.lentints = 0;
  rep->text.imin = 0; rep->text.imax = -1;
  if (max < 0) return 0;
  if (min < 0) min = 0;
  if (min > max) return 0;
  /* at most 2^20 texts (about 11 MB): with large weights the supports run
     into the billions, and numbers beyond the table are formatted anyway */
  if ((long long)max - min >= (1 << 20)) max = min + (1 << 20) - 1;
  size_t n = (size_t)max - (size_t)min + 1, chars = 0;
  for (long long v = 1, d = 1; v <= max; v *= 10, d++) {
    long long lo = (v > min) ? v : min, hi = v * 10 - 1;
    if (hi > max) hi = max;
    if (lo <= hi) chars += (size_t)(hi - lo + 1) * (size_t)d;
  }
  if (min == 0) chars += 1;             /* the text "0" */
  int *ints = static_cast<int*>(tv_malloc((n + 1) * sizeof(int) + chars));
  if (!ints) return -1;
  char *text = reinterpret_cast<char*>(ints + n + 1);
  int off = 0;
  for (size_t i = 0; i < n; i++) {
    ints[i] = off;
    char dig[12]; int k = 0;
    for (unsigned v = (unsigned)min + (unsigned)i; ; v /= 10) {
      dig[k++] = (char)('0' + v % 10);
      if (v < 10) break;
    }
    while (k > 0) text[off++] = dig[--k];
  }
  ints[n] = off;
  rep->text.ints = ints;
  rep->text.imin = min; rep->text.imax = max;
  return 0;
}

/* --- a file shared with the workers of a parallel run --- */

namespace tarvo::report {

bool share_able(const ItemSetReporter *rep)
{
  if (!has_file(rep) || has_tidfile(rep) || rep->text.prod) return false;
  if (rep->set_callback || rep->block_callback || rep->psp || rep->journal
  ||  rep->target == TARGET_RULES) return false;
  ISR_EVALFN *e = rep->eval_callback;   /* those that read only the reporter */
  return !e || e == isr_logrto || e == isr_lrsize || e == isr_sizewgt
            || e == isr_wgtsize || e == isr_wgtsupp;
}

int share_begin(ItemSetReporter *rep, int n)
{
  ReportText &t = rep->text;
  if (t.nowriter || !t.file) return -1;
  ReportWriter *w = writer_share(t.writer, t.file, n, &t.buf, &t.next, &t.end);
  if (!w) return -1;
  t.writer = w;
  return writer_shared(w) ? 0 : -1;
}

bool share_on(const ItemSetReporter *rep) { return writer_shared(rep->text.writer); }

int share_attach(ItemSetReporter *wrep, const ItemSetReporter *rep)
{
  const ReportText &s = rep->text;
  ReportText &t = wrep->text;
  if (rep->border) {                    /* the limits that act per set */
    int *b = static_cast<int*>(tv_malloc((size_t)rep->bdrsize * sizeof(int)));
    if (!b) return -1;
    memcpy(b, rep->border, (size_t)rep->bdrsize * sizeof(int));
    tv_free(wrep->border);
    wrep->border = b; wrep->bdrcnt = rep->bdrcnt; wrep->bdrsize = rep->bdrsize;
  }
  wrep->eval_callback = rep->eval_callback; wrep->evaldat = rep->evaldat;
  wrep->evaldir = rep->evaldir; wrep->evalthh = rep->evalthh;
  wrep->wgts[0] = rep->wgts[0];
  if (isr_setfmtx(wrep, 0, s.hdr, s.sep, s.imp, s.info, s.iwfmt) < 0) return -1;
  if (s.inames && set_names(wrep, s.inames) < 0) return -1;
  if (s.ints) {                         /* read-only: lent, not copied */
    if (!t.lentints) tv_free(t.ints);
    t.ints = s.ints; t.imin = s.imin; t.imax = s.imax; t.lentints = 1;
  }
  int k = writer_join(s.writer, &t.buf, &t.next, &t.end);
  if (k < 0) return -1;
  t.file = s.file; t.name = s.name;
  t.writer = s.writer; t.prod = k + 1;
  int r = text_layout(wrep);
  update_mode(wrep);
  return r;
}

void share_end(ItemSetReporter *rep)
{ if (rep->text.writer) writer_unshare(rep->text.writer); }

}  // namespace tarvo::report

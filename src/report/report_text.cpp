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
   whenever it is full and when the file is closed.  Write errors stay in
   the stream's error flag until the close operations report them. */
#include "report/report.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "report/report_int.h"
#include "util/alloc.h"
#include "util/sigint.h"

using namespace tarvo::report;

namespace {

constexpr size_t BUF_SIZE  = 65536;     /* bytes of a file buffer */
constexpr size_t ITEM_TEXT = 32;        /* line buffer bytes per item */
constexpr size_t ITEM_TEXT_WIDE = 256;  /* ... with REPORT_WIDE_BUFFER, */
                                        /* both only without item names */
constexpr int    MAX_PREC  = 32;        /* largest precision of a format */
constexpr int    OWN_PREC  = 11;        /* own digits up to this precision */
constexpr int    NUM_TEXT  = 64;        /* enough for any number text */

/* powers of ten 10^-2 .. 10^33 (exact up to 10^27 in long double) */
constexpr int POW_MIN = -2, POW_MAX = 33;
constexpr long double POWS[POW_MAX - POW_MIN + 1] = {
  1e-2L, 1e-1L, 1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
  1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L,
  1e30L, 1e31L, 1e32L, 1e33L };
inline long double pow10l_(int k) { return POWS[k - POW_MIN]; }

/* --- buffered writing --- */

/* One file with its buffer, as the reporter holds it. */
struct Out {
  FILE *file; char *buf; char *&next; char *end;
};
inline Out out_of(ItemSetReporter *rep)
{ return { rep->text.file, rep->text.buf, rep->text.next, rep->text.end }; }
inline Out tid_of(ItemSetReporter *rep)
{ return { rep->text.tidfile, rep->text.tidbuf, rep->text.tidnxt, rep->text.tidend }; }

void drain(Out o)
{
  if (o.next > o.buf) fwrite(o.buf, 1, (size_t)(o.next - o.buf), o.file);
  o.next = o.buf;
}

inline void put(Out o, const char *s, size_t n)
{
  if ((size_t)(o.end - o.next) < n) {
    drain(o);
    if (n > (size_t)(o.end - o.buf)) { fwrite(s, 1, n, o.file); return; }
  }
  memcpy(o.next, s, n);
  o.next += n;
}

inline void putch(Out o, char c)
{
  if (o.next >= o.end) drain(o);
  *o.next++ = c;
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
  char dig[24]; int k = 0;
  unsigned long long u = (v < 0) ? 0ull - (unsigned long long)v
                                 : (unsigned long long)v;
  do { dig[k++] = (char)('0' + u % 10); u /= 10; } while (u);
  int n = 0;
  if (v < 0) dst[n++] = '-';
  while (k > 0) dst[n++] = dig[--k];
  return n;
}

/* Strip trailing zeros from the digits d[from .. to) and return the new end. */
inline int strip(const char *d, int from, int to)
{
  while (to > from && d[to - 1] == '0') to--;
  return to;
}

/* The p significant digits of x > 0 (normal, finite) and its decimal
   exponent after rounding, by scaling with a power of ten in long double:
   1, or 0 when the scale is out of the table's range or the value lies so
   close to a rounding tie that only exact arithmetic can decide. */
int digits(double x, int p, char *d, int *exp)
{
  int e = (int)floor(log10(x));
  for (int tries = 0; tries < 3; tries++) {
    int k = p - 1 - e;                  /* scaled = x * 10^k */
    long double v;
    if      (k >= 0  && k <= POW_MAX)  v = (long double)x * pow10l_(k);
    else if (k < 0   && -k <= POW_MAX) v = (long double)x / pow10l_(-k);
    else return 0;
    long double f = v - floorl(v);
    if (fabsl(f - 0.5L) < 1e-6L) return 0;
    unsigned long long n = (unsigned long long)nearbyintl(v);
    unsigned long long lo = (unsigned long long)pow10l_(p - 1);
    if (n >= lo * 10) { e++; continue; }
    if (n < lo)       { e--; continue; }
    for (int i = p; --i >= 0; n /= 10) d[i] = (char)('0' + n % 10);
    *exp = e;
    return 1;
  }
  return 0;
}

/* Text of a number in the style of printf's "%.*g"; returns its length. */
int num_text(char *dst, int prec, double x)
{
  if (isnan(x)) { memcpy(dst, "nan", 3); return 3; }
  int n = 0;
  if (x < 0) { dst[n++] = '-'; x = -x; }
  if (x > DBL_MAX) { memcpy(dst + n, "inf", 3); return n + 3; }
  if (x < DBL_MIN) { dst[n++] = '0'; return n; }
  if (prec > MAX_PREC) prec = MAX_PREC;
  int p = (prec < 1) ? 1 : prec;
  char d[OWN_PREC + 1]; int e;
  if (p > OWN_PREC || !digits(x, p, d, &e))
    return n + snprintf(dst + n, NUM_TEXT - (size_t)n, "%.*g", p, x);
  if (e < -4 || e >= p) {               /* exponential style */
    dst[n++] = d[0];
    int end = strip(d, 1, p);
    if (end > 1) { dst[n++] = '.'; memcpy(dst + n, d + 1, (size_t)(end - 1)); n += end - 1; }
    dst[n++] = 'e';
    dst[n++] = (e < 0) ? '-' : '+';
    int a = (e < 0) ? -e : e;
    if (a >= 100) dst[n++] = (char)('0' + a / 100);
    dst[n++] = (char)('0' + a / 10 % 10);
    dst[n++] = (char)('0' + a % 10);
  }
  else if (e >= 0) {                    /* integer part, then the fraction */
    memcpy(dst + n, d, (size_t)e + 1); n += e + 1;
    int end = strip(d, e + 1, p);
    if (end > e + 1) {
      dst[n++] = '.';
      memcpy(dst + n, d + e + 1, (size_t)(end - e - 1)); n += end - e - 1;
    }
  }
  else {                                /* 0.000ddd */
    dst[n++] = '0'; dst[n++] = '.';
    for (int i = -1; i > e; i--) dst[n++] = '0';
    int end = strip(d, 0, p);
    memcpy(dst + n, d, (size_t)end); n += end;
  }
  return n;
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

/* Write a format: text is copied, "%" with up to two digits of precision
   and a letter is replaced by the letter's value (an unknown letter writes
   the whole field unchanged), "%%" writes "%".  Returns the characters. */
template <class Letter>
int format(ItemSetReporter *rep, Out o, const char *fmt, Letter letter)
{
  int total = 0;
  char t[NUM_TEXT];
  for (const char *s = fmt; *s; ) {
    if (*s != '%') {
      const char *e = strchr(s, '%');
      size_t n = e ? (size_t)(e - s) : strlen(s);
      put(o, s, n); total += (int)n; s += n;
      continue;
    }
    const char *field = s++;
    int prec = -1;
    if (*s >= '0' && *s <= '9') {
      prec = *s++ - '0';
      if (*s >= '0' && *s <= '9') prec = prec * 10 + (*s++ - '0');
      if (prec > MAX_PREC) prec = MAX_PREC;
    }
    if (!*s) { put(o, field, (size_t)(s - field)); total += (int)(s - field); break; }
    char c = *s++;
    if (c == '%') { putch(o, '%'); total++; continue; }
    Value v = letter(c);
    int n;
    if (v.kind == Value::INT) n = int_text(rep, t, v.i);
    else if (v.kind == Value::NUM) n = num_text(t, prec < 0 ? 6 : prec, v.d);
    else { n = (int)(s - field); put(o, field, (size_t)n); total += n; continue; }
    put(o, t, (size_t)n); total += n;
  }
  return total;
}

/* the total transaction weight as a divisor (1 if not positive) */
inline double total_of(const ItemSetReporter *rep)
{ return (rep->supps[0] > 0) ? rep->supps[0] : 1.0; }

/* Letters of an item set of n items. */
Value set_letter(const ItemSetReporter *rep, char c, int n, int supp,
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
Value rule_letter(const ItemSetReporter *rep, char c, int n, int supp,
                  int body, int head, double eval)
{
  double N = total_of(rep), s = supp, b = body, h = head;
  double conf = (body > 0) ? s / b : 0.0;
  double lift = (body > 0 && head > 0) ? s * N / (b * h) : 0.0;
  switch (c) {
    case 'a': return ival(supp);
    case 'b': return ival(body);
    case 'h': return ival(head);
    case 'Q': return ival((long long)N);
    case 'i': return ival(n);
    case 's': return dval(s / N);   case 'S': return dval(100.0 * s / N);
    case 'x': return dval(b / N);   case 'X': return dval(100.0 * b / N);
    case 'y': return dval(h / N);   case 'Y': return dval(100.0 * h / N);
    case 'c': return dval(conf);    case 'C': return dval(100.0 * conf);
    case 'l': return dval(lift);    case 'L': return dval(100.0 * lift);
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

/* Bring the line buffer up to the current set and write it (header and
   item texts) to the file buffer. */
void put_line(ItemSetReporter *rep, Out o)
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
  }
  rep->text.pfx = rep->cnt;
  char *b = line_start(rep);
  put(o, b, (size_t)(pos[rep->cnt] - b));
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

/* Close a file: write its buffer, test the error flag, flush a standard
   stream or close any other one; free the buffer. */
int close_file(FILE **fp, char **bp, char **nextp, char **endp)
{
  FILE *f = *fp;
  if (!f) return 0;
  if (*nextp > *bp) fwrite(*bp, 1, (size_t)(*nextp - *bp), f);
  int r = ferror(f);
  r |= (f == stdout || f == stderr) ? fflush(f) : fclose(f);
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
  return strlen(rep->text.hdr) + items + 1;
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
    tv_malloc((size_t)n * (sizeof(char*) + sizeof(int)) + chars + 1));
  if (!tab) return -1;
  int *lens = reinterpret_cast<int*>(tab + n);
  char *t = reinterpret_cast<char*>(lens + n);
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
    t += k + 1;
  }
  tv_free(const_cast<char**>(rep->text.inames));
  rep->text.inames = tab;
  rep->text.inlens = lens;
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
  tv_free(t->ints);
  tv_free(const_cast<char**>(t->inames));
  tv_free(t->out);
  t->fmts = nullptr; t->ints = nullptr; t->inames = nullptr; t->out = nullptr;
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
  char *out = static_cast<char*>(tv_realloc(rep->text.out, pos + size));
  if (!out) return -1;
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
  format(rep, o, rep->text.info, [&](char l) {
    return set_letter(rep, l, c, rep->supps[c], rep->wgts[c], rep->eval); });
  putch(o, '\n');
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

/* header, head, implication sign, the body (current set without the head) */
void write_rule(ItemSetReporter *rep, int head, int body, int hsupp)
{
  Out o = out_of(rep);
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
  int c = rep->cnt;
  format(rep, o, rep->text.info, [&](char l) {
    return rule_letter(rep, l, c, rep->supps[c], body, hsupp, rep->eval); });
  putch(o, '\n');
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
  int r = open_file(file, name, &rep->text.file, &rep->text.name, &rep->text.buf,
                    &rep->text.next, &rep->text.end);
  if (r == 0 && rep->text.out && text_layout(rep) < 0) r = -1;
  update_mode(rep);
  return r;
}

int isr_close(ItemSetReporter *rep)
{
  int r = close_file(&rep->text.file, &rep->text.buf, &rep->text.next, &rep->text.end);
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
  int r = close_file(&rep->text.tidfile, &rep->text.tidbuf, &rep->text.tidnxt, &rep->text.tidend);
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
  tv_free(rep->text.ints);
  rep->text.ints = nullptr;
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

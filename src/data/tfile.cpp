/* tfile.cpp: the reader of transaction files (one pass over the bytes). */
#include "data/tfile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "data/inflate.h"
#include "util/alloc.h"

struct TaFile {
  int    cnt;                   /* number of transactions */
  int    weighted;              /* whether the file had a weight column */
  int    first;                 /* value of the first name */
  int    names;                 /* number of distinct names */
  int   *items;                 /* the items of all transactions */
  size_t *offs;                 /* transaction t: items[offs[t] .. offs[t+1]) */
  int   *wgts;                  /* the transaction weights */
  char  *text;                  /* the names' bytes, one after the other */
  size_t *noffs;                /* name k: text[noffs[k] .. noffs[k+1]) */
};

namespace {

/* grows a tv_malloc'ed array so that it holds at least need elements */
template <class T>
bool reserve(T **a, size_t *cap, size_t need)
{
  if (need <= *cap) return true;
  size_t c = *cap ? *cap : 64;
  while (c < need) c *= 2;
  T *p = (T *)tv_realloc(*a, c * sizeof(T));
  if (!p) return false;
  *a = p; *cap = c;
  return true;
}

uint64_t hash(const unsigned char *p, size_t n)
{
  uint64_t h = 1469598103934665603ull;   /* FNV-1a */
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

/* the class of a byte within a line: 1 blank, 2 comma, 0 part of a token */
constexpr struct Classes {
  unsigned char c[256] = {};
  constexpr Classes() {
    c[(unsigned char)' '] = c[(unsigned char)'\t'] = c[(unsigned char)'\r'] = 1;
    c[0x0b] = c[(unsigned char)'\f'] = 1;
    c[(unsigned char)','] = 2;
  }
} CLASS;


struct Parser {
  const unsigned char *s;
  size_t n;
  int wgtcol;
  TfError *err;
  TaFile *f;
  size_t icap = 0, ocap = 0, wcap = 0, tcap = 0, ncap = 0;
  unsigned char *marks = nullptr;        /* per item: 1 for a name */
  size_t mcap = 0;
  int *table = nullptr;                  /* hash table of name indices + 1 */
  size_t tsize = 0;
  size_t len = 0;                        /* items in the arena */
  long long maxint = -1;
  long long total = 0;
  long line = 0;

  int fail(int code, const char *fmt, const char *a = nullptr, size_t alen = 0) {
    err->code = code;
    err->line = code == TF_EFORMAT ? line : 0;
    if (code == TF_EFORMAT) {
      int k = std::snprintf(err->msg, sizeof err->msg, "line %ld: ", line);
      if (a) {                           /* fmt holds one %.*s */
        if (alen > 100) alen = 100;
        std::snprintf(err->msg + k, sizeof err->msg - k, fmt, (int)alen, a);
      }
      else std::snprintf(err->msg + k, sizeof err->msg - k, "%s", fmt);
    }
    else std::snprintf(err->msg, sizeof err->msg, "%s", fmt);
    return code;
  }
  int nomem() { return fail(TF_ENOMEM, "out of memory"); }

  /* the index of the name [p, p + m), added if new; -1 without memory */
  long name(const unsigned char *p, size_t m) {
    if (2 * ((size_t)f->names + 1) > tsize) {   /* keep the table half empty */
      size_t ns = tsize ? 2 * tsize : 1024;
      int *t = (int *)tv_calloc(ns, sizeof(int));
      if (!t) return -1;
      for (size_t i = 0; i < tsize; i++)
        if (table[i]) {
          size_t k = table[i] - 1;
          size_t h = hash((unsigned char *)f->text + f->noffs[k], f->noffs[k + 1] - f->noffs[k]) & (ns - 1);
          while (t[h]) h = (h + 1) & (ns - 1);
          t[h] = table[i];
        }
      tv_free(table);
      table = t; tsize = ns;
    }
    size_t h = hash(p, m) & (tsize - 1);
    for (; table[h]; h = (h + 1) & (tsize - 1)) {
      size_t k = table[h] - 1, a = f->noffs[k], b = f->noffs[k + 1];
      if (b - a == m && std::memcmp(f->text + a, p, m) == 0) return (long)k;
    }
    size_t k = (size_t)f->names, at = k ? f->noffs[k] : 0;
    if (!reserve(&f->noffs, &ncap, k + 2) || !reserve(&f->text, &tcap, at + m + 1)) return -1;
    if (k == 0) f->noffs[0] = 0;
    std::memcpy(f->text + at, p, m);
    f->noffs[k + 1] = at + m;
    f->names++;
    table[h] = (int)k + 1;
    return (long)k;
  }

  /* the value of a decimal int token, or LLONG_MIN for a name */
  static long long decimal(const unsigned char *p, size_t m) {
    size_t k = 0;
    bool neg = p[0] == '-';
    if (neg) k++;
    if (k == m || m - k > 10) return LLONG_MIN;
    long long v = 0;
    for (; k < m; k++) {
      unsigned d = p[k] - '0';
      if (d > 9) return LLONG_MIN;
      v = 10 * v + d;
    }
    if (neg) v = -v;
    return (v < INT_MIN + 1LL || v > INT_MAX) ? LLONG_MIN : v;
  }

  /* a token [p, p + m); the arrays hold room for it (parse_line) */
  int token(const unsigned char *p, size_t m) {
    long long v = decimal(p, m);
    if (v != LLONG_MIN) { f->items[len] = (int)v; marks[len++] = 0; return 0; }
    if (std::memchr(p, 0, m)) return fail(TF_EFORMAT, "NUL byte in an item name");
    if (f->names == INT_MAX) return fail(TF_EFORMAT, "too many distinct item names");
    long k = name(p, m);
    if (k < 0) return nomem();
    f->items[len] = (int)k; marks[len++] = 1;
    return 0;
  }

  int parse_line(const unsigned char *p, const unsigned char *end) {
    size_t start = len;
    /* room for every token the line can hold (one per two bytes) */
    size_t most = len + (size_t)(end - p) / 2 + 1;
    if (!reserve(&f->items, &icap, most) || !reserve(&marks, &mcap, most)) return nomem();
    bool after_comma = true, comma = false;
    while (p < end) {
      unsigned cls = CLASS.c[*p];
      if (cls == 1) { p++; continue; }
      if (cls == 2) {
        if (after_comma) return fail(TF_EFORMAT, "empty item");
        after_comma = comma = true;
        p++;
        continue;
      }
      /* the common case first: an unsigned integer of up to nine digits */
      const unsigned char *q = p;
      unsigned v = 0;
      while (q < end && q - p < 9 && (unsigned)(*q - '0') <= 9) v = 10 * v + (*q++ - '0');
      if (q > p && (q == end || CLASS.c[*q] != 0)) {
        f->items[len] = (int)v; marks[len++] = 0;
      } else {
        while (q < end && CLASS.c[*q] == 0) q++;
        if (int rc = token(p, (size_t)(q - p))) return rc;
      }
      after_comma = false;
      p = q;
    }
    if (comma && after_comma) return fail(TF_EFORMAT, "empty item");
    int weight = 1;
    if (wgtcol != TF_NOWGT) {
      if (len == start) return fail(TF_EFORMAT, "missing weight");
      size_t k = wgtcol == TF_WGTFIRST ? start : len - 1;
      if (marks[k]) {
        size_t i = (size_t)f->items[k];
        return fail(TF_EFORMAT, "invalid weight '%.*s'", f->text + f->noffs[i],
                    f->noffs[i + 1] - f->noffs[i]);
      }
      if (f->items[k] < 0) {
        char b[16];
        int bl = std::snprintf(b, sizeof b, "%d", f->items[k]);
        return fail(TF_EFORMAT, "invalid weight '%.*s'", b, (size_t)bl);
      }
      weight = f->items[k];
      total += weight;
      if (total > INT_MAX) return fail(TF_EFORMAT, "total weight exceeds 2147483647");
      if (k == start) {
        std::memmove(f->items + start, f->items + start + 1, (len - start - 1) * sizeof(int));
        std::memmove(marks + start, marks + start + 1, len - start - 1);
      }
      len--;
    }
    for (size_t q = start; q < len; q++)  /* the weight is no item */
      if (!marks[q] && f->items[q] > maxint) maxint = f->items[q];
    if (f->cnt == INT_MAX) return fail(TF_EFORMAT, "too many transactions");
    if (!reserve(&f->offs, &ocap, (size_t)f->cnt + 2) || !reserve(&f->wgts, &wcap, (size_t)f->cnt + 1))
      return nomem();
    f->wgts[f->cnt++] = weight;
    f->offs[f->cnt] = len;
    return 0;
  }

  int run() {
    if (!reserve(&f->offs, &ocap, 1)) return nomem();
    f->offs[0] = 0;
    for (size_t pos = 0; pos < n; ) {
      const unsigned char *e = (const unsigned char *)std::memchr(s + pos, '\n', n - pos);
      size_t end = e ? (size_t)(e - s) : n;
      line++;
      if (int rc = parse_line(s + pos, s + end)) return rc;
      pos = end + 1;
    }
    if (f->names > 0) {                  /* names above every integer item */
      long long first = maxint + 1;
      if (first + f->names - 1 > INT_MAX) return fail(TF_EFORMAT, "too many distinct item names");
      f->first = (int)first;
      for (size_t i = 0; i < len; i++)
        if (marks[i]) f->items[i] += (int)first;
    }
    else f->first = (int)(maxint + 1 > INT_MAX ? INT_MAX : maxint + 1);
    return 0;
  }
};

/* reads a whole file descriptor into a new block */
int slurp(int fd, unsigned char **out, size_t *len)
{
  unsigned char *buf = nullptr;
  size_t cap = 0, n = 0;
  for (;;) {
    if (!reserve(&buf, &cap, n + (1 << 16))) { tv_free(buf); return TF_ENOMEM; }
    ssize_t r = ::read(fd, buf + n, cap - n);
    if (r < 0) { tv_free(buf); return TF_EREAD; }
    if (r == 0) break;
    n += (size_t)r;
  }
  *out = buf; *len = n;
  return 0;
}

}  // namespace

TaFile *tf_parse(const void *data, size_t n, int wgtcol, TfError *err)
{
  TfError dummy;
  if (!err) err = &dummy;
  err->code = TF_OK; err->line = 0; err->msg[0] = 0;
  const unsigned char *s = (const unsigned char *)data;
  unsigned char *plain = nullptr;
  if (tv_isgzip(s, n)) {
    size_t m;
    int rc = tv_gunzip(s, n, &plain, &m);
    if (rc != TV_GZ_OK) {
      err->code = rc == TV_GZ_NOMEM ? TF_ENOMEM : TF_EGZIP;
      std::snprintf(err->msg, sizeof err->msg, "%s",
                    rc == TV_GZ_NOMEM ? "out of memory" : "corrupt gzip data");
      return nullptr;
    }
    s = plain; n = m;
  }
  TaFile *f = (TaFile *)tv_calloc(1, sizeof(TaFile));
  if (!f) {
    tv_free(plain);
    err->code = TF_ENOMEM;
    std::snprintf(err->msg, sizeof err->msg, "out of memory");
    return nullptr;
  }
  f->weighted = wgtcol != TF_NOWGT;
  Parser p{s, n, wgtcol, err, f};
  int rc = p.run();
  tv_free(p.marks);
  tv_free(p.table);
  tv_free(plain);
  if (rc != 0) { tf_delete(f); return nullptr; }
  return f;
}

TaFile *tf_read(const char *path, int wgtcol, TfError *err)
{
  TfError dummy;
  if (!err) err = &dummy;
  bool in = !path || std::strcmp(path, "-") == 0;
  int fd = in ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err->code = TF_EREAD; err->line = 0;
    std::snprintf(err->msg, sizeof err->msg, "%s", errno == ENOENT ? "no such file"
                  : errno == EACCES ? "permission denied" : "cannot open file");
    return nullptr;
  }
  unsigned char *buf;
  size_t n;
  int rc = slurp(fd, &buf, &n);
  if (!in) ::close(fd);
  if (rc != 0) {
    err->code = rc; err->line = 0;
    std::snprintf(err->msg, sizeof err->msg, "%s", rc == TF_ENOMEM ? "out of memory" : "read error");
    return nullptr;
  }
  TaFile *f = tf_parse(buf, n, wgtcol, err);
  tv_free(buf);
  return f;
}

void tf_delete(TaFile *f)
{
  if (!f) return;
  tv_free(f->items); tv_free(f->offs); tv_free(f->wgts);
  tv_free(f->text); tv_free(f->noffs);
  tv_free(f);
}

void tf_drop(TaFile *f)
{
  tv_free(f->items); tv_free(f->offs); tv_free(f->wgts);
  f->items = nullptr; f->offs = nullptr; f->wgts = nullptr;
}

int tf_cnt(const TaFile *f) { return f->cnt; }
int tf_size(const TaFile *f, int t) { return f->offs ? (int)(f->offs[t + 1] - f->offs[t]) : 0; }
const int *tf_items(const TaFile *f, int t) { return f->items ? f->items + f->offs[t] : nullptr; }
int tf_weight(const TaFile *f, int t) { return f->wgts ? f->wgts[t] : 0; }
int tf_weighted(const TaFile *f) { return f->weighted; }
long tf_extent(const TaFile *f) { return f->offs ? (long)f->offs[f->cnt] : 0; }
int tf_namecnt(const TaFile *f) { return f->names; }
int tf_first(const TaFile *f) { return f->first; }

const char *tf_name(const TaFile *f, int item, size_t *len)
{
  long long k = (long long)item - f->first;
  if (f->names == 0 || k < 0 || k >= f->names) { if (len) *len = 0; return nullptr; }
  if (len) *len = f->noffs[k + 1] - f->noffs[k];
  return f->text + f->noffs[k];
}

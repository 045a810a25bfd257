/* tfile.cpp: the reader of transaction files (one pass over the bytes). */
#include "data/tfile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/inflate.h"
#include "util/alloc.h"
#include "util/forkjoin.h"
#include <new>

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

  bool part = false;                     /* one piece of a threaded read */
  bool fixed = false;                    /* its items and marks lie in a region
                                            of the file's arrays: they cannot grow */
  char body[150] = "";                   /* the message of a format error */

  int fail(int code, const char *fmt, const char *a = nullptr, size_t alen = 0) {
    err->code = code;
    err->line = code == TF_EFORMAT ? line : 0;
    if (code == TF_EFORMAT) {
      if (a) {                           /* fmt holds one %.*s */
        if (alen > 100) alen = 100;
        std::snprintf(body, sizeof body, fmt, (int)alen, a);
      }
      else std::snprintf(body, sizeof body, "%s", fmt);
      std::snprintf(err->msg, sizeof err->msg, "line %ld: %s", line, body);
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

  /* the line [p, end); stop: *end is its newline */
  int parse_line(const unsigned char *p, const unsigned char *end, bool stop) {
    size_t start = len;
    /* room for every token the line can hold (one per two bytes) */
    size_t most = len + (size_t)(end - p) / 2 + 1;
    if (fixed ? (most > icap || most > mcap)
              : (!reserve(&f->items, &icap, most) || !reserve(&marks, &mcap, most))) return nomem();
    bool after_comma = true, comma = false;
    /* the arrays and the count in locals: a store into the marks (bytes)
       would otherwise make every member be read again */
    int *items = f->items;
    unsigned char *mk = marks;
    size_t l = len;
    unsigned lmax = 0;                   /* largest integer taken the quick way */
    bool quick = true;                   /* every token taken the quick way */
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
      if (stop) {                        /* the newline ends the digits */
        for (unsigned d; (d = (unsigned)(*q - '0')) <= 9; q++) v = 10 * v + d;
        if (q - p > 9) q = p;            /* too long for the quick way */
      }
      else while (q < end && q - p < 9 && (unsigned)(*q - '0') <= 9) v = 10 * v + (*q++ - '0');
      if (q > p && (q == end || CLASS.c[*q] != 0)) {
        items[l] = (int)v; mk[l++] = 0;
        lmax = v > lmax ? v : lmax;
      } else {
        while (q < end && CLASS.c[*q] == 0) q++;
        len = l;
        if (int rc = token(p, (size_t)(q - p))) return rc;
        l = len;
        quick = false;
      }
      after_comma = false;
      p = q;
    }
    len = l;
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
      if (total > INT_MAX && !part) return fail(TF_EFORMAT, "total weight exceeds 2147483647");
      if (k == start) {
        std::memmove(f->items + start, f->items + start + 1, (len - start - 1) * sizeof(int));
        std::memmove(marks + start, marks + start + 1, len - start - 1);
      }
      len--;
    }
    if (wgtcol == TF_NOWGT && quick) {
      if (len > start && (long long)lmax > maxint) maxint = lmax;
    }
    else
      for (size_t q = start; q < len; q++)  /* the weight is no item */
        if (!marks[q] && f->items[q] > maxint) maxint = f->items[q];
    if (f->cnt == INT_MAX) return fail(TF_EFORMAT, "too many transactions");
    if (!reserve(&f->offs, &ocap, (size_t)f->cnt + 2) || !reserve(&f->wgts, &wcap, (size_t)f->cnt + 1))
      return nomem();
    f->wgts[f->cnt++] = weight;
    f->offs[f->cnt] = len;
    return 0;
  }

  int scan() {
    if (!reserve(&f->offs, &ocap, 1)) return nomem();
    f->offs[0] = 0;
    for (size_t pos = 0; pos < n; ) {
      const unsigned char *e = (const unsigned char *)std::memchr(s + pos, '\n', n - pos);
      size_t end = e ? (size_t)(e - s) : n;
      line++;
      if (int rc = parse_line(s + pos, s + end, e != nullptr)) return rc;
      pos = end + 1;
    }
    return 0;
  }

  /* names above every integer item (the arena's name marks at marks) */
  int finish() {
    if (f->names > 0) {
      long long first = maxint + 1;
      if (first + f->names - 1 > INT_MAX) return fail(TF_EFORMAT, "too many distinct item names");
      f->first = (int)first;
      for (size_t i = 0; i < len; i++)
        if (marks[i]) f->items[i] += (int)first;
    }
    else f->first = (int)(maxint + 1 > INT_MAX ? INT_MAX : maxint + 1);
    return 0;
  }

  int run() {
    int rc = scan();
    return rc ? rc : finish();
  }

  void release() { tv_free(marks); tv_free(table); marks = nullptr; table = nullptr; }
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

constexpr size_t MINPIECE = (size_t)1 << 18;   /* bytes worth a thread */

/* reads a whole regular file on several threads (a slice each), or as
   slurp does when it is small, not a regular file or changes under way */
int slurp_threads(int fd, int threads, unsigned char **out, size_t *len)
{
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < (off_t)(2 * MINPIECE))
    return slurp(fd, out, len);
  size_t n = (size_t)st.st_size;
  if ((size_t)threads > n / MINPIECE) threads = (int)(n / MINPIECE);   /* slices worth a thread */
  size_t slice = n / (size_t)threads + 1;
  unsigned char *buf = (unsigned char *)tv_malloc(n + 1);
  if (!buf) return TF_ENOMEM;
  std::atomic<bool> whole{true};
  tarvo::fork_join(threads, [&](int i) {
    size_t a = (size_t)i * slice, b = a + slice < n ? a + slice : n;
    while (a < b) {
      ssize_t r = ::pread(fd, buf + a, b - a, (off_t)a);
      if (r <= 0) { whole = false; return; }
      a += (size_t)r;
    }
  });
  unsigned char probe;                   /* nothing behind the end */
  if (!whole || ::pread(fd, &probe, 1, (off_t)n) != 0) {
    tv_free(buf);
    if (::lseek(fd, 0, SEEK_SET) != 0) return TF_EREAD;
    return slurp(fd, out, len);
  }
  *out = buf; *len = n;
  return 0;
}

/* Parsing on several threads.  The text is cut into pieces at line ends;
   each piece is parsed on its own (its names numbered in the order the
   piece meets them, no check of the running totals) straight into its
   region of one array of items (and one of name marks), sized for every
   item its bytes can hold; then the pieces are taken in file order: the
   first error of the first failing piece, the total weight and the
   transaction count checked line by line, the pieces' names entered into
   one table in that order (so every name gets the value the one-pass
   reader gives it); finally the pieces' name numbers are replaced in place
   and their transactions copied into the file's offsets and weights (on the
   threads), and the items moved down to close the gaps between the regions
   (on the threads too, each piece once the pieces in its way have moved:
   one after the other these moves took a fifth of the time on 8 threads).  Copying the items into a new array
   instead took as long as parsing them on 8 threads. */
std::atomic<size_t> piece_bytes{0};      /* forced piece size (tests), 0: by size */

struct Piece {
  TaFile part;                           /* its transactions, names local */
  TfError err;
  Parser p;
  int *nmap;                             /* local name -> name index */
  size_t at;                             /* its region in the items and marks */
};

int nomem_err(TfError *err)
{
  err->code = TF_ENOMEM; err->line = 0;
  std::snprintf(err->msg, sizeof err->msg, "out of memory");
  return TF_ENOMEM;
}

void free_piece(Piece &q)
{
  q.p.release();
  tv_free(q.part.items); tv_free(q.part.offs); tv_free(q.part.wgts);
  tv_free(q.part.text); tv_free(q.part.noffs); tv_free(q.nmap);
  q.part = TaFile{}; q.nmap = nullptr;
}

/* the pieces in file order into f (names through g); 0 or an error code */
int merge(Piece *ps, size_t k, int wgtcol, TaFile *f, Parser &g, TfError *err)
{
  long lines = 0;
  long long cnt = 0, total = 0, maxint = -1;
  size_t len = 0;
  for (size_t i = 0; i < k; i++) {
    Piece &q = ps[i];
    const TaFile &t = q.part;
    if (wgtcol != TF_NOWGT && total + q.p.total > INT_MAX) {
      for (int j = 0; j < t.cnt; j++)   /* the line where it runs over */
        if ((total += t.wgts[j]) > INT_MAX) {
          g.line = lines + j + 1;
          return g.fail(TF_EFORMAT, "total weight exceeds 2147483647");
        }
    }
    total += q.p.total;
    if (cnt + t.cnt > INT_MAX) {
      g.line = lines + (INT_MAX - cnt) + 1;
      return g.fail(TF_EFORMAT, "too many transactions");
    }
    if (q.err.code == TF_EFORMAT) {
      err->code = TF_EFORMAT;
      err->line = lines + q.err.line;
      std::snprintf(err->msg, sizeof err->msg, "line %ld: %s", err->line, q.p.body);
      return TF_EFORMAT;
    }
    if (q.err.code) return g.nomem();
    if (t.names > 0) {
      if (!(q.nmap = (int *)tv_malloc((size_t)t.names * sizeof(int)))) return g.nomem();
      for (int j = 0; j < t.names; j++) {
        if (f->names == INT_MAX) {
          g.line = lines + q.p.line;
          return g.fail(TF_EFORMAT, "too many distinct item names");
        }
        long x = g.name((const unsigned char *)t.text + t.noffs[j], t.noffs[j + 1] - t.noffs[j]);
        if (x < 0) return g.nomem();
        q.nmap[j] = (int)x;
      }
    }
    if (q.p.maxint > maxint) maxint = q.p.maxint;
    lines += q.p.line; cnt += t.cnt; len += q.p.len;
  }
  g.line = lines;
  g.maxint = maxint;
  if (f->names > 0 && maxint + f->names > INT_MAX)
    return g.fail(TF_EFORMAT, "too many distinct item names");
  f->first = (int)(maxint + 1 > INT_MAX ? INT_MAX : maxint + 1);
  f->offs = (size_t *)tv_malloc((size_t)(cnt + 1) * sizeof(size_t));
  f->wgts = (int *)tv_malloc((size_t)(cnt + 1) * sizeof(int));
  if (!f->offs || !f->wgts) return g.nomem();
  f->cnt = (int)cnt;
  f->offs[0] = 0;
  return 0;
}

/* piece q's name numbers replaced in its region, its transactions into
   f's offsets and weights from transaction c and item l on */
void copy_piece(const Piece &q, TaFile *f, size_t c, size_t l)
{
  const TaFile &t = q.part;
  size_t m = q.p.len;
  const unsigned char *marks = q.p.marks;
  if (t.names > 0)
    for (size_t i = 0; i < m; i++)
      if (marks[i]) t.items[i] = q.nmap[t.items[i]] + f->first;
  for (int j = 0; j < t.cnt; j++) {
    f->offs[c + j + 1] = l + t.offs[j + 1];
    f->wgts[c + j] = t.wgts[j];
  }
}

/* Piece i's items down to their place at items + to, once the earlier
   pieces whose regions the place overlaps have left them (moved[j] set);
   then moved[i].  The place lies below the regions of the later pieces,
   so only earlier ones can be in the way: the pieces are taken in file
   order, and a thread waits only for pieces taken before its own, so the
   moves run side by side and never wait for each other in a circle. */
void move_piece(Piece *ps, size_t i, int *items, size_t to, unsigned char *moved)
{
  size_t n = ps[i].p.len;
  if (to != ps[i].at) {
    for (size_t j = i; j-- > 0 && ps[j + 1].at > to; )
      if (ps[j].at < to + n && ps[j].at + ps[j].p.len > to)
        while (!std::atomic_ref<unsigned char>(moved[j]).load(std::memory_order_acquire))
          sched_yield();
    std::memmove(items + to, items + ps[i].at, n * sizeof(int));
  }
  std::atomic_ref<unsigned char>(moved[i]).store(1, std::memory_order_release);
}

int parse_threads(const unsigned char *s, size_t n, int wgtcol, int threads, TaFile *f,
                  TfError *err)
{
  size_t piece = piece_bytes.load(std::memory_order_relaxed);
  if (piece == 0) {
    piece = n / (4 * (size_t)threads);
    if (piece < MINPIECE) piece = MINPIECE;
  }
  size_t k = 0;
  for (size_t pos = 0; pos < n; k++) {   /* the number of pieces */
    size_t end = n - pos > piece ? pos + piece : n;
    const void *e = end < n ? std::memchr(s + end - 1, '\n', n - end + 1) : nullptr;
    pos = e ? (size_t)((const unsigned char *)e - s) + 1 : n;
  }
  Piece *ps = (Piece *)tv_calloc(k ? k : 1, sizeof(Piece));
  if (!ps) return nomem_err(err);
  size_t room = 0;                       /* the pieces' regions, one after the other */
  for (size_t i = 0, pos = 0; i < k; i++) {
    size_t end = n - pos > piece ? pos + piece : n;
    const void *e = end < n ? std::memchr(s + end - 1, '\n', n - end + 1) : nullptr;
    size_t b = e ? (size_t)((const unsigned char *)e - s) + 1 : n;
    Piece &q = ps[i];
    new (&q.p) Parser{s + pos, b - pos, wgtcol, &q.err, &q.part};
    q.p.part = true;
    /* room for every item a piece can hold (one per two bytes and one) */
    q.p.icap = q.p.mcap = (b - pos) / 2 + 2;
    q.at = room;
    room += q.p.icap;
    pos = b;
  }
  int *items = (int *)tv_malloc((room + 1) * sizeof(int));
  unsigned char *marks = (unsigned char *)tv_malloc(room + 1);
  if (!items || !marks) {
    tv_free(items); tv_free(marks); tv_free(ps);
    return nomem_err(err);
  }
  std::atomic<size_t> next{0}, stop{k};  /* stop: the first piece that failed */
  int nt = (size_t)threads < k ? threads : (int)k;
  tarvo::fork_join(nt, [&](int) {
    for (size_t i; (i = next.fetch_add(1)) < k; ) {
      if (i > stop.load()) continue;     /* an earlier piece failed */
      Piece &q = ps[i];
      q.part.items = items + q.at; q.p.marks = marks + q.at;
      q.p.fixed = true;
      if (q.p.scan() != 0) {
        size_t x = stop.load();
        while (i < x && !stop.compare_exchange_weak(x, i)) {}
      }
    }
  });
  Parser g{nullptr, 0, wgtcol, err, f};
  int rc = merge(ps, k, wgtcol, f, g, err);
  g.release();
  if (rc == 0) {
    size_t *cs = (size_t *)tv_malloc(2 * (k + 1) * sizeof(size_t) + k);
    unsigned char *moved = cs ? (unsigned char *)(cs + 2 * (k + 1)) : nullptr;
    if (!cs) rc = nomem_err(err);
    else {
      cs[0] = cs[1] = 0;
      std::memset(moved, 0, k);
      for (size_t i = 0; i < k; i++) {   /* where each piece goes */
        cs[2 * i + 2] = cs[2 * i] + (size_t)ps[i].part.cnt;
        cs[2 * i + 3] = cs[2 * i + 1] + ps[i].p.len;
      }
      next = 0;
      tarvo::fork_join(nt, [&](int) {
        for (size_t i; (i = next.fetch_add(1)) < k; ) {
          copy_piece(ps[i], f, cs[2 * i], cs[2 * i + 1]);
          move_piece(ps, i, items, cs[2 * i + 1], moved);
        }
      });
      size_t len = cs[2 * k + 1];
      int *fit = (int *)tv_realloc(items, (len + 1) * sizeof(int));
      f->items = fit ? fit : items;      /* (a failed shrink keeps the block) */
      items = nullptr;
      tv_free(cs);
    }
  }
  for (size_t i = 0; i < k; i++) {       /* the regions are not the pieces' */
    ps[i].part.items = nullptr; ps[i].p.marks = nullptr;
    free_piece(ps[i]);
  }
  tv_free(items); tv_free(marks);
  tv_free(ps);
  return rc;
}

/* the text of data, inflated if it is gzip data: s, n and *plain (to
   free) set; 0 or an error code */
int plain_text(const unsigned char **s, size_t *n, unsigned char **plain, TfError *err)
{
  *plain = nullptr;
  if (!tv_isgzip(*s, *n)) return 0;
  size_t m;
  int rc = tv_gunzip(*s, *n, plain, &m);
  if (rc != TV_GZ_OK) {
    err->code = rc == TV_GZ_NOMEM ? TF_ENOMEM : TF_EGZIP;
    std::snprintf(err->msg, sizeof err->msg, "%s",
                  rc == TV_GZ_NOMEM ? "out of memory" : "corrupt gzip data");
    return err->code;
  }
  *s = *plain; *n = m;
  return 0;
}

TaFile *parse(const void *data, size_t n, int wgtcol, int threads, TfError *err)
{
  TfError dummy;
  if (!err) err = &dummy;
  err->code = TF_OK; err->line = 0; err->msg[0] = 0;
  const unsigned char *s = (const unsigned char *)data;
  unsigned char *plain;
  if (plain_text(&s, &n, &plain, err) != 0) return nullptr;
  TaFile *f = (TaFile *)tv_calloc(1, sizeof(TaFile));
  if (!f) { tv_free(plain); nomem_err(err); return nullptr; }
  f->weighted = wgtcol != TF_NOWGT;
  int rc;
  bool forced = piece_bytes.load(std::memory_order_relaxed) != 0;
  if (threads > 1 && n > 0 && (forced || n >= 2 * MINPIECE))
    rc = parse_threads(s, n, wgtcol, threads, f, err);
  else {
    Parser p{s, n, wgtcol, err, f};
    rc = p.run();
    p.release();
  }
  tv_free(plain);
  if (rc != 0) { tf_delete(f); return nullptr; }
  return f;
}

TaFile *read(const char *path, int wgtcol, int threads, TfError *err)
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
  int rc = (threads > 1 && !in) ? slurp_threads(fd, threads, &buf, &n) : slurp(fd, &buf, &n);
  if (!in) ::close(fd);
  if (rc != 0) {
    err->code = rc; err->line = 0;
    std::snprintf(err->msg, sizeof err->msg, "%s", rc == TF_ENOMEM ? "out of memory" : "read error");
    return nullptr;
  }
  TaFile *f = parse(buf, n, wgtcol, threads, err);
  tv_free(buf);
  return f;
}

}  // namespace

TaFile *tf_parse(const void *data, size_t n, int wgtcol, TfError *err)
{ return parse(data, n, wgtcol, 1, err); }

TaFile *tf_parsex(const void *data, size_t n, int wgtcol, int threads, TfError *err)
{ return parse(data, n, wgtcol, threads, err); }

TaFile *tf_read(const char *path, int wgtcol, TfError *err)
{ return read(path, wgtcol, 1, err); }

TaFile *tf_readx(const char *path, int wgtcol, int threads, TfError *err)
{ return read(path, wgtcol, threads, err); }

void tf_setpiece(size_t bytes) { piece_bytes.store(bytes, std::memory_order_relaxed); }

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

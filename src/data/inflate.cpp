/* inflate.cpp: a compact decoder of deflate streams inside gzip members.
   Huffman codes of up to FASTBITS bits are decoded by one table look-up;
   longer ones canonically, one bit at a time through the per-length
   counts. */
#include "data/inflate.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "util/alloc.h"

namespace {

struct Out {                    /* the growing output block */
  unsigned char *buf = nullptr;
  size_t len = 0, cap = 0;
};

/* room for k more bytes */
bool room(Out *o, size_t k)
{
  if (o->len + k < o->cap) return true;
  size_t cap = o->cap ? 2 * o->cap : 1 << 16;
  while (cap <= o->len + k) cap *= 2;
  auto *p = (unsigned char *)tv_realloc(o->buf, cap);
  if (!p) return false;
  o->buf = p; o->cap = cap;
  return true;
}

bool put(Out *o, unsigned char c)
{
  if (!room(o, 1)) return false;
  o->buf[o->len++] = c;
  return true;
}

struct In {                     /* bit reader over the input */
  const unsigned char *p;
  size_t n, pos = 0;
  uint64_t bits = 0;            /* cnt bits, lowest first (and above them */
  int cnt = 0;                  /* possibly the low bits of p[pos]) */
  bool bad = false;
};

/* at least 56 bits in the buffer, or all that is left: eight bytes at a
   time, of which the whole ones that fit are taken (the rest of the last
   one lies above cnt and is the same when it is loaded again) */
void refill(In *in)
{
  if (in->n - in->pos >= 8) {
    uint64_t v;
    std::memcpy(&v, in->p + in->pos, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    in->bits |= v << in->cnt;
    in->pos += (size_t)((63 - in->cnt) >> 3);
    in->cnt |= 56;
    return;
  }
  while (in->cnt <= 56 && in->pos < in->n) {
    in->bits |= (uint64_t)in->p[in->pos++] << in->cnt;
    in->cnt += 8;
  }
}

int bits(In *in, int need)
{
  if (in->cnt < need) {
    refill(in);
    if (in->cnt < need) { in->bad = true; return 0; }
  }
  int v = (int)(in->bits & ((1u << need) - 1));
  in->bits >>= need;
  in->cnt -= need;
  return v;
}

/* goes on at the next whole byte: the rest of the current byte is
   skipped, whole bytes the decoder has read ahead are given back */
void unread(In *in)
{
  in->pos -= (size_t)(in->cnt / 8);
  in->bits = 0; in->cnt = 0;
}

constexpr int FASTBITS = 9;

struct Huffman {
  short count[16];              /* number of codes of each length */
  short symbol[320];            /* symbols ordered by code */
  short fast[1 << FASTBITS];    /* next FASTBITS input bits -> symbol << 4 | length,
                                   or -1 for a longer (or no) code */
};

/* builds the canonical code; false for an over-subscribed set of lengths */
bool build(Huffman *h, const unsigned char *len, int n)
{
  std::memset(h->count, 0, sizeof(h->count));
  for (int s = 0; s < n; s++) h->count[len[s]]++;
  h->count[0] = 0;
  int left = 1;
  for (int l = 1; l < 16; l++) {
    left <<= 1;
    left -= h->count[l];
    if (left < 0) return false;
  }
  short offs[16];
  offs[1] = 0;
  for (int l = 1; l < 15; l++) offs[l + 1] = (short)(offs[l] + h->count[l]);
  for (int s = 0; s < n; s++)
    if (len[s]) h->symbol[offs[len[s]]++] = (short)s;
  /* the short codes, bit-reversed (deflate sends codes from their top bit
     on, into the low bits of the stream) */
  std::memset(h->fast, 0xff, sizeof(h->fast));
  for (int l = 1, code = 0, index = 0; l <= FASTBITS; l++, code <<= 1)
    for (int k = 0; k < h->count[l]; k++, code++, index++) {
      int rev = 0;
      for (int b = 0; b < l; b++) rev |= ((code >> b) & 1) << (l - 1 - b);
      for (int r = rev; r < (1 << FASTBITS); r += 1 << l)
        h->fast[r] = (short)(h->symbol[index] << 4 | l);
    }
  return true;
}

int decode(In *in, const Huffman *h)
{
  if (in->cnt < 16) refill(in);
  int e = h->fast[in->bits & ((1u << FASTBITS) - 1)];
  if (e >= 0 && (e & 15) <= in->cnt) {
    in->bits >>= e & 15;
    in->cnt -= e & 15;
    return e >> 4;
  }
  int code = 0, first = 0, index = 0;
  for (int l = 1; l < 16; l++) {
    code |= bits(in, 1);
    if (in->bad) return -1;
    int c = h->count[l];
    if (code - c < first) return h->symbol[index + (code - first)];
    index += c;
    first += c;
    first <<= 1;
    code <<= 1;
  }
  return -1;
}

constexpr short LBASE[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                             35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr short LEXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                              3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DBASE[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                           257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145,
                           8193, 12289, 16385, 24577};
constexpr short DEXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                              7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

/* decodes the literals and matches of one compressed block;
   0 done, -1 no memory, -2 corrupt */
int codes(In *in, Out *o, size_t start, const Huffman *lit, const Huffman *dist)
{
  for (;;) {
    if (!room(o, 258)) return -1;      /* the longest match */
    int s = decode(in, lit);
    if (s < 0) return -2;
    if (s < 256) { o->buf[o->len++] = (unsigned char)s; continue; }
    if (s == 256) return 0;
    s -= 257;
    if (s >= 29) return -2;
    int len = LBASE[s] + bits(in, LEXTRA[s]);
    int d = decode(in, dist);
    if (d < 0 || d >= 30) return -2;
    size_t back = (size_t)DBASE[d] + (size_t)bits(in, DEXTRA[d]);
    if (in->bad || back > o->len - start) return -2;
    unsigned char *to = o->buf + o->len;
    const unsigned char *from = to - back;
    if (back >= (size_t)len) std::memcpy(to, from, (size_t)len);
    else for (int k = 0; k < len; k++) to[k] = from[k];   /* overlapping: a repeat */
    o->len += (size_t)len;
  }
}

int fixed_block(In *in, Out *o, size_t start)
{
  Huffman l, d;                 /* built on every call: cheap, no shared state */
  unsigned char len[288];
  int s = 0;
  for (; s < 144; s++) len[s] = 8;
  for (; s < 256; s++) len[s] = 9;
  for (; s < 280; s++) len[s] = 7;
  for (; s < 288; s++) len[s] = 8;
  build(&l, len, 288);
  for (s = 0; s < 30; s++) len[s] = 5;
  build(&d, len, 30);
  return codes(in, o, start, &l, &d);
}

int dynamic_block(In *in, Out *o, size_t start)
{
  static constexpr unsigned char ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                              11, 4, 12, 3, 13, 2, 14, 1, 15};
  int nlen = bits(in, 5) + 257, ndist = bits(in, 5) + 1, ncode = bits(in, 4) + 4;
  if (in->bad || nlen > 286 || ndist > 30) return -2;
  unsigned char len[320] = {};
  for (int k = 0; k < ncode; k++) len[ORDER[k]] = (unsigned char)bits(in, 3);
  Huffman lencode, lit, dist;
  if (in->bad || !build(&lencode, len, 19)) return -2;
  for (int k = 0; k < nlen + ndist; ) {
    int s = decode(in, &lencode);
    if (s < 0) return -2;
    if (s < 16) { len[k++] = (unsigned char)s; continue; }
    int rep, val = 0;
    if (s == 16) {
      if (k == 0) return -2;
      val = len[k - 1];
      rep = 3 + bits(in, 2);
    }
    else if (s == 17) rep = 3 + bits(in, 3);
    else              rep = 11 + bits(in, 7);
    if (in->bad || k + rep > nlen + ndist) return -2;
    while (rep--) len[k++] = (unsigned char)val;
  }
  if (len[256] == 0) return -2;  /* no end-of-block code */
  if (!build(&lit, len, nlen) || !build(&dist, len + nlen, ndist)) return -2;
  return codes(in, o, start, &lit, &dist);
}

/* CRC-32 eight bytes at a time (slicing by eight) */
uint32_t crc32(const unsigned char *p, size_t n)
{
  static constexpr auto TABLE = [] {
    struct { uint32_t v[8][256]; } t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t.v[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; i++)
      for (int k = 1; k < 8; k++) t.v[k][i] = (t.v[k - 1][i] >> 8) ^ t.v[0][t.v[k - 1][i] & 0xff];
    return t;
  }();
  const auto &T = TABLE.v;
  uint32_t c = 0xffffffffu;
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t a = c ^ ((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
    uint32_t b = (uint32_t)p[4] | (uint32_t)p[5] << 8 | (uint32_t)p[6] << 16 | (uint32_t)p[7] << 24;
    c = T[7][a & 0xff] ^ T[6][(a >> 8) & 0xff] ^ T[5][(a >> 16) & 0xff] ^ T[4][a >> 24]
      ^ T[3][b & 0xff] ^ T[2][(b >> 8) & 0xff] ^ T[1][(b >> 16) & 0xff] ^ T[0][b >> 24];
  }
  for (; n > 0; p++, n--) c = T[0][(c ^ *p) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

uint32_t le32(const unsigned char *p)
{
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* one gzip member from in->pos on; 0, -1 or -2 */
int member(In *in, Out *o)
{
  const unsigned char *p = in->p;
  size_t n = in->n, i = in->pos;
  if (n - i < 18 || p[i] != 0x1f || p[i + 1] != 0x8b || p[i + 2] != 8) return -2;
  int flags = p[i + 3];
  i += 10;
  if (flags & 4) {                        /* extra field */
    if (n - i < 2) return -2;
    size_t x = p[i] | (size_t)p[i + 1] << 8;
    i += 2;
    if (n - i < x) return -2;
    i += x;
  }
  for (int f = 8; f <= 16; f += 8)        /* file name, comment */
    if (flags & f) {
      while (i < n && p[i]) i++;
      if (i++ >= n) return -2;
    }
  if (flags & 2) i += 2;                  /* header CRC */
  if (i > n) return -2;
  in->pos = i; in->bits = 0; in->cnt = 0;
  size_t start = o->len;
  for (int last = 0; !last; ) {
    last = bits(in, 1);
    int type = bits(in, 2);
    if (in->bad) return -2;
    int rc;
    if (type == 0) {                      /* stored block */
      unread(in);
      if (in->n - in->pos < 4) return -2;
      unsigned len = p[in->pos] | (unsigned)p[in->pos + 1] << 8;
      unsigned nlen = p[in->pos + 2] | (unsigned)p[in->pos + 3] << 8;
      in->pos += 4;
      if ((len ^ 0xffffu) != nlen || in->n - in->pos < len) return -2;
      if (!room(o, len)) return -1;
      std::memcpy(o->buf + o->len, p + in->pos, len);
      o->len += len;
      in->pos += len;
      rc = 0;
    }
    else if (type == 1) rc = fixed_block(in, o, start);
    else if (type == 2) rc = dynamic_block(in, o, start);
    else return -2;
    if (rc < 0) return rc;
  }
  /* the trailer starts at the next whole byte */
  unread(in);
  if (in->n - in->pos < 8) return -2;
  uint32_t crc = le32(p + in->pos), size = le32(p + in->pos + 4);
  in->pos += 8;
  if (crc != crc32(o->buf + start, o->len - start) || size != (uint32_t)(o->len - start))
    return -2;
  return 0;
}

}  // namespace

int tv_isgzip(const unsigned char *data, size_t n)
{
  return n >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

int tv_gunzip(const unsigned char *data, size_t n, unsigned char **out, size_t *len)
{
  In in{data, n};
  Out o;
  *out = nullptr; *len = 0;
  int rc = 0;
  while (rc == 0 && in.pos < n) {
    rc = member(&in, &o);
    while (rc == 0 && in.pos < n && data[in.pos] == 0) in.pos++;  /* padding */
  }
  if (rc == 0 && !put(&o, 0)) rc = -1;    /* the terminating zero byte */
  if (rc < 0) { tv_free(o.buf); return rc; }
  *out = o.buf;
  *len = o.len - 1;
  return TV_GZ_OK;
}

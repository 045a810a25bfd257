/* inflate.h: decompression of gzip data (internal).

   The reader of transaction files takes gzip input by its magic bytes; the
   library depends on nothing but the C++ standard library, so it carries its
   own decoder of the deflate format.  tv_gunzip decodes every member of a
   gzip stream held in memory (concatenated members give their texts one
   after the other) and checks each member's CRC-32 and length. */
#ifndef TARVO_INFLATE_H
#define TARVO_INFLATE_H

#include <stddef.h>

#define TV_GZ_OK       0
#define TV_GZ_NOMEM   -1        /* out of memory */
#define TV_GZ_CORRUPT -2        /* not valid gzip data */

/* 1 if the data start with the two magic bytes of gzip */
int tv_isgzip(const unsigned char *data, size_t n);

/* Decodes the gzip data [data, data + n) into a new block (tv_malloc'ed,
   one zero byte after the text, not counted in *len); returns TV_GZ_OK and
   sets *out and *len, or a negative code with *out null. */
int tv_gunzip(const unsigned char *data, size_t n, unsigned char **out, size_t *len);

#endif

/* growbuf.h: a growing array on the library's allocator, for the work
   areas of the miners (internal, C++ only).  Users refer to its parts by
   offset, since growing may move it; the owner frees `base` with tv_free. */
#ifndef TARVO_GROWBUF_H
#define TARVO_GROWBUF_H

#include <cstddef>

#include "util/alloc.h"

namespace tarvo {

template <class T>
struct GrowBuf {
  T *base = nullptr;
  size_t cap = 0, top = 0;
  /* room for need elements: false when memory runs out (nothing lost) */
  bool ensure(size_t need) {
    if (need <= cap) return true;
    size_t n = (cap > 1024) ? cap + cap / 2 : cap + 1024;
    if (n < need) n = need;
    T *p = (T*)tv_realloc(base, n * sizeof(T));
    if (!p) return false;
    base = p; cap = n;
    return true;
  }
  /* appends one element: false when memory runs out */
  bool push(const T &x) {
    if (!ensure(top + 1)) return false;
    base[top++] = x;
    return true;
  }
};

}  // namespace tarvo

#endif

/* tract_layout.h: internal to the tract units (C++ only).

   The plain and the weighted transaction layouts differ only in the element
   type and the end marker.  Code that works on both is written once as a
   template over one of the two layout descriptions below and dispatched on
   the weighted mode bit with `on_layout`. */
#ifndef TARVO_TRACT_LAYOUT_H
#define TARVO_TRACT_LAYOUT_H

#include "data/tract.h"

namespace tract_layout {

struct Plain {
  using Tract = Transaction;
  using Elem  = int;
  static int  item(const Elem &e)       { return e; }
  static void setitem(Elem &e, int i)   { e = i; }
  static bool end(const Elem &e)        { return e == TA_END; }
  static Elem endmark()                 { return TA_END; }
  static size_t bytes(int n)            { return TA_SIZE(n); }
};

struct Weighted {
  using Tract = WeightedTransaction;
  using Elem  = WeightedItem;
  static int  item(const Elem &e)       { return e.item; }
  static void setitem(Elem &e, int i)   { e.item = i; }
  static bool end(const Elem &e)        { return e.item < 0; }
  static Elem endmark()                 { return WTA_END; }
  static size_t bytes(int n)            { return WTA_SIZE(n); }
};

/* calls f(Plain{}) or f(Weighted{}) according to the mode */
template <class F>
inline auto on_layout(int mode, F &&f)
{
  if (mode & IB_WEIGHTS) return f(Weighted{});
  return f(Plain{});
}

/* number of elements before the trailing end markers (all slots after the
   first end marker are end markers, so scanning back from the size is
   enough and usually stops at once) */
template <class L>
inline int length(const typename L::Tract *t)
{
  int n = t->size;
  while (n > 0 && L::end(t->items[n - 1])) n--;
  return n;
}

}  // namespace tract_layout

#endif

/* listarena.h: a stack of int blocks for the transaction lists that one
   recursion level of a list-based miner builds for its conditional
   candidates (internal, C++ only).

   A candidate asks for room for as many entries as its list can reach
   (room), writes at most that many and keeps what it wrote (commit); a
   new block starts whenever the current one cannot hold a request, so no
   request overruns and nothing is sized from guesses about other lists.
   reset drops the lists of one extension before the next is built; the
   blocks are freed with the arena.  room returns null when memory
   runs out.

   fill_item_lists makes the lists of the single items: for records
   recs[i] (fields item, supp, slist, slen) of every item code i, laid out
   behind each other from `lists` on (counts from tbg_icnts), the indices
   of the transactions that contain the item, descending and ended by -1,
   and the item's support; the transaction weights go to wgts. */
#ifndef TARVO_MINING_LISTARENA_H
#define TARVO_MINING_LISTARENA_H

#include <cstddef>

#include "data/tract.h"
#include "util/alloc.h"

namespace tarvo::mining {

class ListArena {
 public:
  ListArena() = default;
  ListArena(const ListArena &) = delete;
  ListArena &operator=(const ListArena &) = delete;
  ~ListArena() {
    while (top_) { Block *p = top_->prev; tv_free(top_); top_ = p; }
  }
  int *room(size_t n) {
    if (top_ && top_->size - used_ >= n) return top_->data + used_;
    size_t z = (n > MINBLOCK) ? n : MINBLOCK;
    Block *b = static_cast<Block *>(tv_malloc(sizeof(Block) + z * sizeof(int)));
    if (!b) return nullptr;
    b->prev = top_; b->size = z; top_ = b; used_ = 0;
    return b->data;
  }
  void commit(size_t n) { used_ += n; }
  /* drop everything kept; the first block stays for reuse */
  void reset() {
    while (top_ && top_->prev) { Block *p = top_->prev; tv_free(top_); top_ = p; }
    used_ = 0;
  }

 private:
  static constexpr size_t MINBLOCK = 65536;
  struct Block { Block *prev; size_t size; int data[]; };
  Block *top_ = nullptr;
  size_t used_ = 0;
};

template <class Rec>
void fill_item_lists(const TransactionBag *bag, const int *cnts, Rec *recs, int *lists,
                     int *wgts)
{
  int k = tbg_itemcnt(bag);
  for (int i = 0; i < k; i++) {
    recs[i].item = i; recs[i].supp = 0; recs[i].slen = 0;
    recs[i].slist = lists;
    lists += cnts[i] + 1;
  }
  for (int t = tbg_cnt(bag); --t >= 0; ) {   /* descending indices */
    const Transaction *x = tbg_tract(bag, t);
    wgts[t] = ta_wgt(x);
    for (const int *s = ta_items(x); *s != TA_END; s++) {
      Rec &r = recs[*s];
      r.slist[r.slen++] = t;
      r.supp += ta_wgt(x);
    }
  }
  for (int i = 0; i < k; i++) recs[i].slist[recs[i].slen] = -1;
}

}  // namespace tarvo::mining

#endif

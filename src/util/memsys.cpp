/* memsys.cpp: fixed-size objects cut from chained blocks, with a free list
   and a stack of saved allocation states. */
#include "util/memsys.h"

#include "util/alloc.h"

namespace {

// Block layout: word 0 older block, word 1 newer block, objects from word 2.
inline void **&older(void **block) { return *reinterpret_cast<void ***>(block); }
inline void **&newer(void **block) { return *reinterpret_cast<void ***>(block + 1); }
inline void **first(void **block) { return block + 2; }

// The block to cut from after the current one: after a pop the blocks
// opened since the push are waiting behind it.  A pop back to a state saved
// before the first allocation leaves no current block; then cutting starts
// again at the oldest block, so push/pop cycles never pile up new blocks.
void **waiting_block(const MemorySystem *ms) {
  if (ms->curr) return newer(ms->curr);
  void **b = ms->list;
  while (b && older(b)) b = older(b);
  return b;
}

// Makes the next waiting block current, or allocates a new block and makes
// it head of the list.  False if the allocation fails.
bool next_block(MemorySystem *ms) {
  if (void **b = waiting_block(ms)) {
    ms->curr = b;
    ms->next = first(b);
    return true;
  }
  auto block = static_cast<void **>(tv_malloc(ms->mbsz * sizeof(void *)));
  if (!block) { ms->err = -1; return false; }
  newer(block) = nullptr;
  older(block) = ms->list;
  if (ms->list) newer(ms->list) = block;
  ms->list = ms->curr = block;
  ms->next = first(block);
  return true;
}

}  // namespace

extern "C" {

MemorySystem *ms_create(size_t size, size_t cnt) {
  auto ms = static_cast<MemorySystem *>(tv_calloc(1, sizeof(MemorySystem)));
  if (!ms) return nullptr;
  ms->size = (size + 7) / 8;
  if (ms->size < 1) ms->size = 1;   // a free object holds a link
  if (cnt < 1) cnt = 1;
  ms->mbsz = cnt * ms->size + 2;
  return ms;
}

void ms_delete(MemorySystem *ms) {
  for (void **b = ms->list; b; ) {
    void **o = older(b);
    tv_free(b);
    b = o;
  }
  tv_free(ms->stack);
  tv_free(ms);
}

void ms_clear(MemorySystem *ms, int release) {
  if (!ms->list) {
    ms->curr = ms->next = nullptr;
  } else {
    if (release) {
      while (older(ms->list)) {
        void **o = older(ms->list);
        tv_free(ms->list);
        ms->list = o;
      }
      newer(ms->list) = nullptr;
    }
    ms->curr = ms->list;
    ms->next = first(ms->curr);
  }
  ms->free = nullptr;
  ms->used = ms->umax = 0;
  ms->err = 0;
  ms->top = ms->ssize = 0;
}

void *ms_alloc(MemorySystem *ms) {
  if (void **obj = ms->free) {
    ms->free = static_cast<void **>(*obj);
    ms->used++;
    return obj;
  }
  if (!ms->next && !next_block(ms)) return nullptr;
  return ms_alloc_inline(ms);           /* cuts the next object */
}

void ms_free(MemorySystem *ms, void *obj) {
  *static_cast<void **>(obj) = ms->free;
  ms->free = static_cast<void **>(obj);
  ms->used--;
}

ptrdiff_t ms_push(MemorySystem *ms) {
  if (ms->top >= ms->ssize) {
    size_t n = ms->ssize + (ms->ssize > 32 ? ms->ssize / 2 : 32);
    auto s = static_cast<MsState *>(tv_realloc(ms->stack, n * sizeof(MsState)));
    if (!s) return -1;
    ms->stack = s;
    ms->ssize = n;
  }
  ms->stack[ms->top] = MsState{ms->next, ms->curr, ms->used};
  return static_cast<ptrdiff_t>(++ms->top);
}

ptrdiff_t ms_pop(MemorySystem *ms) {
  if (ms->top == 0) return -1;
  const MsState &s = ms->stack[--ms->top];
  ms->next = s.next;
  ms->curr = s.curr;
  ms->used = s.used;
  return static_cast<ptrdiff_t>(ms->top);
}

}  // extern "C"

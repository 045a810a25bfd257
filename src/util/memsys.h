/* memsys.h: fixed-size object allocation from large blocks.

   A MemorySystem hands out objects of one size, cut from blocks of many
   objects, so that the nodes of search trees cost neither a call of the
   general-purpose allocator nor its overhead each.  Objects go back either
   one by one (ms_free puts them on a free list) or all at once: ms_push saves
   the allocation state on an internal stack and ms_pop restores it, which
   makes everything allocated since the push available again.  Users of
   push/pop never free single objects (a freed object stays on the free list
   across a pop).

   Records:
   - MemorySystem: sizes are counted in 8-byte words.  A block is one
     allocation of mbsz words: word 0 links to the older block (null for the
     oldest), word 1 to the newer block (null for the newest), the objects
     follow from word 2 on without gaps.  `list` is the newest block, `curr`
     the block objects are cut from, `next` the next never-used object in
     `curr` (null: exhausted or no block yet).  A free object holds the link
     to the next free object in its first word.
   - MsState: one saved state (next pointer, current block, in-use count).

   Invariants: used = objects cut since the last clear (or restored by a pop)
   minus objects on the free list; umax >= used except after a pop or a
   free-list reuse; objects never move, so pointers to them stay valid until a
   pop, ms_clear or ms_delete releases them.  err is 0, or -1 after a failed
   block allocation (reset by ms_clear).

   Ownership: the memory system owns its blocks and its stack; it belongs to
   the one algorithm object or tree that created it and is used by one thread
   at a time.  Object contents are undefined when handed out. */
#ifndef TARVO_MEMSYS_H
#define TARVO_MEMSYS_H

#include <stddef.h>

#include "util/export.h"

typedef struct {
  void   **next;               /* next never-used object of the block */
  void   **curr;               /* block objects were being cut from */
  size_t   used;               /* in-use count */
} MsState;

typedef struct {
  size_t   size;               /* object size in words */
  size_t   mbsz;               /* block size in words (objects * size + 2) */
  size_t   used;               /* number of objects handed out */
  size_t   umax;               /* high-water mark of used */
  void   **free;               /* head of the free list (null: empty) */
  void   **next;               /* next never-used object (null: none) */
  void   **curr;               /* current block (null before first alloc) */
  void   **list;               /* newest block; the blocks form a chain */
  int      err;                /* 0, or -1 after a failed block allocation */
  size_t   ssize;              /* capacity of the state stack */
  size_t   top;                /* height of the state stack */
  MsState *stack;              /* saved allocation states */
} MemorySystem;

TARVO_BEGIN_DECLS

/* New memory system for objects of `size` bytes (rounded up to a multiple
   of 8, at least 8) with `cnt` objects per block; no block is allocated yet.
   Null if the allocation fails. */
TARVO_API MemorySystem *ms_create(size_t size, size_t cnt);
/* Frees every block, the stack and the memory system itself. */
TARVO_API void          ms_delete(MemorySystem *ms);
/* Releases all objects at once.  release != 0: keep only the oldest block;
   release == 0: keep all blocks and cut from the newest one again.  Free
   list, counters, error flag and stack height/capacity become 0. */
TARVO_API void          ms_clear(MemorySystem *ms, int release);
/* One object (contents undefined), or null if a new block cannot be
   allocated (then err is -1). */
TARVO_API void         *ms_alloc(MemorySystem *ms);
/* Puts an object back onto the free list (no ownership check). */
TARVO_API void          ms_free(MemorySystem *ms, void *obj);
/* Saves the allocation state; new stack height, or -1 if the stack cannot
   grow (nothing changed). */
TARVO_API ptrdiff_t     ms_push(MemorySystem *ms);
/* Restores the last saved state; new stack height, or -1 with an empty
   stack. */
TARVO_API ptrdiff_t     ms_pop(MemorySystem *ms);

TARVO_END_DECLS

/* ms_alloc for hot loops: the common case (no freed object waiting, room
   left in the current block) inline, everything else through ms_alloc. */
static inline void *ms_alloc_inline(MemorySystem *ms)
{
  void **obj = ms->next;
  if (!obj || ms->free) return ms_alloc(ms);
  ms->next = obj + ms->size;
  if (ms->next >= ms->curr + ms->mbsz) ms->next = NULL;
  if (++ms->used > ms->umax) ms->umax = ms->used;
  return obj;
}

/* Read accessors. */
static inline size_t ms_objsize(const MemorySystem *ms) { return ms->size * 8; }
static inline size_t ms_used(const MemorySystem *ms)    { return ms->used; }
static inline size_t ms_umax(const MemorySystem *ms)    { return ms->umax; }
static inline int    ms_err(const MemorySystem *ms)     { return ms->err; }
static inline size_t ms_height(const MemorySystem *ms)  { return ms->top; }

#endif

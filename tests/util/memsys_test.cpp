/*
 * Tests a memory system that cuts equally sized objects from larger blocks, reuses freed objects,
 * and saves and restores its state on a stack. The tests compare the addresses handed out, the
 * number of chained blocks, the usage counters and the allocator's live count, which together show
 * whether memory was reused or newly requested. Ms owns the system under test and deletes it at
 * the end of each test, so live counts taken inside a test still include it.
 */
#include "util/memsys.h"

#include <gtest/gtest.h>

#include <vector>

#include "util/alloc.h"

namespace {

struct Ms {
  MemorySystem *ms;
  Ms(size_t size, size_t cnt) : ms(ms_create(size, cnt)) {}
  ~Ms() { ms_delete(ms); }
  // Keeps the objects in the order handed out, so that two runs can be compared address by
  // address.
  std::vector<void *> alloc(size_t n) {
    std::vector<void *> v;
    for (size_t i = 0; i < n; i++) v.push_back(ms_alloc(ms));
    return v;
  }
  // Follows the chain through the first word of each block, which holds the pointer to the next
  // one.
  size_t blocks() const {
    size_t n = 0;
    for (void **b = ms->list; b; b = static_cast<void **>(*b)) n++;
    return n;
  }
};

TEST(MemSys, CutsObjectsFromBlocksOfTheGivenSize) {
  long live = tv_alloc_live();
  Ms m(20, 4);
  // The size is kept in pointer-sized words: 20 bytes round up to three words of 8.
  EXPECT_EQ(m.ms->size, 3u);              // 20 bytes -> 24-byte spacing
  EXPECT_EQ(m.ms->mbsz, 4u * 3 + 2);
  // Creating the system requests no block; the first object does.
  EXPECT_EQ(m.blocks(), 0u);
  auto v = m.alloc(4);
  EXPECT_EQ(m.blocks(), 1u);
  for (size_t i = 1; i < 4; i++)
    EXPECT_EQ((char *)v[i] - (char *)v[i - 1], 24);
  EXPECT_EQ(tv_alloc_live(), live + 2);   // the system and one block
  m.alloc(1);
  EXPECT_EQ(m.blocks(), 2u);
  EXPECT_EQ(ms_used(m.ms), 5u);
  EXPECT_EQ(ms_umax(m.ms), 5u);
}

TEST(MemSys, FullBlockOfManyObjectsThenSecondBlock) {
  Ms m(8, 65535);
  m.alloc(65535);
  EXPECT_EQ(m.blocks(), 1u);
  m.alloc(1);
  EXPECT_EQ(m.blocks(), 2u);
}

TEST(MemSys, FreedObjectIsReusedLastInFirstOut) {
  Ms m(16, 8);
  auto v = m.alloc(3);
  // The object freed last is handed out first, so v[2] returns before v[0]. The peak stays 3,
  // since reuse never raises usage above it.
  ms_free(m.ms, v[0]);
  ms_free(m.ms, v[2]);
  EXPECT_EQ(ms_used(m.ms), 1u);
  EXPECT_EQ(ms_alloc(m.ms), v[2]);
  EXPECT_EQ(ms_alloc(m.ms), v[0]);
  EXPECT_EQ(ms_umax(m.ms), 3u);
}

TEST(MemSys, PopHandsOutTheSameObjectsWithoutNewBlocks) {
  Ms m(8, 4);
  m.alloc(2);
  EXPECT_EQ(ms_pop(m.ms), -1);            // empty stack: nothing changes
  EXPECT_EQ(ms_used(m.ms), 2u);
  EXPECT_EQ(ms_push(m.ms), 1);
  auto first = m.alloc(10);               // opens two further blocks
  size_t blocks = m.blocks();
  // 2 + 10 objects at 4 per block fill exactly three blocks.
  EXPECT_EQ(blocks, 3u);
  EXPECT_EQ(ms_pop(m.ms), 0);
  EXPECT_EQ(ms_used(m.ms), 2u);
  EXPECT_EQ(m.alloc(10), first);
  EXPECT_EQ(m.blocks(), blocks);
  // The peak survives the pop: it was reached with 2 + 10 objects.
  EXPECT_EQ(ms_umax(m.ms), 12u);
}

TEST(MemSys, NestedPushPopRestoresEachLevel) {
  Ms m(8, 3);
  std::vector<void *> all;
  for (int level = 1; level <= 40; level++) {   // beyond the first 32 slots
    ASSERT_EQ(ms_push(m.ms), level);
    for (void *p : m.alloc(2)) all.push_back(p);
  }
  size_t blocks = m.blocks();
  // Each pop returns the remaining height, and 2 objects per level below it are still in use.
  for (int level = 39; level >= 0; level--) {
    ASSERT_EQ(ms_pop(m.ms), level);
    EXPECT_EQ(ms_used(m.ms), 2u * level);
  }
  // With the stack empty again, all 80 objects must come back at the same addresses and in the
  // same order.
  EXPECT_EQ(m.alloc(80), all);
  EXPECT_EQ(m.blocks(), blocks);
}

// A state saved before the first allocation has no current block; popping
// back to it must reuse the blocks, not add new ones on every cycle.
TEST(MemSys, PushPopCyclesFromAnEmptySystemReuseBlocks) {
  Ms m(8, 4);
  ms_push(m.ms);
  // 9 objects at 4 per block need three blocks, the number that must still stand after all cycles.
  auto first = m.alloc(9);
  ms_pop(m.ms);
  for (int i = 0; i < 5; i++) {
    ms_push(m.ms);
    EXPECT_EQ(m.alloc(9), first);
    ms_pop(m.ms);
  }
  EXPECT_EQ(m.blocks(), 3u);
}

TEST(MemSys, ClearWithReleaseKeepsTheOldestBlock) {
  long live = tv_alloc_live();
  Ms m(8, 2);
  auto v = m.alloc(6);
  ms_push(m.ms);
  EXPECT_EQ(m.blocks(), 3u);
  ms_clear(m.ms, 1);
  EXPECT_EQ(m.blocks(), 1u);
  EXPECT_EQ(tv_alloc_live(), live + 3);   // system, one block, the stack
  EXPECT_EQ(ms_used(m.ms), 0u);
  EXPECT_EQ(ms_umax(m.ms), 0u);
  EXPECT_EQ(ms_height(m.ms), 0u);
  EXPECT_EQ(m.ms->ssize, 0u);
  // The first object of the remaining block is the first one ever handed out.
  EXPECT_EQ(ms_alloc(m.ms), v[0]);
  EXPECT_EQ(ms_push(m.ms), 1);            // the stack grows again
}

TEST(MemSys, ClearWithoutReleaseKeepsBlocksAndGoesOn) {
  Ms m(8, 2);
  m.alloc(5);
  // Puts an object on the free list, so that the check below shows that clearing empties the list
  // too.
  ms_free(m.ms, ms_alloc(m.ms));
  ms_clear(m.ms, 0);
  EXPECT_EQ(m.blocks(), 3u);
  EXPECT_EQ(m.ms->free, nullptr);
  EXPECT_EQ(ms_used(m.ms), 0u);
  m.alloc(3);
  EXPECT_EQ(ms_used(m.ms), 3u);
  EXPECT_EQ(ms_err(m.ms), 0);
}

TEST(MemSys, ClearOfAnUnusedSystemLeavesItUsable) {
  Ms m(8, 2);
  ms_clear(m.ms, 1);
  ms_clear(m.ms, 0);
  EXPECT_NE(ms_alloc(m.ms), nullptr);
  EXPECT_EQ(m.blocks(), 1u);
}

TEST(MemSys, AllocationFailures) {
  long live = tv_alloc_live();
  tv_alloc_failat(1);
  EXPECT_EQ(ms_create(8, 4), nullptr);
  EXPECT_EQ(tv_alloc_live(), live);

  tv_alloc_failat(0);
  // One object per block, so the second ms_alloc has to request a new block.
  Ms m(8, 1);
  void *a = ms_alloc(m.ms);
  tv_alloc_failat(1);                     // the second block
  EXPECT_EQ(ms_alloc(m.ms), nullptr);
  EXPECT_EQ(ms_err(m.ms), -1);
  EXPECT_EQ(ms_used(m.ms), 1u);
  EXPECT_EQ(m.blocks(), 1u);
  tv_alloc_failat(1);                     // the stack
  EXPECT_EQ(ms_push(m.ms), -1);
  EXPECT_EQ(ms_height(m.ms), 0u);
  tv_alloc_failat(0);
  EXPECT_NE(ms_alloc(m.ms), nullptr);     // recovers once memory is there
  // Clearing also resets the error state, and with only the oldest block left the next object is a
  // again.
  ms_clear(m.ms, 1);
  EXPECT_EQ(ms_err(m.ms), 0);
  EXPECT_EQ(ms_alloc(m.ms), a);
}

}  // namespace

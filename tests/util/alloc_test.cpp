#include "util/alloc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Alloc, CountsLiveBlocksAndInjectsOneFailure) {
  long base = tv_alloc_live();
  tv_alloc_failat(2);
  void *a = tv_malloc(16);
  void *b = tv_calloc(4, 4);
  void *c = tv_realloc(nullptr, 8);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_TRUE(tv_alloc_failed());
  EXPECT_EQ(tv_alloc_live(), base + 2);
  c = tv_realloc(c, 1 << 20);   // moving an existing block keeps the count
  EXPECT_EQ(tv_alloc_live(), base + 2);
  tv_free(a);
  tv_free(c);
  tv_free(nullptr);
  EXPECT_EQ(tv_alloc_live(), base);
  tv_alloc_failat(0);
}

TEST(Alloc, FailFromFailsEveryLaterRequestUntilDisarmed) {
  long base = tv_alloc_live();
  tv_alloc_failfrom(2);
  void *a = tv_malloc(16);
  EXPECT_NE(a, nullptr);
  EXPECT_FALSE(tv_alloc_failed());
  EXPECT_EQ(tv_malloc(8), nullptr);
  EXPECT_EQ(tv_calloc(2, 2), nullptr);     // a retry fails as well
  EXPECT_EQ(tv_realloc(a, 64), nullptr);   // and leaves the block as it was
  EXPECT_TRUE(tv_alloc_failed());
  tv_alloc_failat(0);
  void *b = tv_malloc(8);
  EXPECT_NE(b, nullptr);
  tv_free(a);
  tv_free(b);
  EXPECT_EQ(tv_alloc_live(), base);
}

// Big blocks are cleared by tv_calloc itself: a block that reuses freed,
// written memory reads as zeros too, and a size that overflows fails.
TEST(Alloc, CallocClearsEveryBlockAndRefusesOverflow) {
  for (size_t bytes : {(size_t)100, (size_t)64 << 10, (size_t)3 << 20}) {
    for (int round = 0; round < 2; round++) {
      unsigned char *dirty = (unsigned char*)tv_malloc(bytes);
      ASSERT_NE(dirty, nullptr);
      memset(dirty, 0xff, bytes);
      tv_free(dirty);
      unsigned char *p = (unsigned char*)tv_calloc(bytes / 4, 4);
      ASSERT_NE(p, nullptr);
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; i++) nonzero += p[i] != 0;
      EXPECT_EQ(nonzero, 0u) << bytes << " bytes";
      tv_free(p);
    }
  }
  EXPECT_EQ(tv_calloc((size_t)-1 / 2, 4), nullptr);
  EXPECT_EQ(tv_calloc(4, (size_t)-1 / 2), nullptr);
}

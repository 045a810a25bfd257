#include "util/alloc.h"

#include <gtest/gtest.h>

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

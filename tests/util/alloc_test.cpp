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

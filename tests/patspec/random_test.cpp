/* Random number generator: the seeding sequence, the ranges of the
   deviates and the process generator under concurrent use. */
#include "patspec/random.h"

#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(Random, SeedBuildsTheStateByTheLinearStepThenDiscardsFiveDraws)
{
  uint32_t words[5] = {1, 431506};
  // Unsigned arithmetic wraps modulo 2^32, so each word is the low 32 bits of the previous word
  // times 69069 plus 362437.
  for (int k = 2; k < 5; k++) words[k] = words[k - 1] * 69069u + 362437u;
  RandomGenerator a, b;
  rng_seedx(&a, words);
  for (int k = 0; k < 5; k++) rng_uint(&a);
  rng_seed(&b, 1);
  for (int k = 0; k < 5; k++) EXPECT_EQ(a.s[k], b.s[k]);
  for (int k = 0; k < 100; k++) ASSERT_EQ(rng_uint(&a), rng_uint(&b));
  // NaN is unequal even to itself, so the field needs isnan instead of a comparison with
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(b.normal));
}

TEST(Random, OneDrawShiftsTheStateAndScramblesTheNewWord)
{
  uint32_t w[5] = {0x12345678u, 2, 3, 4, 0x9abcdef0u};
  RandomGenerator g;
  rng_seedx(&g, w);
  uint32_t t = w[0] ^ (w[0] >> 7);
  uint32_t v = w[4] ^ (w[4] << 6) ^ t ^ (t << 13);
  // The factor 2 * w[2] + 1 is 7 here. It is odd for every word, so multiplying by it modulo 2^32
  // maps different v to different results.
  EXPECT_EQ(rng_uint(&g), v * (2 * w[2] + 1));
  uint32_t after[5] = {2, 3, 4, 0x9abcdef0u, v};
  for (int k = 0; k < 5; k++) EXPECT_EQ(g.s[k], after[k]);
}

TEST(Random, DeviatesStayInTheirRanges)
{
  RandomGenerator *g = rng_createx(7, 2, 3.0);
  ASSERT_NE(g, nullptr);
  double sum = 0, sq = 0;
  const int n = 20000;
  for (int i = 0; i < n; i++) {
    double u = rng_dbl(g), x = rng_dblx(g), r = rng_rect(g), t = rng_triang(g);
    ASSERT_TRUE(u >= 0 && u < 1 && x >= 0 && x < 1);
    ASSERT_TRUE(r >= -3 && r < 3 && t >= -3 && t <= 3);
    double z = rng_norm(g);
    sum += z; sq += z * z;
  }
  // The mean of 20000 standard normal deviates has a standard error of about 0.007 and the mean
  // square one of 0.01, so 0.05 leaves ample room.
  EXPECT_NEAR(sum / n, 0, 0.05);
  EXPECT_NEAR(sq / n, 1, 0.05);
  rng_delete(g);
  RandomGenerator *z = rng_createx(7, 9, -1);      /* kept only when valid */
  EXPECT_EQ(z->dist, 0);
  EXPECT_EQ(rng_normal(z), 0);
  rng_delete(z);
}

TEST(Random, ProcessGeneratorSurvivesConcurrentCallers)
{
  rseed(5);
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; i++)
    ts.emplace_back([] { for (int k = 0; k < 20000; k++) { urand(); drand(); } });
  for (auto &t : ts) t.join();
  // How the threads interleave is not fixed, so their draws are not compared. Seeding again must
  // give the first draw of a private generator with the same seed.
  rseed(5);
  RandomGenerator g;
  rng_seed(&g, 5);
  EXPECT_EQ(urand(), rng_uint(&g));
}

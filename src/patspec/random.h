/* random.h: the random number generator of the surrogate data and the
   spectrum estimation.

   Record: RandomGenerator, a xorshift generator with five 32-bit words of
   state (a draw shifts the words and mixes the first and the last into a
   new last word, then scrambles it with a Weyl-like odd multiplier from
   the second), the second deviate of the last normal pair, and a
   distribution code and scale for the scaled deviates.  A generator
   belongs to one thread; separate generators may be used concurrently.

   The process generator (rseed, urand, drand, xrand, brand, randn) is one
   such generator shared by the whole process; its functions take a lock,
   so concurrent callers never corrupt it (their draws interleave).  The
   library itself never uses it: every call that needs random numbers
   works with a generator of its own, so that its results depend only on
   its seed. */
#ifndef TARVO_RANDOM_H
#define TARVO_RANDOM_H

#include <stdint.h>
#include "util/export.h"

typedef struct {
  uint32_t s[5];                /* state words s0 .. s4 */
  double   normal;              /* cached second normal deviate, or NaN */
  int      dist;                /* distribution code 0 .. 3 (kept only) */
  double   scale;               /* width of the scaled deviates */
} RandomGenerator;

TARVO_BEGIN_DECLS

TARVO_API RandomGenerator* rng_create (int seed);
TARVO_API RandomGenerator* rng_createx(int seed, int dist, double scale);
TARVO_API void     rng_delete (RandomGenerator *rng);
/* s0 = seed, s(k+1) = s(k) * 69069 + 362437; five draws discarded */
TARVO_API void     rng_seed   (RandomGenerator *rng, uint32_t seed);
TARVO_API void     rng_seedx  (RandomGenerator *rng, const uint32_t s[5]);
TARVO_API uint32_t rng_uint   (RandomGenerator *rng);
TARVO_API double   rng_dbl    (RandomGenerator *rng);   /* [0, 1), 32 bits */
TARVO_API double   rng_dblx   (RandomGenerator *rng);   /* [0, 1), 64 bits */
TARVO_API int      rng_bit    (RandomGenerator *rng);
TARVO_API double   rng_norm   (RandomGenerator *rng);   /* standard normal */
TARVO_API double   rng_normal (RandomGenerator *rng);   /* normal * scale */
TARVO_API double   rng_rect   (RandomGenerator *rng);   /* [-scale, scale) */
TARVO_API double   rng_triang (RandomGenerator *rng);   /* on [-scale, scale] */

/* the process generator */
TARVO_API void     rseed (uint32_t seed);
TARVO_API uint32_t urand (void);
TARVO_API double   drand (void);
TARVO_API double   xrand (void);
TARVO_API int      brand (void);
/* standard normal deviate from uniform deviates of randfn (polar method;
   the second deviate of a pair is kept for the next call) */
TARVO_API double   randn (double (*randfn)(void));

TARVO_END_DECLS

/* floor(u * n) for a uniform u, clamped to 0 .. n-1 (n > 0) */
static inline int rng_below(RandomGenerator *rng, int n)
{
  int r = (int)(rng_dbl(rng) * (double)n);
  return (r < n) ? r : n - 1;
}

#endif

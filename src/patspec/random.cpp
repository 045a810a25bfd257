/* random.cpp: the random number generator and the process generator. */
#include "patspec/random.h"

#include <cmath>
#include <mutex>

#include "util/alloc.h"

namespace {

RandomGenerator proc = {{0, 0, 0, 0, 0}, NAN, 0, 1.0};
bool proc_seeded = false;
// Guards proc and proc_seeded. It is not recursive, so process() takes no lock itself and relies
// on its callers to hold it.
std::mutex proc_lock;

/* the process generator before its first rseed: seeded with 1 */
RandomGenerator *process()
{
  if (!proc_seeded) { rng_seed(&proc, 1); proc_seeded = true; }
  return &proc;
}

// Polar method: a uniform point in the unit disc gives two independent normal deviates. One is
// returned, the other waits in *cache for the next call; NaN marks an empty cache.
double polar(double (*uniform)(void *), void *data, double *cache)
{
  if (!std::isnan(*cache)) { double d = *cache; *cache = NAN; return d; }
  double a, b, r;
  // Rejects points outside the disc, and the centre, where log(r) / r is undefined. For a = b =
  // 0.5, r is 0.5 and f about 1.665, so both deviates are about 0.833.
  do {
    a = 2 * uniform(data) - 1;
    b = 2 * uniform(data) - 1;
    r = a * a + b * b;
  } while (r <= 0 || r > 1);
  double f = std::sqrt(-2 * std::log(r) / r);
  *cache = a * f;
  return b * f;
}

double gen_uniform(void *rng) { return rng_dbl(static_cast<RandomGenerator*>(rng)); }
double fn_uniform(void *fn)   { return reinterpret_cast<double (*)(void)>(fn)(); }

}  // namespace

extern "C" {

RandomGenerator *rng_create(int seed) { return rng_createx(seed, 0, 1.0); }

RandomGenerator *rng_createx(int seed, int dist, double scale)
{
  auto *rng = static_cast<RandomGenerator*>(tv_malloc(sizeof(RandomGenerator)));
  if (!rng) return nullptr;
  rng_seed(rng, (uint32_t)seed);
  rng->dist  = (dist >= 0 && dist <= 3) ? dist : 0;
  // A scale that is negative or NaN becomes 0, for which the scaled deviates return 0 without
  // drawing.
  rng->scale = (scale > 0) ? scale : 0;
  return rng;
}

void rng_delete(RandomGenerator *rng) { tv_free(rng); }

void rng_seed(RandomGenerator *rng, uint32_t seed)
{
  rng->s[0] = seed;
  // Arithmetic wraps modulo 2^32. Even seed 0 gives s[1] = 362437, so the state is never all zero,
  // from which the generator could not escape.
  for (int k = 0; k < 4; k++) rng->s[k + 1] = rng->s[k] * 69069u + 362437u;
  for (int k = 0; k < 5; k++) rng_uint(rng);
  rng->normal = NAN;
}

// Takes the words as they are and discards no draws; at least one must be nonzero.
void rng_seedx(RandomGenerator *rng, const uint32_t s[5])
{
  for (int k = 0; k < 5; k++) rng->s[k] = s[k];
  rng->normal = NAN;
}

uint32_t rng_uint(RandomGenerator *rng)
{
  uint32_t *s = rng->s;
  uint32_t x = s[0], v = s[4];
  s[0] = s[1]; s[1] = s[2]; s[2] = s[3]; s[3] = s[4];
  uint32_t t = x ^ (x >> 7);
  v = v ^ (v << 6) ^ t ^ (t << 13);
  s[4] = v;
  // s[1] is read after the shift, so it is the former third word. The odd factor makes the
  // multiplication reversible modulo 2^32.
  return v * (2 * s[1] + 1);
}

double rng_dbl(RandomGenerator *rng) { return rng_uint(rng) * 0x1p-32; }

double rng_dblx(RandomGenerator *rng)
{
  double d;
  // Values just below 1 can round up to 1 in a double's 53 bits; those are drawn again.
  do {
    uint32_t a = rng_uint(rng), b = rng_uint(rng);
    d = a * 0x1p-32 + b * 0x1p-64;
  } while (d >= 1);
  return d;
}

int rng_bit(RandomGenerator *rng) { return (int)(rng_uint(rng) >> 31); }

double rng_norm(RandomGenerator *rng) { return polar(gen_uniform, rng, &rng->normal); }

double rng_normal(RandomGenerator *rng)
{ return (rng->scale > 0) ? rng_norm(rng) * rng->scale : 0; }

double rng_rect(RandomGenerator *rng)
{ return (rng->scale > 0) ? (rng_dbl(rng) - 0.5) * 2 * rng->scale : 0; }

double rng_triang(RandomGenerator *rng)
{
  if (rng->scale <= 0) return 0;
  // Inverts the triangular distribution function: with scale 1, u = 0.125 gives -0.5 and u = 0.875
  // gives 0.5.
  double u = rng_dbl(rng);
  return (u < 0.5) ? rng->scale * (std::sqrt(2 * u) - 1)
                   : rng->scale * (1 - std::sqrt(2 * (1 - u)));
}

void rseed(uint32_t seed)
{
  std::lock_guard<std::mutex> g(proc_lock);
  // Setting the flag keeps process() from reseeding with 1 later.
  rng_seed(&proc, seed); proc_seeded = true;
}

uint32_t urand(void) { std::lock_guard<std::mutex> g(proc_lock); return rng_uint(process()); }
double   drand(void) { std::lock_guard<std::mutex> g(proc_lock); return rng_dbl(process()); }
double   xrand(void) { std::lock_guard<std::mutex> g(proc_lock); return rng_dblx(process()); }
int      brand(void) { std::lock_guard<std::mutex> g(proc_lock); return rng_bit(process()); }

double randn(double (*randfn)(void))
{
  /* the uniform deviates may come from the process generator itself, so
     the lock only guards the cached deviate */
  double cache;
  { std::lock_guard<std::mutex> g(proc_lock); cache = process()->normal; process()->normal = NAN; }
  // The deviate was taken and cleared under one lock, so no two threads return the same one.
  if (!std::isnan(cache)) return cache;
  double d = polar(fn_uniform, reinterpret_cast<void*>(randfn), &cache);
  { std::lock_guard<std::mutex> g(proc_lock); process()->normal = cache; }
  return d;
}

}  // extern "C"

/* benchclock.h: wall time and peak memory of a benchmark process. */
#ifndef TARVO_BENCHCLOCK_H
#define TARVO_BENCHCLOCK_H

#include <time.h>
#include <sys/resource.h>

namespace benchclock {

/* monotonic wall time in seconds */
inline double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/* peak resident memory of the process in KiB */
inline long peak_kib() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace benchclock

#endif

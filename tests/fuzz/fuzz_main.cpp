/* fuzz_main.cpp: the program tarvo_fuzz (built only for it, with
   TARVO_FUZZ_MAIN).  Built with clang and -fsanitize=fuzzer it is a
   libFuzzer target (libFuzzer's own options: -max_total_time=N, a corpus
   folder, a crashing input to repeat); otherwise the seeded random driver:
     tarvo_fuzz [--seconds N] [--seed S]
   runs the seeds from S on (default 1) for N seconds (default 60), or with
   --seed alone only that seed, printing its case on disagreement. */
#ifdef TARVO_FUZZ_MAIN

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz.h"
#include "fuzz/fuzz_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string err = fuzz::fuzz_case(data, size);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    std::abort();                         /* libFuzzer keeps the input */
  }
  return 0;
}

#ifndef TARVO_LIBFUZZER
int main(int argc, char **argv) {
  double seconds = 60;
  uint64_t seed = 1;
  bool one = false, timed = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) { seconds = std::atof(argv[i + 1]); timed = true; }
    else if (!std::strcmp(argv[i], "--seed")) { seed = std::strtoull(argv[i + 1], nullptr, 10); one = true; }
    else { std::fprintf(stderr, "usage: tarvo_fuzz [--seconds N] [--seed S]\n"); return 2; }
  }
  if (timed) one = false;
  auto start = std::chrono::steady_clock::now();
  uint64_t n = 0;
  for (;; seed++, n++) {
    std::vector<uint8_t> b = fuzz::seeded_bytes(seed);
    std::string err = fuzz::fuzz_case(b.data(), b.size());
    if (!err.empty()) {
      std::fprintf(stderr, "tarvo_fuzz: seed %llu disagrees:\n%s\n",
                   static_cast<unsigned long long>(seed), err.c_str());
      return 1;
    }
    std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
    if (one || t.count() > seconds) break;
  }
  std::printf("tarvo_fuzz: %llu cases agree\n", static_cast<unsigned long long>(n + 1));
  return 0;
}
#endif

#endif

/* What the tests of the output files' writer share: a dense data set with
   many frequent sets, a file read whole, and the lines of a text sorted
   (the lines that worker threads write, whatever their order). */
#ifndef TARVO_TEST_WRITE_SUPPORT_H
#define TARVO_TEST_WRITE_SUPPORT_H

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "data/tfile.h"

namespace write_test {

/* Transactions that hold most of the items 0..15 (each with probability
   0.75) and a few of 16..99: tens of thousands of frequent sets. */
inline TaFile* dense_file(int tracts, unsigned seed)
{
  std::mt19937 rng(seed);
  std::bernoulli_distribution core(0.75);
  std::uniform_int_distribution<int> noise(16, 99), extra(0, 5);
  std::string text;
  for (int t = 0; t < tracts; t++) {
    for (int i = 0; i < 16; i++) if (core(rng)) text += std::to_string(i) + " ";
    for (int k = extra(rng); k > 0; k--) text += std::to_string(noise(rng)) + " ";
    text += "\n";
  }
  return tf_parse(text.data(), text.size(), TF_NOWGT, nullptr);
}

inline std::string slurp(const std::string &path)
{
  std::string s;
  FILE *in = std::fopen(path.c_str(), "rb");
  char buf[65536];
  for (size_t k; in && (k = std::fread(buf, 1, sizeof buf, in)) > 0; ) s.append(buf, k);
  if (in) std::fclose(in);
  return s;
}

/* the lines of a text, sorted */
inline std::vector<std::string> sorted_lines(const std::string &text)
{
  std::vector<std::string> lines;
  for (size_t p = 0, e; p < text.size(); p = e + 1) {
    e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(p, e - p));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace write_test

#endif

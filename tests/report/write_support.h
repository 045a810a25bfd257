/* What the tests of the output files' writer share: a dense data set with
   many frequent sets, a file read whole, and the lines (or the sets) of a
   text sorted (what worker threads write, whatever their order). */
#ifndef TARVO_TEST_WRITE_SUPPORT_H
#define TARVO_TEST_WRITE_SUPPORT_H

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "binding/toolrun.h"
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

/* Mines into a full device, or into a pipe whose reader stops after
   100 kB (SIGPIPE must be ignored): tr_mine's result with err, and *path
   the file it wrote to. */
inline long long mine_into_failing(TaFile *f, const TrRequest &r, bool pipe_out, TrError *err,
                                   std::string *path)
{
  *path = "/dev/full";
  int fds[2] = { -1, -1 };
  std::thread reader;
  if (pipe_out) {
    if (pipe(fds) != 0) return 0;
    *path = "/dev/fd/" + std::to_string(fds[1]);
    reader = std::thread([&] {
      char buf[4096];
      size_t got = 0;
      for (ssize_t n; got < 100000 && (n = read(fds[0], buf, sizeof buf)) > 0; ) got += (size_t)n;
      close(fds[0]);
    });
  }
  TrOutput out{path->c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
  long long n = tr_mine(f, &r, &out, err);
  if (pipe_out) { close(fds[1]); reader.join(); }
  return n;
}

/* The sets of a text's lines, sorted: each line with the items between
   the header and the information (which starts with infolead) sorted, so
   that sets listed with their items in another order compare equal (a
   parallel run may register perfect extensions in another order). */
inline std::vector<std::string> sorted_sets(const std::string &text, const std::string &header,
                                            const std::string &sep, const std::string &infolead)
{
  std::vector<std::string> sets;
  for (std::string line : sorted_lines(text)) {
    size_t b = line.compare(0, header.size(), header) ? 0 : header.size();
    size_t e = line.rfind(infolead);
    if (e == std::string::npos || e < b) { sets.push_back(line); continue; }
    std::vector<std::string> items;
    for (size_t p = b; p <= e; ) {
      size_t q = line.find(sep, p);
      if (q == std::string::npos || q > e) q = e;
      items.push_back(line.substr(p, q - p));
      p = q + sep.size();
      if (q == e) break;
    }
    std::sort(items.begin(), items.end());
    std::string s = line.substr(0, b);
    for (const std::string &i : items) s += i + "\x01";
    sets.push_back(s + line.substr(e));
  }
  std::sort(sets.begin(), sets.end());
  return sets;
}

}  // namespace write_test

#endif

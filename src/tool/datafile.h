/* datafile.h: reading transaction data files, such as the benchmark data
   sets (header only, C++; used by the benchmark programs and by the tests
   that count on real data, through the library's exported interface).

   A data file has one transaction per line, items as non-negative integers
   separated by blanks (the FIMI format of the public benchmark sets; a
   trailing blank is fine).  Files ending in ".gz" are decompressed by a gzip
   child process that gets the path as an argument, never through a shell.
   The gzip data sets live in shared/data of the nearest directory above
   this file that has one (../shared/data from the repository), or in the
   folder named by the environment variable TARVO_DATA. */
#ifndef TARVO_DATAFILE_H
#define TARVO_DATAFILE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "data/tract.h"

namespace datafile {

inline std::string datadir()
{
  namespace fs = std::filesystem;
  if (const char *d = std::getenv("TARVO_DATA")) return d;   /* another folder */
  for (fs::path p = fs::path(__FILE__).parent_path(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p / "shared" / "data")) return (p / "shared" / "data").string();
    if (p == p.root_path()) break;
  }
  return "../shared/data";
}

/* An open data stream: a file, or the output of a gzip child. */
struct Stream {
  FILE *file = nullptr;
  pid_t child = -1;
};

inline bool open_stream(const std::string &path, Stream *s)
{
  size_t n = path.size();
  if (n < 3 || path.compare(n - 3, 3, ".gz") != 0) {
    s->file = std::fopen(path.c_str(), "r");
    return s->file != nullptr;
  }
  if (access(path.c_str(), R_OK) != 0) return false;
  int fd[2];
  if (pipe(fd) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) { close(fd[0]); close(fd[1]); return false; }
  if (pid == 0) {                       /* child: gzip -dc PATH > pipe */
    dup2(fd[1], 1);
    close(fd[0]); close(fd[1]);
    execlp("gzip", "gzip", "-dc", "--", path.c_str(), (char *)nullptr);
    _exit(127);
  }
  close(fd[1]);
  s->file = fdopen(fd[0], "r");
  s->child = pid;
  return s->file != nullptr;
}

/* Closes the stream; false if the gzip child failed. */
inline bool close_stream(Stream *s)
{
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
  if (s->child < 0) return true;
  int status = 0;
  waitpid(s->child, &status, 0);
  s->child = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* Calls fn(line, length) for every line of the file (without its newline;
   the line may be modified); false if the file cannot be read or fn
   returns false. */
template <class Fn>
bool for_each_line(const std::string &path, Fn fn)
{
  Stream s;
  if (!open_stream(path, &s)) return false;
  char *line = nullptr;
  size_t cap = 0;
  ssize_t len;
  bool ok = true;
  while (ok && (len = getline(&line, &cap, s.file)) >= 0) {
    if (len > 0 && line[len - 1] == '\n') line[--len] = 0;
    ok = fn(line, (size_t)len);
  }
  std::free(line);
  return close_stream(&s) && ok;
}

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/* Calls fn(token) for every blank-separated token of a line, each as a
   null-terminated string (the blanks after tokens are overwritten). */
template <class Fn>
bool for_each_token(char *line, size_t len, Fn fn)
{
  char *p = line, *end = line + len;
  while (p < end) {
    while (p < end && is_blank(*p)) p++;
    if (p >= end) break;
    char *q = p;
    while (q < end && !is_blank(*q)) q++;
    *q = 0;
    if (!fn(p)) return false;
    p = q + 1;
  }
  return true;
}

/* The file's transactions as vectors of item values. */
inline bool read_ints(const std::string &path, std::vector<std::vector<int>> &data)
{
  bool ok = for_each_line(path, [&](char *line, size_t len) {
    std::vector<int> t;
    for_each_token(line, len, [&](const char *tok) { t.push_back(std::atoi(tok)); return true; });
    if (len > 0 || !t.empty()) data.push_back(std::move(t));
    return true;
  });
  return ok && !data.empty();
}

/* The data set as a bag over a new item base (items named by their text,
   unit weights), as a C program fills one; copies = k adds every
   transaction k times (for scaling runs).  Null if the file is missing or
   empty or memory runs out. */
inline TransactionBag *read_bag(const std::string &path, int copies = 1)
{
  TransactionBag *bag = tbg_create(nullptr);
  if (!bag) return nullptr;
  ItemBase *base = tbg_base(bag);
  bool ok = for_each_line(path, [&](char *line, size_t len) {
    ib_clear(base);
    if (!for_each_token(line, len, [&](const char *tok) { return ib_add2ta(base, tok) >= 0; }))
      return false;
    for (int k = 0; k < copies; k++) {   /* each copy counts in the frequencies */
      ib_finta(base, 1);
      if (tbg_addib(bag) < 0) return false;
    }
    return true;
  });
  if (!ok || tbg_cnt(bag) == 0) { tbg_delete(bag, 1); return nullptr; }
  return bag;
}

}  // namespace datafile

#endif

/* fimi.h: reading transaction files for the benchmarks and data tests.

   A data file has one transaction per line, items separated by blanks (the
   FIMI format of the public benchmark sets; a trailing blank is fine).
   Files ending in ".gz" are decompressed by a gzip child process that gets
   the path as an argument, never through a shell.  read_fimi() fills a new
   transaction bag over a new item base with string item names, the way a C
   program would use the library. */
#ifndef TARVO_BENCH_FIMI_H
#define TARVO_BENCH_FIMI_H

#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/tract.h"

namespace fimi {

/* An open data stream: a file, or the output of a gzip child. */
struct Stream {
  FILE *file = nullptr;
  pid_t child = -1;
};

inline bool ends_with(const char *s, const char *suffix) {
  size_t n = strlen(s), m = strlen(suffix);
  return n >= m && strcmp(s + n - m, suffix) == 0;
}

inline bool open_stream(const char *path, Stream *s) {
  if (!ends_with(path, ".gz")) {
    s->file = fopen(path, "r");
    return s->file != nullptr;
  }
  if (access(path, R_OK) != 0) return false;
  int fd[2];
  if (pipe(fd) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) { close(fd[0]); close(fd[1]); return false; }
  if (pid == 0) {                       /* child: gzip -dc PATH > pipe */
    dup2(fd[1], 1);
    close(fd[0]); close(fd[1]);
    execlp("gzip", "gzip", "-dc", "--", path, (char *)nullptr);
    _exit(127);
  }
  close(fd[1]);
  s->file = fdopen(fd[0], "r");
  s->child = pid;
  return s->file != nullptr;
}

/* Closes the stream; false if the gzip child failed. */
inline bool close_stream(Stream *s) {
  if (s->file) fclose(s->file);
  s->file = nullptr;
  if (s->child < 0) return true;
  int status = 0;
  waitpid(s->child, &status, 0);
  s->child = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* Reads a data file into a new bag (item names are the tokens); copies
   = k repeats every transaction k times (for scaling runs).  Returns null
   when the file cannot be read or memory runs out. */
inline TransactionBag *read_fimi(const char *path, int copies = 1) {
  Stream s;
  if (!open_stream(path, &s)) return nullptr;
  ItemBase *base = ib_create(0, 0, nullptr, nullptr, nullptr, nullptr);
  TransactionBag *bag = base ? tbg_create(base) : nullptr;
  if (!bag) { if (base) ib_delete(base); close_stream(&s); return nullptr; }
  bool ok = true;
  char *line = nullptr;
  size_t cap = 0;
  while (ok && getline(&line, &cap, s.file) >= 0) {
    ib_clear(base);
    for (char *tok = strtok(line, " \t\r\n"); tok; tok = strtok(nullptr, " \t\r\n"))
      if (ib_add2ta(base, tok) < 0) { ok = false; break; }
    if (!ok) break;
    for (int k = 0; k < copies && ok; k++) {   /* each copy counts in the frequencies */
      ib_finta(base, 1);
      ok = tbg_addib(bag) >= 0;
    }
  }
  free(line);
  if (!close_stream(&s)) ok = false;
  if (!ok) { tbg_delete(bag, 1); return nullptr; }
  return bag;
}

}  // namespace fimi

#endif

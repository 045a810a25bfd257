/* A C program on libtarvo.so: every module header compiles as C, and the
   utility operations work through the shared library. */
#include "all_headers.h"

#include <stdio.h>
#include <string.h>

/* A failed CHECK prints its place and condition, then carries on, so a single run shows every
   failure; main turns a nonzero count into exit status 1. */
static int failures = 0;
#define CHECK(cond) \
  do { if (!(cond)) { fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); failures++; } } while (0)

/* Gets the array elements themselves, not pointers to them as a qsort comparison would. */
static int cmp_str(const void *a, const void *b, void *data) {
  (void)data;
  return strcmp((const char *)a, (const char *)b);
}

int main(void) {
  int v[] = {4, 1, 3, 1, 2};
  int_qsort(v, 5, 1);
  CHECK(v[0] == 1 && v[4] == 4);
  CHECK(int_unique(v, 5) == 4);
  CHECK(int_bsearch(3, v, 4) == 2);

  const char *w[] = {"pear", "apple", "fig"};
  /* Direction -1 sorts downwards to pear, fig, apple; the identifiers 0, 1, 2 checked below follow
     from this order. */
  ptr_qsort((void **)w, 3, -1, cmp_str, NULL);
  CHECK(strcmp(w[0], "pear") == 0 && strcmp(w[2], "apple") == 0);

  MemorySystem *ms = ms_create(24, 100);
  CHECK(ms != NULL);
  void *a = ms_alloc(ms);
  CHECK(ms_push(ms) == 1);
  ms_alloc(ms);
  /* The pop gives back the block taken after the push, so only a is still in use. */
  CHECK(ms_pop(ms) == 0 && ms_used(ms) == 1);
  ms_free(ms, a);
  ms_delete(ms);

  IdentifierMap *idm = idm_create(0, 0, NULL, NULL, NULL, NULL);
  CHECK(idm != NULL);
  for (int i = 0; i < 3; i++) {
    int *id = (int *)st_insert(idm, w[i], 0, st_strsize(w[i]), sizeof(int));
    CHECK(id != NULL && id != ST_EXISTS && *id == i);
  }
  CHECK(st_insert(idm, "fig", 0, 4, sizeof(int)) == ST_EXISTS);
  CHECK(idm_getid(idm, "fig") == 1 && idm_cnt(idm) == 3);
  CHECK(strcmp((const char *)idm_key(idm_byid(idm, 2)), "apple") == 0);
  idm_delete(idm);

  sig_abort(3);
  CHECK(sig_aborted() == 3);
  sig_abort(0);

  if (failures == 0) printf("c_program: ok\n");
  return failures != 0;
}

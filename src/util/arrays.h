/* arrays.h: in-place sorting and searching of plain arrays.

   The same operations exist for several element types, one family per type,
   named <family>_<operation>:
   - element families: sht (short), int, lng (long), dif (ptrdiff_t),
     siz (size_t), flt (float), dbl (double), ptr (pointers ordered by a
     comparison function), obj (objects of a given size of at most 256 bytes,
     ordered by a comparison function);
   - index families <i>2<k>: arrays of indices (i: int, l: long, x: ptrdiff_t)
     ordered by the values they select in a key array (k: i int, l long,
     x ptrdiff_t, z size_t, f float, d double, p pointers compared by a
     function), or by a function on the indices themselves (k: c).

   Operations (n: number of elements; dir >= 0 ascending, < 0 descending):
   - _move: moves the block of cnt elements at off so that it starts at pos
     (pos before the block) or ends at pos (pos behind the block); the
     elements in between shift over; a pos inside the block does nothing.
   - _select: moves k randomly chosen elements to the front (partial
     Fisher-Yates with rand() in [0, 1)); _shuffle: a random permutation.
   - _reverse; _qsort (median-of-three quicksort, then insertion sort);
     _heapsort; ptr_mrgsort: stable merge sort (buf: n pointers, or null to
     allocate one for the call; -1 if that fails, the array unchanged).
   - _unique: removes consecutive equal elements of a sorted array, returns
     the new count (ptr: del(element, deldata) is called on each removed
     element if del is not null).
   - _bsearch: index of an element equal to key (the first one the halving
     meets), or -1; _bisect: index of the last element equal to key if there
     is one, else the number of elements smaller than key.
   - _quantile: the element of rank k (0-based, ascending); the array is
     partially reordered.

   No operation validates its arguments: counts, offsets and ranks must lie
   within the array; the searches and _unique need sorted input.  Only
   ptr_mrgsort without buffer and _move of more than 1024 elements allocate;
   a move whose buffer cannot be allocated proceeds in steps of 1024. */
#ifndef TARVO_ARRAYS_H
#define TARVO_ARRAYS_H

#include <stddef.h>

#include "util/export.h"

/* random number in [0, 1) */
typedef double RANDFN(void);
/* order of two objects: negative, 0 or positive */
typedef int    CMPFN(const void *a, const void *b, void *data);
/* called on an element removed by ptr_unique */
typedef void   ELEMFN(void *obj, void *data);
/* order of two indices (index families with key type c) */
typedef int    INTCMPFN(int a, int b, void *data);
typedef int    LNGCMPFN(long a, long b, void *data);
typedef int    DIFCMPFN(ptrdiff_t a, ptrdiff_t b, void *data);

TARVO_BEGIN_DECLS

/* sht: short */
TARVO_API void      sht_move(short *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      sht_select(short *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      sht_shuffle(short *array, size_t n, RANDFN *rand);
TARVO_API void      sht_reverse(short *array, size_t n);
TARVO_API void      sht_qsort(short *array, size_t n, int dir);
TARVO_API void      sht_heapsort(short *array, size_t n, int dir);
TARVO_API size_t    sht_unique(short *array, size_t n);
TARVO_API ptrdiff_t sht_bsearch(short key, const short *array, size_t n);
TARVO_API size_t    sht_bisect(short key, const short *array, size_t n);
TARVO_API short     sht_quantile(short *array, size_t n, size_t k);

/* int: int */
TARVO_API void      int_move(int *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      int_select(int *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      int_shuffle(int *array, size_t n, RANDFN *rand);
TARVO_API void      int_reverse(int *array, size_t n);
TARVO_API void      int_qsort(int *array, size_t n, int dir);
TARVO_API void      int_heapsort(int *array, size_t n, int dir);
TARVO_API size_t    int_unique(int *array, size_t n);
TARVO_API ptrdiff_t int_bsearch(int key, const int *array, size_t n);
TARVO_API size_t    int_bisect(int key, const int *array, size_t n);
TARVO_API int       int_quantile(int *array, size_t n, size_t k);

/* lng: long */
TARVO_API void      lng_move(long *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      lng_select(long *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      lng_shuffle(long *array, size_t n, RANDFN *rand);
TARVO_API void      lng_reverse(long *array, size_t n);
TARVO_API void      lng_qsort(long *array, size_t n, int dir);
TARVO_API void      lng_heapsort(long *array, size_t n, int dir);
TARVO_API size_t    lng_unique(long *array, size_t n);
TARVO_API ptrdiff_t lng_bsearch(long key, const long *array, size_t n);
TARVO_API size_t    lng_bisect(long key, const long *array, size_t n);
TARVO_API long      lng_quantile(long *array, size_t n, size_t k);

/* dif: ptrdiff_t */
TARVO_API void      dif_move(ptrdiff_t *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      dif_select(ptrdiff_t *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      dif_shuffle(ptrdiff_t *array, size_t n, RANDFN *rand);
TARVO_API void      dif_reverse(ptrdiff_t *array, size_t n);
TARVO_API void      dif_qsort(ptrdiff_t *array, size_t n, int dir);
TARVO_API void      dif_heapsort(ptrdiff_t *array, size_t n, int dir);
TARVO_API size_t    dif_unique(ptrdiff_t *array, size_t n);
TARVO_API ptrdiff_t dif_bsearch(ptrdiff_t key, const ptrdiff_t *array, size_t n);
TARVO_API size_t    dif_bisect(ptrdiff_t key, const ptrdiff_t *array, size_t n);
TARVO_API ptrdiff_t dif_quantile(ptrdiff_t *array, size_t n, size_t k);

/* siz: size_t */
TARVO_API void      siz_move(size_t *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      siz_select(size_t *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      siz_shuffle(size_t *array, size_t n, RANDFN *rand);
TARVO_API void      siz_reverse(size_t *array, size_t n);
TARVO_API void      siz_qsort(size_t *array, size_t n, int dir);
TARVO_API void      siz_heapsort(size_t *array, size_t n, int dir);
TARVO_API size_t    siz_unique(size_t *array, size_t n);
TARVO_API ptrdiff_t siz_bsearch(size_t key, const size_t *array, size_t n);
TARVO_API size_t    siz_bisect(size_t key, const size_t *array, size_t n);
TARVO_API size_t    siz_quantile(size_t *array, size_t n, size_t k);

/* flt: float */
TARVO_API void      flt_move(float *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      flt_select(float *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      flt_shuffle(float *array, size_t n, RANDFN *rand);
TARVO_API void      flt_reverse(float *array, size_t n);
TARVO_API void      flt_qsort(float *array, size_t n, int dir);
TARVO_API void      flt_heapsort(float *array, size_t n, int dir);
TARVO_API size_t    flt_unique(float *array, size_t n);
TARVO_API ptrdiff_t flt_bsearch(float key, const float *array, size_t n);
TARVO_API size_t    flt_bisect(float key, const float *array, size_t n);
TARVO_API float     flt_quantile(float *array, size_t n, size_t k);

/* dbl: double */
TARVO_API void      dbl_move(double *array, size_t off, size_t cnt, size_t pos);
TARVO_API void      dbl_select(double *array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      dbl_shuffle(double *array, size_t n, RANDFN *rand);
TARVO_API void      dbl_reverse(double *array, size_t n);
TARVO_API void      dbl_qsort(double *array, size_t n, int dir);
TARVO_API void      dbl_heapsort(double *array, size_t n, int dir);
TARVO_API size_t    dbl_unique(double *array, size_t n);
TARVO_API ptrdiff_t dbl_bsearch(double key, const double *array, size_t n);
TARVO_API size_t    dbl_bisect(double key, const double *array, size_t n);
TARVO_API double    dbl_quantile(double *array, size_t n, size_t k);

/* ptr: pointers ordered by cmp(a, b, data) */
TARVO_API void      ptr_move(void **array, size_t off, size_t cnt, size_t pos);
TARVO_API void      ptr_select(void **array, size_t n, size_t k, RANDFN *rand);
TARVO_API void      ptr_shuffle(void **array, size_t n, RANDFN *rand);
TARVO_API void      ptr_reverse(void **array, size_t n);
TARVO_API void      ptr_qsort(void **array, size_t n, int dir, CMPFN *cmp, void *data);
TARVO_API void      ptr_heapsort(void **array, size_t n, int dir, CMPFN *cmp, void *data);
TARVO_API int       ptr_mrgsort(void **array, size_t n, int dir, CMPFN *cmp, void *data,
                              void **buf);
TARVO_API size_t    ptr_unique(void **array, size_t n, CMPFN *cmp, void *data,
                              ELEMFN *del, void *deldata);
TARVO_API ptrdiff_t ptr_bsearch(const void *key, void *const *array, size_t n,
                              CMPFN *cmp, void *data);
TARVO_API size_t    ptr_bisect(const void *key, void *const *array, size_t n,
                              CMPFN *cmp, void *data);
TARVO_API void *    ptr_quantile(void **array, size_t n, size_t k, CMPFN *cmp, void *data);

/* obj: objects of `size` bytes (at most 256) ordered by cmp(a, b, data) */
TARVO_API void      obj_move(void *array, size_t off, size_t cnt, size_t pos, size_t size);
TARVO_API void      obj_select(void *array, size_t n, size_t k, RANDFN *rand, size_t size);
TARVO_API void      obj_shuffle(void *array, size_t n, RANDFN *rand, size_t size);
TARVO_API void      obj_reverse(void *array, size_t n, size_t size);
TARVO_API void      obj_qsort(void *array, size_t n, int dir, CMPFN *cmp, void *data,
                              size_t size);
TARVO_API void      obj_heapsort(void *array, size_t n, int dir, CMPFN *cmp, void *data,
                              size_t size);
TARVO_API size_t    obj_unique(void *array, size_t n, CMPFN *cmp, void *data, size_t size);
TARVO_API ptrdiff_t obj_bsearch(const void *key, const void *array, size_t n,
                              CMPFN *cmp, void *data, size_t size);
TARVO_API size_t    obj_bisect(const void *key, const void *array, size_t n,
                              CMPFN *cmp, void *data, size_t size);
TARVO_API void *    obj_quantile(void *array, size_t n, size_t k, CMPFN *cmp, void *data,
                              size_t size);

/* i2*: int indices */
TARVO_API void      i2i_qsort(int *index, size_t n, int dir, const int *keys);
TARVO_API void      i2i_heapsort(int *index, size_t n, int dir, const int *keys);
TARVO_API int       i2i_quantile(int *index, size_t n, size_t k, const int *keys);
TARVO_API ptrdiff_t i2i_bsearch(int key, const int *index, size_t n, const int *keys);
TARVO_API size_t    i2i_bisect(int key, const int *index, size_t n, const int *keys);
TARVO_API void      i2l_qsort(int *index, size_t n, int dir, const long *keys);
TARVO_API void      i2l_heapsort(int *index, size_t n, int dir, const long *keys);
TARVO_API int       i2l_quantile(int *index, size_t n, size_t k, const long *keys);
TARVO_API ptrdiff_t i2l_bsearch(long key, const int *index, size_t n, const long *keys);
TARVO_API size_t    i2l_bisect(long key, const int *index, size_t n, const long *keys);
TARVO_API void      i2x_qsort(int *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API void      i2x_heapsort(int *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API int       i2x_quantile(int *index, size_t n, size_t k, const ptrdiff_t *keys);
TARVO_API ptrdiff_t i2x_bsearch(ptrdiff_t key, const int *index, size_t n, const ptrdiff_t *keys);
TARVO_API size_t    i2x_bisect(ptrdiff_t key, const int *index, size_t n, const ptrdiff_t *keys);
TARVO_API void      i2z_qsort(int *index, size_t n, int dir, const size_t *keys);
TARVO_API void      i2z_heapsort(int *index, size_t n, int dir, const size_t *keys);
TARVO_API int       i2z_quantile(int *index, size_t n, size_t k, const size_t *keys);
TARVO_API ptrdiff_t i2z_bsearch(size_t key, const int *index, size_t n, const size_t *keys);
TARVO_API size_t    i2z_bisect(size_t key, const int *index, size_t n, const size_t *keys);
TARVO_API void      i2f_qsort(int *index, size_t n, int dir, const float *keys);
TARVO_API void      i2f_heapsort(int *index, size_t n, int dir, const float *keys);
TARVO_API int       i2f_quantile(int *index, size_t n, size_t k, const float *keys);
TARVO_API ptrdiff_t i2f_bsearch(float key, const int *index, size_t n, const float *keys);
TARVO_API size_t    i2f_bisect(float key, const int *index, size_t n, const float *keys);
TARVO_API void      i2d_qsort(int *index, size_t n, int dir, const double *keys);
TARVO_API void      i2d_heapsort(int *index, size_t n, int dir, const double *keys);
TARVO_API int       i2d_quantile(int *index, size_t n, size_t k, const double *keys);
TARVO_API ptrdiff_t i2d_bsearch(double key, const int *index, size_t n, const double *keys);
TARVO_API size_t    i2d_bisect(double key, const int *index, size_t n, const double *keys);
TARVO_API void      i2p_qsort(int *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API void      i2p_heapsort(int *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API ptrdiff_t i2p_bsearch(const void *key, const int *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API size_t    i2p_bisect(const void *key, const int *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API void      i2c_qsort(int *index, size_t n, int dir, INTCMPFN *cmp, void *data);
TARVO_API void      i2c_heapsort(int *index, size_t n, int dir, INTCMPFN *cmp, void *data);

/* l2*: long indices */
TARVO_API void      l2i_qsort(long *index, size_t n, int dir, const int *keys);
TARVO_API void      l2i_heapsort(long *index, size_t n, int dir, const int *keys);
TARVO_API long      l2i_quantile(long *index, size_t n, size_t k, const int *keys);
TARVO_API ptrdiff_t l2i_bsearch(int key, const long *index, size_t n, const int *keys);
TARVO_API size_t    l2i_bisect(int key, const long *index, size_t n, const int *keys);
TARVO_API void      l2l_qsort(long *index, size_t n, int dir, const long *keys);
TARVO_API void      l2l_heapsort(long *index, size_t n, int dir, const long *keys);
TARVO_API long      l2l_quantile(long *index, size_t n, size_t k, const long *keys);
TARVO_API ptrdiff_t l2l_bsearch(long key, const long *index, size_t n, const long *keys);
TARVO_API size_t    l2l_bisect(long key, const long *index, size_t n, const long *keys);
TARVO_API void      l2x_qsort(long *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API void      l2x_heapsort(long *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API long      l2x_quantile(long *index, size_t n, size_t k, const ptrdiff_t *keys);
TARVO_API ptrdiff_t l2x_bsearch(ptrdiff_t key, const long *index, size_t n, const ptrdiff_t *keys);
TARVO_API size_t    l2x_bisect(ptrdiff_t key, const long *index, size_t n, const ptrdiff_t *keys);
TARVO_API void      l2z_qsort(long *index, size_t n, int dir, const size_t *keys);
TARVO_API void      l2z_heapsort(long *index, size_t n, int dir, const size_t *keys);
TARVO_API long      l2z_quantile(long *index, size_t n, size_t k, const size_t *keys);
TARVO_API ptrdiff_t l2z_bsearch(size_t key, const long *index, size_t n, const size_t *keys);
TARVO_API size_t    l2z_bisect(size_t key, const long *index, size_t n, const size_t *keys);
TARVO_API void      l2f_qsort(long *index, size_t n, int dir, const float *keys);
TARVO_API void      l2f_heapsort(long *index, size_t n, int dir, const float *keys);
TARVO_API long      l2f_quantile(long *index, size_t n, size_t k, const float *keys);
TARVO_API ptrdiff_t l2f_bsearch(float key, const long *index, size_t n, const float *keys);
TARVO_API size_t    l2f_bisect(float key, const long *index, size_t n, const float *keys);
TARVO_API void      l2d_qsort(long *index, size_t n, int dir, const double *keys);
TARVO_API void      l2d_heapsort(long *index, size_t n, int dir, const double *keys);
TARVO_API long      l2d_quantile(long *index, size_t n, size_t k, const double *keys);
TARVO_API ptrdiff_t l2d_bsearch(double key, const long *index, size_t n, const double *keys);
TARVO_API size_t    l2d_bisect(double key, const long *index, size_t n, const double *keys);
TARVO_API void      l2p_qsort(long *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API void      l2p_heapsort(long *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API ptrdiff_t l2p_bsearch(const void *key, const long *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API size_t    l2p_bisect(const void *key, const long *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API void      l2c_qsort(long *index, size_t n, int dir, LNGCMPFN *cmp, void *data);
TARVO_API void      l2c_heapsort(long *index, size_t n, int dir, LNGCMPFN *cmp, void *data);

/* x2*: ptrdiff_t indices */
TARVO_API void      x2i_qsort(ptrdiff_t *index, size_t n, int dir, const int *keys);
TARVO_API void      x2i_heapsort(ptrdiff_t *index, size_t n, int dir, const int *keys);
TARVO_API ptrdiff_t x2i_quantile(ptrdiff_t *index, size_t n, size_t k, const int *keys);
TARVO_API ptrdiff_t x2i_bsearch(int key, const ptrdiff_t *index, size_t n, const int *keys);
TARVO_API size_t    x2i_bisect(int key, const ptrdiff_t *index, size_t n, const int *keys);
TARVO_API void      x2l_qsort(ptrdiff_t *index, size_t n, int dir, const long *keys);
TARVO_API void      x2l_heapsort(ptrdiff_t *index, size_t n, int dir, const long *keys);
TARVO_API ptrdiff_t x2l_quantile(ptrdiff_t *index, size_t n, size_t k, const long *keys);
TARVO_API ptrdiff_t x2l_bsearch(long key, const ptrdiff_t *index, size_t n, const long *keys);
TARVO_API size_t    x2l_bisect(long key, const ptrdiff_t *index, size_t n, const long *keys);
TARVO_API void      x2x_qsort(ptrdiff_t *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API void      x2x_heapsort(ptrdiff_t *index, size_t n, int dir, const ptrdiff_t *keys);
TARVO_API ptrdiff_t x2x_quantile(ptrdiff_t *index, size_t n, size_t k, const ptrdiff_t *keys);
TARVO_API ptrdiff_t x2x_bsearch(ptrdiff_t key, const ptrdiff_t *index, size_t n, const ptrdiff_t *keys);
TARVO_API size_t    x2x_bisect(ptrdiff_t key, const ptrdiff_t *index, size_t n, const ptrdiff_t *keys);
TARVO_API void      x2z_qsort(ptrdiff_t *index, size_t n, int dir, const size_t *keys);
TARVO_API void      x2z_heapsort(ptrdiff_t *index, size_t n, int dir, const size_t *keys);
TARVO_API ptrdiff_t x2z_quantile(ptrdiff_t *index, size_t n, size_t k, const size_t *keys);
TARVO_API ptrdiff_t x2z_bsearch(size_t key, const ptrdiff_t *index, size_t n, const size_t *keys);
TARVO_API size_t    x2z_bisect(size_t key, const ptrdiff_t *index, size_t n, const size_t *keys);
TARVO_API void      x2f_qsort(ptrdiff_t *index, size_t n, int dir, const float *keys);
TARVO_API void      x2f_heapsort(ptrdiff_t *index, size_t n, int dir, const float *keys);
TARVO_API ptrdiff_t x2f_quantile(ptrdiff_t *index, size_t n, size_t k, const float *keys);
TARVO_API ptrdiff_t x2f_bsearch(float key, const ptrdiff_t *index, size_t n, const float *keys);
TARVO_API size_t    x2f_bisect(float key, const ptrdiff_t *index, size_t n, const float *keys);
TARVO_API void      x2d_qsort(ptrdiff_t *index, size_t n, int dir, const double *keys);
TARVO_API void      x2d_heapsort(ptrdiff_t *index, size_t n, int dir, const double *keys);
TARVO_API ptrdiff_t x2d_quantile(ptrdiff_t *index, size_t n, size_t k, const double *keys);
TARVO_API ptrdiff_t x2d_bsearch(double key, const ptrdiff_t *index, size_t n, const double *keys);
TARVO_API size_t    x2d_bisect(double key, const ptrdiff_t *index, size_t n, const double *keys);
TARVO_API void      x2p_qsort(ptrdiff_t *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API void      x2p_heapsort(ptrdiff_t *index, size_t n, int dir, void *const *keys,
                              CMPFN *cmp, void *data);
TARVO_API ptrdiff_t x2p_bsearch(const void *key, const ptrdiff_t *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API size_t    x2p_bisect(const void *key, const ptrdiff_t *index, size_t n,
                              void *const *keys, CMPFN *cmp, void *data);
TARVO_API void      x2c_qsort(ptrdiff_t *index, size_t n, int dir, DIFCMPFN *cmp, void *data);
TARVO_API void      x2c_heapsort(ptrdiff_t *index, size_t n, int dir, DIFCMPFN *cmp, void *data);

TARVO_END_DECLS

#endif

/*
 * Exercises a hash table with typed keys and nested block levels, and an identifier map that
 * numbers its entries from 0. The int helpers serve both kinds of table, since the map is filled
 * and searched through the same insert and lookup calls. Deletions are observed through a global
 * list of data addresses, and allocation failures are provoked with a global countdown that has to
 * be switched off again. Expected results are fixed numbers or, for the random run, a std::map
 * kept in step.
 */
#include "util/symtab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "util/alloc.h"

namespace {

// The tests never write id: the identifier map stores the entry's number at the start of the data
// area, so id must stay the first member. value is the tests' own payload.
struct Rec { int id; int value; };           // data area of the map tests

// Shared by the tests, so each one that reads it clears it first. The addresses are only compared,
// never followed, as the entries behind them have been deleted.
std::vector<void *> deleted;                 // data areas passed to delfn
void note_delete(void *data) { deleted.push_back(data); }

size_t same_hash(const void *, int) { return 42; }   // every key collides

// Passing the address of a parameter works because the table copies the key. The result is the new
// data area, nullptr if an allocation fails, or ST_EXISTS if key and type are already present on
// the current block level.
void *insert_int(SymbolTable *t, int key, int type = 0, size_t size = sizeof(Rec)) {
  return st_insert(t, &key, type, sizeof key, size);
}
void *lookup_int(SymbolTable *t, int key, int type = 0) { return st_lookup(t, &key, type); }

TEST(SymTab, StockKeyFunctions) {
  EXPECT_EQ(st_strhash("abc", 0), 6135794u);
  EXPECT_EQ(st_strhash("abc", 5), 85202049u);
  EXPECT_EQ(st_strhash("", -1), SIZE_MAX);   // the key type is sign-extended
  EXPECT_EQ(st_strsize("abc"), 4u);
  EXPECT_EQ(st_strcmp("abc", "abc", nullptr), 0);
  EXPECT_EQ(st_strcmp("abc", "abd", nullptr), -1);

  int i = -2;
  EXPECT_EQ(st_inthash(&i, 1), static_cast<size_t>(-1));    // (-2 ^ 1) = -1
  EXPECT_EQ(st_intsize(&i), 4u);
  int j = -2, k = 3;
  EXPECT_EQ(st_intcmp(&i, &j, nullptr), 0);
  EXPECT_EQ(st_intcmp(&i, &k, nullptr), -1);
  long l = 0x100000000L;
  // The value needs more than 32 bits and the type -1 widens to all ones, so the xor flips every
  // bit; cutting either operand to 32 bits would change the result.
  EXPECT_EQ(st_lnghash(&l, -1), ~size_t(0x100000000));
  EXPECT_EQ(st_lngsize(&l), 8u);
  void *p = &l, *q = &l;
  EXPECT_EQ(st_ptrhash(&p, 0), reinterpret_cast<size_t>(&l));
  EXPECT_EQ(st_ptrcmp(&p, &q, nullptr), 0);
  size_t z = 7;
  ptrdiff_t d = -7;
  EXPECT_EQ(st_sizhash(&z, 1), 6u);
  EXPECT_EQ(st_difhash(&d, 0), static_cast<size_t>(-7));
  EXPECT_EQ(st_sizsize(&z) + st_difsize(&d) + st_ptrsize(&p), 24u);
  EXPECT_EQ(st_difcmp(&d, &d, nullptr) + st_sizcmp(&z, &z, nullptr), 0);
}

TEST(SymTab, CollidingKeysInsertLookupRemove) {
  deleted.clear();
  SymbolTable *t = st_create(7, 7, same_hash, nullptr, nullptr, note_delete);
  const char *names[] = {"a", "bb", "ccc", "dd", "e"};
  std::map<std::string, void *> data;
  for (const char *n : names) {
    // st_strsize counts the terminating zero (4 for "abc"), so the copied key is a complete string
    // that st_key can hand back.
    void *d = st_insert(t, n, 0, st_strsize(n), 3);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d, ST_EXISTS);
    EXPECT_STREQ(static_cast<const char *>(st_key(d)), n);
    EXPECT_NE(st_key(d), static_cast<const void *>(n));   // the key is copied
    data[n] = d;
  }
  EXPECT_EQ(st_insert(t, "ccc", 0, 4, 3), ST_EXISTS);
  EXPECT_EQ(st_cnt(t), 5u);
  void *other = st_insert(t, "ccc", 1, 4, 3);   // another key type: new entry
  EXPECT_NE(other, ST_EXISTS);
  EXPECT_EQ(st_lookup(t, "ccc", 1), other);
  for (const char *n : names) EXPECT_EQ(st_lookup(t, n, 0), data[n]) << n;

  // All entries share one chain and "bb" lies between others, so the lookups below also prove that
  // the chain was joined up again around the gap.
  EXPECT_EQ(st_remove(t, "bb", 0), 0);
  EXPECT_EQ(st_remove(t, "bb", 0), -1);
  EXPECT_EQ(st_remove(t, "zz", 0), -1);
  EXPECT_EQ(deleted, std::vector<void *>{data["bb"]});
  EXPECT_EQ(st_lookup(t, "bb", 0), nullptr);
  EXPECT_EQ(st_lookup(t, "dd", 0), data["dd"]);
  EXPECT_EQ(st_lookup(t, "ccc", 0), data["ccc"]);
  EXPECT_EQ(st_cnt(t), 5u);
  st_delete(t);
  // One call came from removing "bb", five from st_delete for the entries still present.
  EXPECT_EQ(deleted.size(), 6u);             // each entry's data once
}

// Random operations on a table with a weak hash against std::map.
TEST(SymTab, AgreesWithAMapUnderRandomOperations) {
  // Hashes stay within 0 to 4, so at most five buckets are ever used and chains remain long
  // however far the table grows.
  auto weak = [](const void *key, int type) -> size_t { return st_inthash(key, type) % 5; };
  SymbolTable *t = st_create(3, 50, weak, st_intcmp, nullptr, nullptr);
  std::map<int, int> ref;
  std::mt19937 rng(7);
  for (int step = 0; step < 5000; step++) {
    // Just 200 different keys, -100 to 99, so that duplicates, hits and misses all occur often.
    int key = static_cast<int>(rng() % 200) - 100;
    switch (rng() % 3) {
      case 0: {
        auto d = static_cast<Rec *>(insert_int(t, key));
        if (ref.count(key)) { EXPECT_EQ(static_cast<void *>(d), ST_EXISTS); break; }
        ASSERT_NE(d, nullptr);
        d->value = step;
        ref[key] = step;
        break;
      }
      // erase returns the number of elements removed, which yields the expected result and updates
      // the reference in the same step.
      case 1: EXPECT_EQ(st_remove(t, &key, 0), ref.erase(key) ? 0 : -1); break;
      default: {
        auto d = static_cast<Rec *>(lookup_int(t, key));
        if (!ref.count(key)) EXPECT_EQ(d, nullptr);
        else { ASSERT_NE(d, nullptr); EXPECT_EQ(d->value, ref[key]); }
      }
    }
    ASSERT_EQ(st_cnt(t), ref.size());
  }
  // Each growth doubles the size and adds one: 3, 7, 15, 31; the next step would be 63 and is cut
  // to 50.
  EXPECT_EQ(t->size, 50u);                   // grown up to the maximum
  st_delete(t);
}

TEST(SymTab, BucketsGrowOnceEntriesOutnumberThem) {
  SymbolTable *t = st_create(0, 0, st_inthash, st_intcmp, nullptr, nullptr);
  EXPECT_EQ(t->size, 32767u);
  EXPECT_EQ(t->max, 4194303u);
  for (int i = 0; i < 32768; i++) ASSERT_NE(insert_int(t, i, 0, 4), nullptr);
  // Growth is decided before an entry is added, by comparing the count with the size. The last
  // insertion of the loop found 32767 entries in 32767 buckets, which is not yet more; the next
  // one finds 32768 and grows to 2 * 32767 + 1 = 65535.
  EXPECT_EQ(t->size, 32767u);
  insert_int(t, 32768, 0, 4);
  EXPECT_EQ(t->size, 65535u);
  for (int i = 0; i <= 32768; i++) ASSERT_NE(lookup_int(t, i), nullptr) << i;
  st_delete(t);

  t = st_create(3, 0, st_inthash, st_intcmp, nullptr, nullptr);
  for (int i = 0; i < 4; i++) insert_int(t, i, 0, 4);
  // With 4 entries in 3 buckets the next insertion first tries to grow, so the first allocation is
  // the new bucket array. Only that one fails; the entry's own allocation succeeds.
  tv_alloc_failat(1);                        // the growth fails: ignored
  void *d = insert_int(t, 4, 0, 4);
  tv_alloc_failat(0);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(t->size, 3u);
  EXPECT_EQ(lookup_int(t, 4), d);
  insert_int(t, 5, 0, 4);                    // grows on the next insertion
  EXPECT_EQ(t->size, 7u);
  st_delete(t);
}

TEST(SymTab, BlockLevelsShadowAndEnd) {
  deleted.clear();
  SymbolTable *t = st_create(1, 1000, st_inthash, st_intcmp, nullptr, note_delete);
  void *outer = insert_int(t, 5);
  st_endblk(t);                              // level 0: nothing happens
  EXPECT_EQ(st_cnt(t), 1u);
  EXPECT_EQ(t->level, 0u);
  st_begblk(t);
  void *inner = insert_int(t, 5);
  ASSERT_NE(inner, ST_EXISTS);               // shadows the outer entry
  EXPECT_EQ(insert_int(t, 5), ST_EXISTS);
  // many more entries: the buckets are rebuilt several times while the two
  // entries for 5 share one chain; the inner one must stay in front
  for (int i = 100; i < 200; i++) insert_int(t, i);
  EXPECT_GT(t->size, 100u);
  EXPECT_EQ(lookup_int(t, 5), inner);
  st_endblk(t);
  EXPECT_EQ(t->level, 0u);
  EXPECT_EQ(st_cnt(t), 1u);
  EXPECT_EQ(lookup_int(t, 5), outer);
  // The inner entry for 5 and the 100 added after it belonged to the ended block.
  EXPECT_EQ(deleted.size(), 101u);
  st_delete(t);
}

TEST(SymTab, RemoveAllLeavesAnEmptyUsableTable) {
  deleted.clear();
  SymbolTable *t = st_create(0, 0, st_inthash, st_intcmp, nullptr, note_delete);
  for (int i = 0; i < 50000; i++) insert_int(t, i);
  // Raises the level to 1, so the check below shows that removing everything with a null key also
  // resets the level.
  st_begblk(t);
  EXPECT_EQ(st_remove(t, nullptr, 0), 0);
  EXPECT_EQ(st_cnt(t), 0u);
  EXPECT_EQ(t->level, 0u);
  EXPECT_EQ(deleted.size(), 50000u);
  EXPECT_EQ(lookup_int(t, 7), nullptr);
  EXPECT_NE(insert_int(t, 7), nullptr);
  EXPECT_NE(lookup_int(t, 7), nullptr);
  st_delete(t);
}

/* ---- identifier maps ---------------------------------------------------- */

IdentifierMap *int_map() {
  return idm_create(0, 0, st_inthash, st_intcmp, nullptr, note_delete);
}

// The map is dense: ids 0 .. cnt-1, the array agrees with the data areas,
// every key finds its entry.
void expect_dense(IdentifierMap *m) {
  for (size_t i = 0; i < idm_cnt(m); i++) {
    auto r = static_cast<Rec *>(idm_byid(m, i));
    // A failed ASSERT leaves only this helper; the calling test continues.
    ASSERT_EQ(r->id, static_cast<int>(i));
    EXPECT_EQ(idm_getid(m, idm_key(r)), r->id);
  }
}

// Gets the data areas themselves. Comparing twice instead of subtracting avoids overflow for
// values far apart.
int by_value(const void *a, const void *b, void *) {
  int x = static_cast<const Rec *>(a)->value, y = static_cast<const Rec *>(b)->value;
  return (x > y) - (x < y);
}

TEST(IdMap, NumbersEntriesInInsertionOrder) {
  IdentifierMap *m = int_map();
  EXPECT_EQ(m->idsize, 0u);
  for (int k : {30, 10, 20}) {
    auto r = static_cast<Rec *>(insert_int(m, k));
    EXPECT_EQ(r->id, static_cast<int>(idm_cnt(m)) - 1);
  }
  int absent = 99, ten = 10;
  EXPECT_EQ(idm_getid(m, &absent), -1);
  EXPECT_EQ(idm_getid(m, &ten), 1);
  expect_dense(m);
  for (int i = 3; i < 10000; i++) insert_int(m, 1000 + i);
  // The map now holds 3 + 9997 = 10000 entries; two blocks of 4096 identifiers are too few, so a
  // third was added.
  EXPECT_EQ(m->idsize, 12288u);              // 4096, 8192, 12288
  expect_dense(m);
  idm_delete(m);
}

TEST(IdMap, SortRenumbersAndFillsTheMapArray) {
  // values: old id 0 -> 5, 1 -> 9, 2 -> 1, 3 -> 7; sorted: 2, 0, 3, 1
  for (int dir : {1, -1}) {
    IdentifierMap *m = int_map();
    int values[] = {5, 9, 1, 7};
    for (int k = 0; k < 4; k++) static_cast<Rec *>(insert_int(m, 100 + k))->value = values[k];
    int map[4] = {-1, -1, -1, -1};
    idm_sort(m, by_value, nullptr, map, dir);
    // Value 5 moves from id 0 to 1, so old -> new starts with 1. The smallest value, 1, came from
    // id 2, so new -> old starts with 2. dir affects only this array: the entries are sorted
    // ascending either way.
    std::vector<int> want = dir >= 0 ? std::vector<int>{1, 3, 0, 2}    // old -> new
                                     : std::vector<int>{2, 0, 3, 1};   // new -> old
    EXPECT_EQ(std::vector<int>(map, map + 4), want) << "dir " << dir;
    expect_dense(m);
    int key = 102;
    EXPECT_EQ(idm_getid(m, &key), 0);
    idm_sort(m, by_value, nullptr, nullptr, dir);   // no map array
    expect_dense(m);
    idm_delete(m);
  }
}

TEST(IdMap, TruncRemovesTheHighestIdentifiers) {
  deleted.clear();
  IdentifierMap *m = int_map();
  std::vector<void *> data;
  for (int k = 0; k < 6; k++) {
    data.push_back(insert_int(m, k * 11));
    static_cast<Rec *>(data.back())->value = -k;   // sorting reverses them
  }
  idm_sort(m, by_value, nullptr, nullptr, 1);
  // A new count equal to or above the current one removes nothing.
  idm_trunc(m, 6);
  idm_trunc(m, 10);
  EXPECT_TRUE(deleted.empty());
  // Values run from 0 down to -5, so after sorting key 55 has id 0 and key 0 has id 5. Deletion
  // goes from the highest id down, hence data[0] before data[1].
  idm_trunc(m, 4);                           // drops keys 0 and 11 (ids 5, 4)
  EXPECT_EQ(deleted, (std::vector<void *>{data[0], data[1]}));
  EXPECT_EQ(idm_cnt(m), 4u);
  expect_dense(m);
  int gone = 0;
  EXPECT_EQ(idm_getid(m, &gone), -1);
  EXPECT_EQ(static_cast<Rec *>(insert_int(m, 0))->id, 4);   // numbering goes on
  expect_dense(m);
  deleted.clear();
  void *last = idm_byid(m, 4);
  idm_trunc(m, 0);
  EXPECT_EQ(deleted.size(), 5u);
  EXPECT_EQ(deleted.front(), last);          // highest identifier first
  EXPECT_EQ(idm_cnt(m), 0u);
  idm_delete(m);
}

/* ---- allocation failures -------------------------------------------------- */

TEST(SymTab, AllocationFailuresLeaveNothingBehind) {
  long live = tv_alloc_live();
  // The countdown starts anew with each tv_alloc_failat call, so it is set before every create.
  // With n = 2 the table itself was obtained and must be freed again for the live count to match.
  for (long n = 1; n <= 2; n++) {            // the table, its buckets
    tv_alloc_failat(n);
    EXPECT_EQ(st_create(0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    tv_alloc_failat(n);
    EXPECT_EQ(idm_create(0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tv_alloc_live(), live);
  }
  tv_alloc_failat(0);

  SymbolTable *t = st_create(0, 0, st_inthash, st_intcmp, nullptr, nullptr);
  tv_alloc_failat(1);                        // the entry
  EXPECT_EQ(insert_int(t, 1), nullptr);
  tv_alloc_failat(0);
  EXPECT_EQ(st_cnt(t), 0u);
  EXPECT_EQ(lookup_int(t, 1), nullptr);
  st_delete(t);

  IdentifierMap *m = int_map();
  for (long n = 1; n <= 2; n++) {            // the identifier array, the entry
    // The first failure leaves no identifier array behind, so in the second round the array is
    // again allocation 1 and the entry allocation 2.
    tv_alloc_failat(n);
    EXPECT_EQ(insert_int(m, 1), nullptr);
    tv_alloc_failat(0);
    EXPECT_EQ(idm_cnt(m), 0u);
    EXPECT_EQ(lookup_int(m, 1), nullptr);
  }
  // Id 0 shows that the failed insertions used up no number.
  EXPECT_EQ(static_cast<Rec *>(insert_int(m, 1))->id, 0);
  idm_delete(m);
  EXPECT_EQ(tv_alloc_live(), live);
}

}  // namespace

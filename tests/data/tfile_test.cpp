// The reader of transaction files and its gzip decoder.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/inflate.h"
#include "data/tfile.h"
#include "data_support.h"

using namespace data_test;
using namespace std::string_literals;

namespace {

struct FileDeleter { void operator()(TaFile *f) const { tf_delete(f); } };
using FilePtr = std::unique_ptr<TaFile, FileDeleter>;

FilePtr parse(const std::string &s, int wgt = TF_NOWGT, TfError *err = nullptr)
{
  return FilePtr(tf_parse(s.data(), s.size(), wgt, err));
}

std::vector<Items> tracts(const TaFile *f)
{
  std::vector<Items> v;
  for (int t = 0; t < tf_cnt(f); t++) v.emplace_back(tf_items(f, t), tf_items(f, t) + tf_size(f, t));
  return v;
}

std::string name(const TaFile *f, int item)
{
  size_t n;
  const char *p = tf_name(f, item, &n);
  return p ? std::string(p, n) : std::to_string(item);
}

// The text compressed by the gzip program (with the given options).
std::string gzip(const std::string &text, const char *opts = "")
{
  char in[] = "/tmp/tfileXXXXXX";
  int fd = mkstemp(in);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
  close(fd);
  std::string cmd = std::string("gzip -c ") + opts + " " + in;
  FILE *p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0; ) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  unlink(in);
  return out;
}

std::string gunzip(const std::string &z, int *rc)
{
  unsigned char *out;
  size_t n;
  *rc = tv_gunzip((const unsigned char *)z.data(), z.size(), &out, &n);
  std::string s = out ? std::string((char *)out, n) : std::string();
  tv_free(out);
  return s;
}

}  // namespace

TEST(TaFile, IntegersStayAndNamesGetFreshValues) {
  FilePtr f = parse("3 milk,bread \n\n7, milk\n");
  ASSERT_TRUE(f);
  auto t = tracts(f.get());
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].size(), 0u) << "an empty line is an empty transaction";
  // names take the values above every integer item, in order of appearance
  EXPECT_EQ(t[0], (Items{3, 8, 9}));
  EXPECT_EQ(t[2], (Items{7, 8}));
  EXPECT_EQ(name(f.get(), 8), "milk");
  EXPECT_EQ(name(f.get(), 9), "bread");
  EXPECT_EQ(name(f.get(), 3), "3");
  EXPECT_EQ(tf_weighted(f.get()), 0);
  EXPECT_EQ(tf_weight(f.get(), 0), 1);
  // lines of integers only count for the first name's value too
  f = parse("12 5\n\nx 3\n7");
  ASSERT_TRUE(f);
  EXPECT_EQ(tracts(f.get())[2], (Items{13, 3}));
  // a last line without newline counts; integers keep their sign and
  // leading zeros go; tokens out of range or with other characters are names
  f = parse("-5 -0 2147483000 0000000001 -2147483648 00000000001 +1 1e3\n-\t\v\f x");
  ASSERT_TRUE(f);
  t = tracts(f.get());
  ASSERT_EQ(t.size(), 2u);
  const int b = 2147483001;
  EXPECT_EQ(t[0], (Items{-5, 0, 2147483000, 1, b, b + 1, b + 2, b + 3}));
  EXPECT_EQ(t[1], (Items{b + 4, b + 5}));
  EXPECT_EQ(name(f.get(), b), "-2147483648");
  EXPECT_EQ(name(f.get(), b + 4), "-");
}

TEST(TaFile, NamesAreBytes) {
  // bytes that are not UTF-8 stay distinct names, byte for byte
  std::string text = "caf\xc3\xa9 \xff \xfe \xc3\n\xff caf\xc3\xa9\n";
  FilePtr f = parse(text);
  ASSERT_TRUE(f);
  auto t = tracts(f.get());
  EXPECT_EQ(t[0], (Items{0, 1, 2, 3}));
  EXPECT_EQ(t[1], (Items{1, 0}));
  EXPECT_EQ(name(f.get(), 0), "caf\xc3\xa9");
  EXPECT_EQ(name(f.get(), 1), "\xff");
  EXPECT_EQ(name(f.get(), 3), "\xc3");
}

TEST(TaFile, WeightColumns) {
  FilePtr last = parse("a b 3\nc 0\n", TF_WGTLAST);
  ASSERT_TRUE(last);
  EXPECT_EQ(tf_weight(last.get(), 0), 3);
  EXPECT_EQ(tf_weight(last.get(), 1), 0);
  EXPECT_EQ(tf_size(last.get(), 0), 2);
  FilePtr first = parse("2 a b\n5\n7 9\n", TF_WGTFIRST);
  ASSERT_TRUE(first);
  EXPECT_EQ(tf_weight(first.get(), 0), 2);
  EXPECT_EQ(tf_weight(first.get(), 1), 5);
  EXPECT_EQ(tf_size(first.get(), 1), 0);
  // the weight is no item: names start above 9, not above 7
  EXPECT_EQ(tracts(first.get())[0], (Items{10, 11}));
  EXPECT_EQ(tracts(first.get())[2], (Items{9}));
}

TEST(TaFile, MalformedLinesNameTheirNumber) {
  struct Case { std::string text; int wgt; long line; const char *msg; };
  const Case cases[] = {
    {"a b 1\nc x\n", TF_WGTLAST, 2, "line 2: invalid weight 'x'"},
    {"a b 1\nc -1\n", TF_WGTLAST, 2, "line 2: invalid weight '-1'"},
    {"a b 1\nc -001\n", TF_WGTLAST, 2, "line 2: invalid weight '-1'"},
    {"a,b\na,,b\n", TF_NOWGT, 2, "line 2: empty item"},
    {"a,b,\n", TF_NOWGT, 1, "line 1: empty item"},
    {", a\n", TF_NOWGT, 1, "line 1: empty item"},
    {"1 a\n\n", TF_WGTFIRST, 2, "line 2: missing weight"},
    {"1\n2\n3 a\nb\0c\n"s, TF_NOWGT, 4, "line 4: NUL byte in an item name"},
    {"2147483647 a\n1 b\n", TF_WGTFIRST, 2, "line 2: total weight exceeds 2147483647"},
    {"2147483647 a\n", TF_NOWGT, 1, "line 1: too many distinct item names"},
  };
  for (const Case &c : cases) {
    const std::string &text = c.text;
    TfError err;
    long live = tv_alloc_live();
    EXPECT_FALSE(parse(text, c.wgt, &err)) << c.text;
    EXPECT_EQ(tv_alloc_live(), live);
    EXPECT_EQ(err.code, TF_EFORMAT) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_STREQ(err.msg, c.msg);
  }
}

TEST(TaFile, GzipAndPlainGiveTheSameTransactions) {
  std::mt19937 rng(7);
  std::string text;
  for (int t = 0; t < 3000; t++) {
    int n = (int)(rng() % 12);
    for (int k = 0; k < n; k++)
      text.append(rng() % 3 ? "" : "n").append(std::to_string(rng() % 500)).append(" ");
    text += std::to_string(rng() % 4) + "\n";
  }
  FilePtr plain = parse(text, TF_WGTLAST);
  ASSERT_TRUE(plain);
  for (const char *opts : {"-1", "-9", "-n"}) {
    FilePtr z = parse(gzip(text, opts), TF_WGTLAST);
    ASSERT_TRUE(z) << opts;
    EXPECT_EQ(tracts(z.get()), tracts(plain.get()));
    for (int t = 0; t < tf_cnt(z.get()); t++)
      ASSERT_EQ(tf_weight(z.get(), t), tf_weight(plain.get(), t));
  }
  // a format error inside gzip input names the line as in plain input
  TfError err;
  EXPECT_FALSE(parse(gzip(text + "a,,b\n"), TF_WGTLAST, &err));
  EXPECT_EQ(err.line, 3001);
}

TEST(Inflate, DecodesWhatGzipWrites) {
  std::mt19937 rng(11);
  std::string random(100000, 0), repetitive;
  for (char &c : random) c = (char)rng();            // stored blocks
  for (int k = 0; k < 20000; k++) repetitive += "abc"[rng() % 3];  // long matches
  for (const std::string &text : {std::string(), std::string("x"), random, repetitive}) {
    for (const char *opts : {"-1", "-6", "-9"}) {
      int rc;
      EXPECT_EQ(gunzip(gzip(text, opts), &rc), text) << opts;
      EXPECT_EQ(rc, TV_GZ_OK);
    }
  }
  // concatenated members give their texts one after the other; a file name
  // in the header is skipped
  int rc;
  EXPECT_EQ(gunzip(gzip("one\n", "-N") + gzip("two\n", "-n"), &rc), "one\ntwo\n");
  EXPECT_EQ(rc, TV_GZ_OK);
}

TEST(Inflate, DecodesEveryBlockEnd) {
  // small and mixed texts: a last block whose end code leaves a whole byte
  // read ahead before the trailer, and stored blocks after compressed ones
  std::mt19937 rng(1);
  for (int round = 0; round < 60; round++) {
    std::string text;
    int n = (int)(rng() % 3000), kind = round % 3;
    for (int i = 0; i < n; i++)
      text += kind == 0 ? (char)rng() : kind == 1 ? "ab \n"[rng() % 4]
            : (i % 500 < 250 ? (char)rng() : (char)('a' + rng() % 3));
    const char *opts = round % 2 ? "-1 -n" : "-9 -n";
    int rc;
    EXPECT_EQ(gunzip(gzip(text, opts), &rc), text) << "round " << round;
    EXPECT_EQ(rc, TV_GZ_OK) << "round " << round;
  }
}

TEST(Inflate, RefusesCorruptData) {
  std::string z = gzip(std::string(5000, 'q') + "tail\n", "-n");
  std::string bad_crc = z, cut = z.substr(0, z.size() - 3), bad_block = z;
  bad_crc[bad_crc.size() - 6] ^= 1;
  bad_block[10] = (char)0xff;          // first block header: reserved type 3
  for (const std::string &b : {bad_crc, cut, bad_block, z.substr(0, 12)}) {
    int rc;
    long live = tv_alloc_live();
    gunzip(b, &rc);
    EXPECT_EQ(rc, TV_GZ_CORRUPT);
    EXPECT_EQ(tv_alloc_live(), live);
    TfError err;
    EXPECT_FALSE(parse(b, TF_NOWGT, &err));
    EXPECT_EQ(err.code, TF_EGZIP);
    EXPECT_STREQ(err.msg, "corrupt gzip data");
  }
}

TEST(TaFile, ReadsFilesAndReportsMissingOnes) {
  char path[] = "/tmp/tfileXXXXXX";
  int fd = mkstemp(path);
  std::string z = gzip("1 2\n3\n");
  ASSERT_EQ(write(fd, z.data(), z.size()), (ssize_t)z.size());
  close(fd);
  TfError err;
  FilePtr f(tf_read(path, TF_NOWGT, &err));
  ASSERT_TRUE(f);
  EXPECT_EQ(tracts(f.get()), (std::vector<Items>{{1, 2}, {3}}));
  unlink(path);
  EXPECT_FALSE(tf_read(path, TF_NOWGT, &err));
  EXPECT_EQ(err.code, TF_EREAD);
  EXPECT_STREQ(err.msg, "no such file");
}

TEST(TaFile, AllocationFailuresLeaveNothing) {
  std::string text;
  for (int t = 0; t < 300; t++)
    text.append("a").append(std::to_string(t % 70)).append(" ").append(std::to_string(t)).append(" 5\n");
  std::string z = gzip(text);
  for (const std::string *s : {&text, &z})
    allocsweep([&] {
      TaFile *f = tf_parse(s->data(), s->size(), TF_WGTLAST, nullptr);
      tf_delete(f);
      return f != nullptr;
    });
}

// ---- the reader on several threads -----------------------------------

namespace {

struct Outcome {
  bool ok;
  TfError err;
  int cnt, first, names, weighted;
  long extent;
  std::vector<Items> tracts;
  std::vector<int> wgts;
  std::vector<std::string> texts;
};

Outcome outcome(const std::string &text, int wgt, int threads)
{
  Outcome o{};
  TaFile *f = tf_parsex(text.data(), text.size(), wgt, threads, &o.err);
  o.ok = f != nullptr;
  if (!f) return o;
  o.cnt = tf_cnt(f); o.first = tf_first(f); o.names = tf_namecnt(f);
  o.weighted = tf_weighted(f); o.extent = tf_extent(f);
  o.tracts = tracts(f);
  for (int t = 0; t < o.cnt; t++) o.wgts.push_back(tf_weight(f, t));
  for (int k = 0; k < o.names; k++) o.texts.push_back(name(f, o.first + k));
  tf_delete(f);
  return o;
}

void expect_same(const Outcome &a, const Outcome &b, const std::string &what)
{
  ASSERT_EQ(a.ok, b.ok) << what << ": " << (a.ok ? b.err.msg : a.err.msg);
  if (!a.ok) {
    EXPECT_EQ(a.err.code, b.err.code) << what;
    EXPECT_EQ(a.err.line, b.err.line) << what;
    EXPECT_STREQ(a.err.msg, b.err.msg) << what;
    return;
  }
  EXPECT_EQ(a.cnt, b.cnt) << what;
  EXPECT_EQ(a.first, b.first) << what;
  EXPECT_EQ(a.weighted, b.weighted) << what;
  EXPECT_EQ(a.extent, b.extent) << what;
  EXPECT_EQ(a.tracts, b.tracts) << what;
  EXPECT_EQ(a.wgts, b.wgts) << what;
  EXPECT_EQ(a.texts, b.texts) << what;
}

// Random lines: integers (some negative, some repeated), names with bytes
// that are not UTF-8, blanks, commas, CR before LF, empty lines, a weight
// column.
std::string random_text(std::mt19937 &rng, int lines, int wgt)
{
  static const char *names[] = {"milk", "br\xff" "ad", "caf\xc3\xa9", "\xc3", "x", "-", "007a",
                                "2147483648", "+3"};
  std::string s;
  for (int l = 0; l < lines; l++) {
    int n = (int)(rng() % 7);
    if (rng() % 9 == 0 && wgt == TF_NOWGT) n = 0;   // an empty transaction
    bool commas = rng() % 3 == 0;
    if (wgt == TF_WGTFIRST) s += std::to_string(rng() % 5) + (commas ? "," : " ");
    for (int k = 0; k < n; k++) {
      if (k) s += commas ? (rng() % 2 ? ", " : ",") : (rng() % 2 ? " " : "\t ");
      switch (rng() % 4) {
        case 0: s += names[rng() % (sizeof names / sizeof *names)]; break;
        case 1: s += "-" + std::to_string(rng() % 40); break;
        default: s += std::to_string(rng() % 60); break;
      }
    }
    if (wgt == TF_WGTLAST) s += (n && commas ? "," : " ") + std::to_string(rng() % 5);
    if (rng() % 5 == 0) s += "\r";
    if (l + 1 < lines || rng() % 2) s += "\n";
  }
  return s;
}

// The same outcome as the one-threaded reader with pieces of every small
// size (each piece boundary falls on every kind of line end) and a few
// thread counts.
void expect_as_serial(const std::string &text, int wgt, const std::string &what)
{
  Outcome serial = outcome(text, wgt, 1);
  for (size_t piece : {1, 2, 3, 7, 16, 61, 509}) {
    tf_setpiece(piece);
    for (int threads : {2, 3, 8})
      expect_same(outcome(text, wgt, threads), serial,
                  what + " piece " + std::to_string(piece) + " threads " + std::to_string(threads));
  }
  tf_setpiece(0);
}

}  // namespace

TEST(TaFileThreads, MalformedLinesGiveTheFirstErrorOfTheFile) {
  struct Case { std::string text; int wgt; };
  const Case cases[] = {          // every message of MalformedLinesNameTheirNumber
    {"a b 1\nc x\n", TF_WGTLAST}, {"a b 1\nc -1\n", TF_WGTLAST},
    {"a b 1\nc -001\n", TF_WGTLAST}, {"a,b\na,,b\n", TF_NOWGT}, {"a,b,\n", TF_NOWGT},
    {", a\n", TF_NOWGT}, {"1 a\n\n", TF_WGTFIRST}, {"1\n2\n3 a\nb\0c\n"s, TF_NOWGT},
    {"2147483647 a\n1 b\n", TF_WGTFIRST}, {"2147483647 a\n", TF_NOWGT},
    {"1 2\n3 a\n4 2147483647\n", TF_NOWGT},          // names run out at the end
    {"1000000000 a\n1000000000 b\n1000000000 c\n", TF_WGTFIRST},
  };
  for (const Case &c : cases) expect_as_serial(c.text, c.wgt, c.text);
  // malformed lines, and a total weight that runs over, planted among good
  // lines: the first in the file wins, wherever the pieces end
  const std::string bad[] = {"a,,b", ",x", "x,", "p\0q"s, "9 zz", "2 -3", "", "w 2147483000"};
  std::mt19937 rng(5);
  for (int round = 0; round < 40; round++) {
    int wgt = (int)(rng() % 3);
    std::string text = random_text(rng, 60, wgt);
    std::vector<std::string> lines;
    for (size_t p = 0, e; p <= text.size(); p = e + 1) {
      e = text.find('\n', p);
      if (e == std::string::npos) e = text.size();
      lines.push_back(text.substr(p, e - p));
    }
    for (int k = 0, m = 1 + (int)(rng() % 3); k < m; k++) {
      std::string line = bad[rng() % (sizeof bad / sizeof *bad)];
      if (line[0] == 'w' && wgt == TF_WGTFIRST) line = "2147483000 w";
      lines.insert(lines.begin() + (long)(rng() % lines.size()), line);
    }
    std::string planted;
    for (const std::string &l : lines) planted += l + "\n";
    expect_as_serial(planted, wgt, "round " + std::to_string(round));
  }
}

TEST(TaFileThreads, ReadsAsTheOneThreadedReader) {
  std::mt19937 rng(3);
  for (int round = 0; round < 30; round++) {
    int wgt = round % 3;
    expect_as_serial(random_text(rng, 1 + (int)(rng() % 120), wgt), wgt,
                     "round " + std::to_string(round));
  }
  for (const char *t : {"", "\n", "\n\n\n", "a", "a\n", "\r\n\r\n", "1 2\n\n3"})
    expect_as_serial(t, TF_NOWGT, std::string("text '") + t + "'");
  // gzip input is inflated first and then read in pieces
  std::string text = random_text(rng, 400, TF_WGTLAST);
  Outcome serial = outcome(text, TF_WGTLAST, 1);
  tf_setpiece(100);
  expect_same(outcome(gzip(text), TF_WGTLAST, 4), serial, "gzip");
  expect_same(outcome(gzip(text + "a,,b\n"), TF_WGTLAST, 4),
              outcome(text + "a,,b\n", TF_WGTLAST, 1), "gzip, malformed");
  tf_setpiece(0);
  // a text large enough to be read in pieces by size
  std::string big = random_text(rng, 200000, TF_NOWGT);
  Outcome one = outcome(big, TF_NOWGT, 1);
  expect_same(outcome(big, TF_NOWGT, 3), one, "large");
  // and a file that large is read in slices on the threads
  char path[] = "/tmp/tfileXXXXXX";
  int fd = mkstemp(path);
  ASSERT_EQ(write(fd, big.data(), big.size()), (ssize_t)big.size());
  close(fd);
  FilePtr f(tf_readx(path, TF_NOWGT, 3, nullptr));
  unlink(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(tracts(f.get()), one.tracts);
}

TEST(TaFileThreads, AllocationFailuresLeaveNothing) {
  std::mt19937 rng(9);
  std::string text = random_text(rng, 150, TF_WGTLAST);
  Outcome serial = outcome(text, TF_WGTLAST, 1);
  tf_setpiece(64);
  // a thread that cannot be given its bookkeeping leaves its pieces to the
  // others: such a run may succeed, and then reads as the serial reader
  allocsweep([&] {
    TfError err;
    TaFile *f = tf_parsex(text.data(), text.size(), TF_WGTLAST, 3, &err);
    if (f) {
      EXPECT_EQ(tracts(f), serial.tracts);
      tf_delete(f);
    }
    else EXPECT_EQ(err.code, TF_ENOMEM);
    return f != nullptr;
  }, true);
  tf_setpiece(0);
}

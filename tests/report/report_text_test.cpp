/* Text output of the reporter: set and rule lines for default and custom
   formats, numbers and integers against printf, the formatted prefix, the
   fast output mode against the ordinary one, files written by FP-growth
   against the reference miner, write errors and allocation failures. */
#include "report/report.h"

#include <stdio.h>
#include <stdlib.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mining/fpgrowth/fpgrowth.h"
#include "reference/adapter.h"
#include "reference/reference.h"
#include "util/alloc.h"
#include "util/failmode.h"

namespace {

/* A stream into memory; text() closes the reporter's file and returns what
   was written. */
struct Memory {
  char *data = nullptr;
  size_t size = 0;
  FILE *file = open_memstream(&data, &size);
  ~Memory() { free(data); }
  std::string text(ItemSetReporter *rep) {
    EXPECT_EQ(isr_close(rep), 0);
    return std::string(data, size);
  }
};

/* An item base over the items 0 .. n-1 with integer names 10, 11, ... */
ItemBase* make_base(int n)
{
  ItemBase *base = ib_create(IB_INTNAMES, 0, st_inthash, st_intcmp,
                             nullptr, nullptr);
  for (int i = 0; i < n; i++) { int v = 10 + i; EXPECT_EQ(ib_add(base, &v), i); }
  ib_clear(base); ib_finta(base, 20);   /* total weight 20 */
  return base;
}

/* A reporter writing to memory, with the given formats (null: default)
   and target.  Rule lines are written alike for every target; with rules
   as the target the information texts are kept per rule supports. */
struct Writer {
  ItemBase *base;
  ItemSetReporter *rep;
  Memory mem;
  explicit Writer(int n, const char *info = nullptr, const char *hdr = nullptr,
                  const char *sep = nullptr, const char *imp = nullptr,
                  int target = TARGET_FREQUENT)
      : base(make_base(n)), rep(isr_createx(base, 0)) {
    EXPECT_EQ(isr_settarg(rep, target, 0, -1), 0);
    if (info) {
      EXPECT_EQ(isr_setfmtx(rep, 0, hdr ? hdr : "", sep ? sep : " ",
                            imp ? imp : " <- ", info, ":%w"), 0);
    }
    EXPECT_EQ(isr_open(rep, mem.file, "memory"), 0);
    EXPECT_EQ(isr_setup(rep), 0);
  }
  ~Writer() { isr_delete(rep, 1); }
  std::string text() { return mem.text(rep); }
};

TEST(ReportText, SetAndRuleLinesForDefaultAndCustomFormats)
{
  struct Case { const char *info, *hdr, *sep, *imp, *sets, *rules; };
  const Case cases[] = {
    { nullptr, nullptr, nullptr, nullptr,
      "10 11 (3)\n", "11 <- 10 (3)\n12 <-  (2)\n" },
    { "\t%a/%Q %S%% %4s %i %e", "> ", ",", " => ",
      "> 10,11\t3/20 15% 0.15 2 0.5\n", "> 11 => 10\t3/20 15% 0.15 2 0.5\n"
      "> 12 => \t2/20 10% 0.1 1 0.5\n" },
    /* unknown letters and a trailing percent sign are written unchanged;
       a precision of 40 is 32 */
    { " %u %40S %", "", " ", "<", "10 11 %u 15 %\n", "11<10 %u 15 %\n12< %u 10 %\n" },
    { " [%b %h %c %C %l %x %y]", "", " ", " <- ",
      "10 11 [%b %h %c %C %l 0.15 %y]\n",
      "11 <- 10 [4 5 0.75 75 3 0.2 0.25]\n12 <-  [20 8 0.1 10 0.25 1 0.4]\n" },
  };
  for (const Case &c : cases) {
    Writer w(3, c.info, c.hdr, c.sep, c.imp);
    ASSERT_EQ(isr_add(w.rep, 0, 5), 1);
    ASSERT_EQ(isr_add(w.rep, 1, 3), 1);
    ASSERT_EQ(isr_reportv(w.rep, 0.5), 0);
    EXPECT_EQ(w.text(), c.sets) << (c.info ? c.info : "default");

    for (int target : { TARGET_FREQUENT, TARGET_RULES }) {
      Writer r(3, c.info, c.hdr, c.sep, c.imp, target);
      ASSERT_EQ(isr_add(r.rep, 0, 5), 1);
      ASSERT_EQ(isr_add(r.rep, 1, 3), 1);
      ASSERT_EQ(isr_reprule(r.rep, 1, 4, 5, 0.5), 0);
      isr_remove(r.rep, 2);
      ASSERT_EQ(isr_add(r.rep, 2, 2), 1);
      ASSERT_EQ(isr_reprule(r.rep, 2, 20, 8, 0.5), 0);
      EXPECT_EQ(r.text(), c.rules) << (c.info ? c.info : "default") << " target " << target;
      EXPECT_EQ(isr_repcnt(r.rep), 2u);
    }
  }
}

/* A rule's body is the current set without its head, in the order of the
   set, wherever the head stands; names of different lengths, a separator
   of two characters, and lines longer than the file buffer. */
TEST(ReportText, RuleBodiesForEveryPlaceOfTheHead)
{
  for (int target : { TARGET_FREQUENT, TARGET_RULES })
  for (size_t longname : { (size_t)0, (size_t)40000 }) {
    std::vector<std::string> names = { "a", "bb", std::string(longname ? longname : 3, 'c'),
                                       "dddd", "e" };
    std::vector<const char*> ptrs;
    for (const std::string &n : names) ptrs.push_back(n.c_str());
    Writer w(5, " %a %c", "> ", ", ", " => ", target);
    ASSERT_EQ(isr_setnames(w.rep, ptrs.data()), 0);
    ASSERT_EQ(isr_setup(w.rep), 0);
    std::string want;
    auto rules = [&](const std::vector<int> &set) {
      for (int head : set) {
        ASSERT_EQ(isr_reprule(w.rep, head, 8, 9, 0), 0);
        std::string body;
        for (int i : set) if (i != head) body += (body.empty() ? "" : ", ") + names[(size_t)i];
        want += "> " + names[(size_t)head] + " => " + body + " 4 0.5\n";
      }
    };
    for (int i : { 3, 0, 2, 4 }) ASSERT_EQ(isr_add(w.rep, i, 4), 1);
    rules({ 3, 0, 2, 4 });
    isr_remove(w.rep, 2);               /* cut into the formatted prefix */
    ASSERT_EQ(isr_add(w.rep, 1, 4), 1);
    rules({ 3, 0, 1 });
    isr_remove(w.rep, 2);
    rules({ 3 });
    EXPECT_EQ(w.text(), want) << "long name " << longname << " target " << target;
  }
}

TEST(ReportText, RulesAndSetsFromArrays)
{
  Writer w(4, " (%a)");
  const int rule[] = { 3, 0, 1 }, body[] = { 2, 0 };
  const double iw[] = { 1.5, 0.25 };
  ASSERT_EQ(isr_rule(w.rep, rule, 3, 4, 5, 6, 0), 0);          /* head first */
  ASSERT_EQ(isr_sxrule(w.rep, body, 2, 1, 4, 5, 6, 0), 0);     /* head last */
  ASSERT_EQ(isr_seqrule(w.rep, rule, 3, 4, 5, 6, 0), 0);
  ASSERT_EQ(isr_extrule(w.rep, body, 2, 1, 3, 4, 5, 6, 7, 8, 9), 0);
  ASSERT_EQ(isr_iset(w.rep, body, 2, 7, 2, 0), 0);
  ASSERT_EQ(isr_isetx(w.rep, body, 2, iw, 7, 2, 0), 0);
  EXPECT_EQ(w.text(), "13 <- 10 11 (4)\n12 10 <- 11 (4)\n13 10 <- 11 (4)\n"
                      "12 10 <- 11 13 (4)\n12 10 (7)\n12:1.5 10:0.25 (7)\n");
}

/* printf's "%.*g" for a precision, the reference for every number */
std::string printf_g(int prec, double x)
{
  char t[128];
  snprintf(t, sizeof t, "%.*g", prec, x);
  return t;
}

std::string number(int prec, double x)
{
  Writer w(1);
  isr_numout(w.rep, prec, x);
  return w.text();
}

TEST(ReportText, NumbersAgreeWithPrintf)
{
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> expo(-40, 40), prec(0, 16), digs(0, 6);
  Writer w(1, "|");
  std::vector<std::pair<int, double>> cases;
  for (int i = 0; i < 20000; i++) {
    int p = prec(rng);
    double x = mant(rng) * std::pow(10.0, expo(rng));
    if (i % 3 == 0) x = std::round(x * std::pow(10.0, digs(rng))) / 1e3;  /* short */
    if (i % 7 == 0) x = -x;
    if (i % 11 == 0) x = (double)(int64_t)(mant(rng) * 1e6) / 8;           /* ties */
    if (std::fabs(x) < DBL_MIN) continue;  /* zeros and subnormals: below */
    cases.push_back({p, x});
    isr_numout(w.rep, p, x);
    isr_sinfo(w.rep, 0, 0, 0);          /* "|" between the numbers */
  }
  std::string all = w.text();
  size_t at = 0;
  for (auto [p, x] : cases) {
    size_t end = all.find('|', at);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(all.substr(at, end - at), printf_g(p, x)) << "precision " << p << " value "
                                                        << printf_g(17, x);
    at = end + 1;
  }

  struct Special { double x; int prec; const char *text; };
  const Special specials[] = {
    { NAN, 6, "nan" }, { -INFINITY, 6, "-inf" }, { INFINITY, 3, "inf" },
    { 1e-310, 6, "0" }, { -1e-310, 6, "-0" }, { 0.0, 6, "0" }, { -0.0, 6, "0" },
    { 100, 6, "100" }, { 1e15, 6, "1e+15" }, { 1.5e-5, 2, "1.5e-05" },
    { 9.9999, 3, "10" }, { 999999.5, 6, "1e+06" }, { 0.0001, 6, "0.0001" },
    { 1e300, 6, "1e+300" }, { 123456789, 40, "123456789" },
  };
  for (const Special &s : specials) EXPECT_EQ(number(s.prec, s.x), s.text) << s.x;
}

/* Rule lines keep the texts of numbers met before: values that repeat at
   several precisions and more distinct values than the cache holds (so
   slots are taken over) must still be written as printf writes them. */
TEST(ReportText, RepeatedNumbersInRuleLinesAgreeWithPrintf)
{
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> supp(1, 20), more(0, 20), head(1, 40), pick(0, 29999);
  std::vector<double> evals(30000);
  for (double &e : evals) e = std::ldexp((double)(rng() >> 11), -53) * 1e4;
  Writer w(2, " %a %c %4C %l %9l %C %e %3e %e");
  ASSERT_EQ(isr_add(w.rep, 0, 20), 1);
  std::string want;
  for (int i = 0; i < 60000; i++) {
    int s = supp(rng), b = s + more(rng), h = head(rng);
    double e = evals[(size_t)pick(rng)];
    ASSERT_EQ(isr_add(w.rep, 1, s), 1);
    ASSERT_EQ(isr_reprule(w.rep, 1, b, h, e), 0);
    isr_remove(w.rep, 1);
    double c = (double)s / b, l = (double)s * 20 / ((double)b * h);
    want += "11 <- 10 " + std::to_string(s) + " " + printf_g(6, c) + " " + printf_g(4, 100.0 * c)
          + " " + printf_g(6, l) + " " + printf_g(9, l) + " " + printf_g(6, 100.0 * c)
          + " " + printf_g(6, e) + " " + printf_g(3, e) + " " + printf_g(6, e) + "\n";
  }
  EXPECT_EQ(w.text(), want);
}

/* With rules as the target the information of a rule line is kept per
   rule, body and head support.  Lines from kept texts must be those printf
   gives: for formats of every support letter, of the tools' columns and of
   texts too long to keep, with more distinct supports than there are
   slots (slots taken over), after a change of the format and after a
   change of the total (lifts and relative supports differ). */
TEST(ReportText, RuleInformationKeptPerSupportsAgreesWithPrintf)
{
  /* the tools' columns; supports and relative supports; the other letters
     (texts near the length kept); texts too long to keep */
  const char *formats[] = {
    " (%a, %C, %l)",
    " %a %b %h %Q %s %S %x %X",
    " %y %Y %c %C %l %L %3L %2C %u %%",
    " [%a] %17c %17C %17l %17L %17s %17x %17y",
  };
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> supp(1, 60), more(0, 200), head(0, 300), pick(0, 39999);
  struct Rule { int s, b, h; };
  std::vector<Rule> pool(40000);
  for (Rule &r : pool) { r.s = supp(rng); r.b = r.s + more(rng); r.h = head(rng); }
  Writer w(2, formats[0], nullptr, nullptr, nullptr, TARGET_RULES);
  ASSERT_EQ(isr_add(w.rep, 0, 100), 1);
  std::string want;
  auto g = [](int prec, double x) { return printf_g(prec, x); };
  /* reports the rule and appends the line printf gives for it */
  auto rule = [&](const Rule &r, int f, double N) {
    ASSERT_EQ(isr_add(w.rep, 1, r.s), 1);
    ASSERT_EQ(isr_reprule(w.rep, 1, r.b, r.h, 0), 0);
    isr_remove(w.rep, 1);
    double s = r.s, b = r.b, h = r.h, c = s / b, l = r.h > 0 ? s * N / (b * h) : 0;
    std::string t = "11 <- 10";
    switch (f) {
      case 0: t += " (" + std::to_string(r.s) + ", " + g(6, 100 * c) + ", " + g(6, l) + ")"; break;
      case 1: t += " " + std::to_string(r.s) + " " + std::to_string(r.b) + " "
                 + std::to_string(r.h) + " " + g(6, N) + " " + g(6, s / N) + " "
                 + g(6, 100 * s / N) + " " + g(6, b / N) + " " + g(6, 100 * b / N); break;
      case 2: t += " " + g(6, h / N) + " " + g(6, 100 * h / N) + " " + g(6, c) + " "
                 + g(6, 100 * c) + " " + g(6, l) + " " + g(6, 100 * l) + " " + g(3, 100 * l)
                 + " " + g(2, 100 * c) + " %u %"; break;
      default: t += " [" + std::to_string(r.s) + "] " + g(17, c) + " " + g(17, 100 * c) + " "
                  + g(17, l) + " " + g(17, 100 * l) + " " + g(17, s / N) + " "
                  + g(17, b / N) + " " + g(17, h / N);
    }
    want += t + "\n";
  };
  /* the formats in turn, then the first again with a new total after some
     of its texts were kept */
  for (int part = 0; part < 5; part++) {
    int f = part % 4;
    double N = 20;
    if (part > 0) ASSERT_EQ(isr_setfmtx(w.rep, 0, "", " ", " <- ", formats[f], ":%w"), 0);
    if (part == 4) {
      for (int i = 0; i < 1000; i++) rule(pool[(size_t)i], f, N);
      w.rep->supps[0] = 37; N = 37;
    }
    for (int i = 0; i < 30000; i++) rule(pool[(size_t)pick(rng)], f, N);
  }
  EXPECT_EQ(w.text(), want);
}

/* A change of the format that fails for want of memory keeps the old
   format and its lines; rules with the same supports but another
   evaluation must then not share a kept text (the old format has %e). */
TEST(ReportText, FailedFormatChangeKeepsTheRuleLinesRight)
{
  for (failmode::Mode m : failmode::MODES)
  for (long n = 1; ; n++) {
    Writer w(2, " %a %e", nullptr, nullptr, nullptr, TARGET_RULES);
    ASSERT_EQ(isr_add(w.rep, 0, 9), 1);
    ASSERT_EQ(isr_add(w.rep, 1, 4), 1);
    failmode::arm(m, n);
    int r = isr_setfmtx(w.rep, 0, "", " ", " <- ", " (%a, %C)", ":%w");
    tv_alloc_failat(0);
    ASSERT_EQ(isr_reprule(w.rep, 1, 8, 5, 0.25), 0);
    ASSERT_EQ(isr_reprule(w.rep, 1, 8, 5, 0.75), 0);
    if (r == 0) { EXPECT_EQ(w.text(), "11 <- 10 (4, 50)\n11 <- 10 (4, 50)\n"); break; }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(w.text(), "11 <- 10 4 0.25\n11 <- 10 4 0.75\n") << failmode::at(m, n);
  }
}

/* Every letter of a rule line, with zero body and head supports, and a
   head that is not in the current set (whose place in the line buffer is
   stale): the whole set is then the body. */
TEST(ReportText, EveryRuleLetterAndAHeadOutsideTheSet)
{
  Writer w(5, " %a %b %h %Q %i %s %S %x %X %y %Y %c %C %l %L %3L %2C %e %E %%|");
  struct Case { int supp, body, head; double eval; };
  const Case cases[] = { { 3, 4, 7, 0.25 }, { 3, 3, 20, 1 }, { 3, 0, 5, 0 },
                         { 3, 6, 0, -2.5 }, { 1, 0, 0, 1e-9 } };
  auto g = [](double x) { return printf_g(6, x); };
  std::string want;
  for (const Case &c : cases) {
    ASSERT_EQ(isr_add(w.rep, 4, 9), 1);
    ASSERT_EQ(isr_add(w.rep, 1, 9), 1);
    ASSERT_EQ(isr_add(w.rep, 3, c.supp), 1);
    double s = c.supp, b = c.body, h = c.head, N = 20;
    double conf = c.body > 0 ? s / b : 0, lift = (c.body > 0 && c.head > 0) ? s * N / (b * h) : 0;
    const std::string fields[] = { std::to_string(c.supp), std::to_string(c.body),
      std::to_string(c.head), "20", "3", g(s / N), g(100 * s / N), g(b / N), g(100 * b / N),
      g(h / N), g(100 * h / N), g(conf), g(100 * conf), g(lift), g(100 * lift),
      printf_g(3, 100 * lift), printf_g(2, 100 * conf), g(c.eval), g(100 * c.eval), "%|" };
    std::string info;
    for (const std::string &f : fields) { info += ' '; info += f; }
    info += '\n';
    for (int head : { 3, 4, 1, 0 }) {     /* 0: not in the set */
      ASSERT_EQ(isr_reprule(w.rep, head, c.body, c.head, c.eval), 0);
      const char *line[] = { "13 <- 14 11", "14 <- 11 13", "11 <- 14 13", "10 <- 14 11 13" };
      want += line[head == 3 ? 0 : head == 4 ? 1 : head == 1 ? 2 : 3];
      want += info;
    }
    isr_remove(w.rep, 3);
    ASSERT_EQ(isr_add(w.rep, 0, 9), 1); /* item 0 gets place 0 ... */
    isr_remove(w.rep, 1);               /* ... which stays behind */
  }
  EXPECT_EQ(w.text(), want);
}

TEST(ReportText, IntegersWithAndWithoutTheTable)
{
  const long long values[] = { 0, 7, 10, 99, 100, 12345, -1, -987654321,
                               LLONG_MAX, LLONG_MIN };
  for (int table : { 0, 1 }) {
    Writer w(1);
    if (table) { ASSERT_EQ(isr_prefmt(w.rep, 5, 200), 0); }
    std::string want;
    for (long long v : values) {
      char t[32]; snprintf(t, sizeof t, "%lld,", v);
      EXPECT_EQ(isr_intout(w.rep, v), (int)strlen(t) - 1);
      isr_numout(w.rep, 6, NAN);        /* something between */
      want += std::string(t, strlen(t) - 1) + "nan";
    }
    EXPECT_EQ(w.text(), want) << "table " << table;
  }
  Writer w(1);
  isr_intout(w.rep, LLONG_MIN);
  EXPECT_EQ(w.text(), "-9223372036854775808");
}

/* Drive a reporter through sets that share prefixes, with names of
   different lengths, and removals that cut into the formatted prefix. */
TEST(ReportText, PrefixIsReusedAndCutCorrectly)
{
  ItemBase *base = make_base(5);
  ItemSetReporter *rep = isr_createx(base, 0);
  ASSERT_EQ(isr_settarg(rep, TARGET_FREQUENT, 0, -1), 0);
  const char *names[] = { "a", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", nullptr, "d", "e" };
  ASSERT_EQ(isr_setnames(rep, names), 0);
  Memory mem;
  ASSERT_EQ(isr_open(rep, mem.file, nullptr), 0);
  ASSERT_EQ(isr_setfmtx(rep, 0, "[", "+", nullptr, "]", nullptr), 0);
  ASSERT_EQ(isr_setup(rep), 0);
  std::string B(52, 'b');
  isr_add(rep, 0, 9); isr_report(rep);            /* a */
  isr_add(rep, 1, 8); isr_report(rep);            /* a b */
  isr_add(rep, 2, 7); isr_report(rep);            /* a b 12 */
  isr_remove(rep, 2);
  isr_add(rep, 3, 6); isr_report(rep);            /* a d */
  isr_addpex(rep, 4); isr_report(rep);            /* a d e, a d */
  isr_remove(rep, 2);
  isr_add(rep, 4, 5); isr_report(rep);            /* e */
  EXPECT_EQ(mem.text(rep), "[a]\n[a+" + B + "]\n[a+" + B + "+12]\n[a+d]\n"
                           "[a+d+e]\n[a+d]\n[e]\n");
  isr_delete(rep, 1);
}

/* FP-growth over a random data set into memory; the set callback (when
   asked for) switches the fast output mode off. */
std::string mine_text(const ref::DataSet &d, int target, double supp, int zmin,
                      const char *info, bool callback, uint64_t *count = nullptr)
{
  TransactionBag *bag = ref::make_bag(d);
  FpGrowthMiner *fpg = fpg_create(target, supp, 100, 60, zmin, INT_MAX, 0, 0, 0,
                                  FPG_AUTO, FPG_DEFAULT);
  if (fpg_data(fpg, bag, 0, 2) != 0) { fpg_delete(fpg, 1); return "none"; }
  ItemBase *base = tbg_base(bag);
  ItemSetReporter *rep = isr_createx(base, 0);
  EXPECT_EQ(fpg_report(fpg, rep), 0);
  std::vector<std::string> texts;
  std::vector<const char*> names;
  for (int i = 0; i < ib_cnt(base); i++) texts.push_back(std::to_string(ref::item_value(base, i)));
  for (auto &t : texts) names.push_back(t.c_str());
  EXPECT_EQ(isr_setnames(rep, names.data()), 0);
  if (info) { EXPECT_EQ(isr_setfmtx(rep, 0, "", " ", " <- ", info, nullptr), 0); }
  Memory mem;
  EXPECT_EQ(isr_open(rep, mem.file, "memory"), 0);
  if (callback) isr_setrepo(rep, [](ItemSetReporter *, void *) {}, nullptr);
  EXPECT_EQ(isr_setup(rep), 0);
  if (callback) { EXPECT_EQ(isr_outmode(rep), 0); }
  EXPECT_EQ(fpg_mine(fpg, INT_MIN, 0), 0);
  if (count) *count = isr_repcnt(rep);
  std::string text = mem.text(rep);
  fpg_delete(fpg, 1);
  return text;
}

std::vector<int> parse_items(const std::string &s)
{
  std::vector<int> v;
  std::istringstream in(s);
  for (int x; in >> x; ) v.push_back(x);
  return v;
}

TEST(ReportText, FastModeWritesWhatTheOrdinaryModeWrites)
{
  for (uint64_t seed = 1; seed <= 60; seed++) {
    ref::Rng rng(seed);
    ref::DataSet d = ref::random_data(seed, ref::random_shape(rng, 12, 30));
    for (int target : { TARGET_FREQUENT, TARGET_CLOSED, TARGET_MAXIMAL })
      for (int zmin : { 0, 1 }) {
        uint64_t n = 0;
        std::string fast = mine_text(d, target, 20, zmin, nullptr, false, &n);
        std::string slow = mine_text(d, target, 20, zmin, nullptr, true);
        ASSERT_EQ(fast, slow) << "seed " << seed << " target " << target;
        if (fast != "none") {
          EXPECT_EQ((uint64_t)std::count(fast.begin(), fast.end(), '\n'), n);
        }
      }
  }
}

TEST(ReportText, WrittenFilesAgreeWithTheReference)
{
  for (uint64_t seed = 1; seed <= 150; seed++) {
    for (int target : { ref::FREQUENT, ref::CLOSED, ref::MAXIMAL, ref::RULES }) {
      ref::Rng rng(seed * 31 + target);
      ref::DataSet d = ref::random_data(seed, ref::random_shape(rng, 10, 20));
      ref::Params p;
      p.target = target; p.supp = 25; p.conf = 60; p.zmin = (int)(seed % 3);
      bool rules = target == ref::RULES;
      if (rules) p.zmin = std::max(p.zmin, 1);
      std::string text = mine_text(d, target, p.supp, p.zmin,
                                   rules ? " (%a, %b, %h)" : (seed & 1) ? " (%a)" : " %a",
                                   false);
      std::string ctx = "seed " + std::to_string(seed) + " target " + std::to_string(target);
      std::istringstream lines(text == "none" ? "" : text);
      std::vector<ref::ISet> sets;
      std::vector<ref::Rule> got;
      for (std::string line; std::getline(lines, line); ) {
        if (rules) {
          size_t arrow = line.find(" <- "), paren = line.rfind(" (");
          ASSERT_NE(arrow, std::string::npos) << ctx << ": " << line;
          ref::Rule r;
          r.head = std::stoi(line.substr(0, arrow));
          r.body = parse_items(line.substr(arrow + 4, paren - arrow - 4));
          std::sort(r.body.begin(), r.body.end());
          ASSERT_EQ(sscanf(line.c_str() + paren, " (%d, %d, %d)", &r.supp,
                           &r.body_supp, &r.head_supp), 3) << ctx << ": " << line;
          got.push_back(r);
        } else {
          size_t cut = line.rfind(' ');
          ref::ISet s;
          s.items = parse_items(cut == std::string::npos ? "" : line.substr(0, cut));
          std::sort(s.items.begin(), s.items.end());
          std::string tail = line.substr(cut + 1);
          s.supp = std::stoi(tail[0] == '(' ? tail.substr(1) : tail);
          sets.push_back(s);
        }
      }
      if (rules) { ASSERT_TRUE(ref::same_rules(got, ref::mine_rules(d, p), ctx)); continue; }
      std::vector<ref::ISet> want = ref::mine(d, p);
      if (text == "none") std::erase_if(want, [](const ref::ISet &s) { return s.items.empty(); });
      ASSERT_TRUE(ref::same_sets(sets, want, ctx));
    }
  }
}

TEST(ReportText, OpenAndWriteErrors)
{
  ItemBase *base = make_base(2);
  ItemSetReporter *rep = isr_createx(base, 0);
  EXPECT_EQ(isr_open(rep, nullptr, "/nonexistent-dir/out.txt"), -2);
  EXPECT_EQ(isr_outmode(rep), -1);
  EXPECT_EQ(isr_open(rep, nullptr, nullptr), 0);          /* no file */
  EXPECT_STREQ(isr_name(rep), "<null>");
  EXPECT_EQ(isr_tidopen(rep, stderr, nullptr), 0);
  EXPECT_STREQ(isr_tidname(rep), "<stderr>");
  EXPECT_EQ(isr_tidclose(rep), 0);
  ASSERT_EQ(isr_open(rep, nullptr, "/dev/full"), 0);       /* every write fails */
  EXPECT_EQ(isr_setup(rep), 0);
  EXPECT_EQ(isr_outmode(rep), 1);
  for (int i = 0; i < 20000; i++) { isr_add(rep, 0, 3); isr_report(rep); isr_remove(rep, 1); }
  EXPECT_NE(isr_close(rep), 0);
  ASSERT_EQ(isr_open(rep, nullptr, "/dev/full"), 0);       /* only in the buffer */
  isr_add(rep, 1, 3); isr_report(rep);
  EXPECT_NE(isr_delete(rep, 1), 0);
}

TEST(ReportText, TransactionIdLines)
{
  Writer w(3);
  Memory tids;
  ASSERT_EQ(isr_tidopen(w.rep, tids.file, "tids"), 0);
  EXPECT_EQ(isr_outmode(w.rep), 0);
  const int ids[] = { 0, 4, 7 };
  const int occs[] = { 2, 1, 2, 0 };
  isr_add(w.rep, 0, 3);
  isr_addpex(w.rep, 2);
  ASSERT_EQ(isr_reportx(w.rep, ids, 3), 0);       /* {10 12} and {10} */
  isr_add(w.rep, 1, 3);
  ASSERT_EQ(isr_reportx(w.rep, ids, -3), 0);      /* reverse order, 2 sets */
  isr_tidcfg(w.rep, 4, 1);
  isr_remove(w.rep, 1);
  isr_remove(w.rep, 1);
  isr_add(w.rep, 0, 3); isr_add(w.rep, 1, 2);
  ASSERT_EQ(isr_reporto(w.rep, occs, 4), 0);      /* at least 1 of 2 items */
  EXPECT_EQ(w.text(), "10 12 (3)\n10 (3)\n10 11 12 (3)\n10 11 (3)\n10 11 (2)\n");
  EXPECT_EQ(isr_tidclose(w.rep), 0);
  EXPECT_EQ(std::string(tids.data, tids.size), "1 5 8\n1 5 8\n8 5 1\n8 5 1\n1:2 2:1 3:2\n");
}

TEST(ReportText, AllocationFailuresAreReportedAndLeaveNothing)
{
  long before = tv_alloc_live();
  for (int target : { TARGET_FREQUENT, TARGET_RULES })
  for (failmode::Mode m : failmode::MODES)
  for (long n = 1; ; n++) {
    ItemBase *base = make_base(4);
    Memory mem;
    failmode::arm(m, n);
    ItemSetReporter *rep = isr_createx(base, 0);
    int r = rep ? 0 : -1;
    const char *names[] = { "w", "x", "y", "z" };
    if (r == 0) r = isr_settarg(rep, target, 0, -1);
    if (r == 0) r = isr_setfmtx(rep, 0, "<", ",", "=", " %a", nullptr);
    if (r == 0) r = isr_open(rep, mem.file, "memory");
    if (r == 0) r = isr_setup(rep);
    if (r == 0) r = isr_setnames(rep, names);
    if (r == 0) r = isr_setfmtx(rep, 0, "<<", ",", "=", " %a %S %C", nullptr);
    tv_alloc_failat(0);
    if (rep && r == 0) {
      isr_add(rep, 3, 2);
      if (target == TARGET_RULES) {
        isr_add(rep, 1, 2); isr_reprule(rep, 3, 4, 5, 0);
        EXPECT_EQ(mem.text(rep), "<<z=x 2 10 50\n");
      }
      else { isr_report(rep); EXPECT_EQ(mem.text(rep), "<<z 2 10 %C\n"); }
    }
    else if (!rep) { ib_delete(base); fclose(mem.file); }
    else if (isr_name(rep) == nullptr) fclose(mem.file);
    if (rep) isr_delete(rep, 1);
    EXPECT_EQ(tv_alloc_live(), before) << "failing " << failmode::at(m, n);
    if (r == 0) break;
    EXPECT_EQ(r, -1) << "failing " << failmode::at(m, n);
  }
}

}  // namespace

/* transfile.h: the command line tool's transaction text format, read by
   the native programs (header only, C++; no library calls).

   One transaction per line, items separated by white space or commas (with
   commas an empty field is an error), optionally a weight column (the first
   or the last token: a non-negative integer).  Decimal integer tokens (an
   optional '-', at most 10 digits, within -2^31 + 1 .. 2^31 - 1) are item
   values as they are; every other token is a name and gets a value above
   the largest integer item, in the order of first appearance.  This is the
   reading of the Java tool (tarvo.cli.TransactionFile) token for token, so
   both hand the library the same item values in the same order and their
   results agree exactly.

   Result: Transactions, a flat int array: for each transaction its weight,
   its number of items and its item values.  Errors: a message "line N: ..."
   as the Java tool words it. */
#ifndef TARVO_TRANSFILE_H
#define TARVO_TRANSFILE_H

#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace transfile {

enum class WeightColumn { NONE, FIRST, LAST };

struct Transactions {
  std::vector<int> flat;                /* weight, size, items ... per transaction */
  long long count = 0;                  /* number of transactions */
};

namespace detail {

inline bool blank(unsigned char b)
{ return b == ' ' || b == '\t' || b == '\r' || b == 0x0b || b == '\f'; }

/* the value of a decimal int token, or INT64_MIN for a name */
inline int64_t decimal(const char *p, const char *e)
{
  bool neg = (*p == '-');
  if (neg) p++;
  if (p == e || e - p > 10) return INT64_MIN;
  int64_t v = 0;
  for (; p < e; p++) {
    if (*p < '0' || *p > '9') return INT64_MIN;
    v = 10 * v + (*p - '0');
  }
  if (neg) v = -v;
  return (v < (int64_t)INT_MIN + 1 || v > INT_MAX) ? INT64_MIN : v;
}

}  // namespace detail

/* Reads the text; false with *msg set for a malformed line. */
inline bool parse(const std::string &text, WeightColumn wc, Transactions *out,
                  std::string *msg)
{
  using namespace detail;
  /* names are held as -(index + 1) below INT_MIN until the largest
     integer item is known */
  std::vector<int64_t> flat;
  std::unordered_map<std::string, int64_t> ids;
  std::vector<int64_t> items;
  std::vector<std::string> toks;        /* the tokens' texts, for messages */
  int64_t maxint = -1;
  long long line = 0, count = 0;
  const char *s = text.data(), *end = s + text.size();
  auto fail = [&](const std::string &m) {
    *msg = "line " + std::to_string(line) + ": " + m;
    return false;
  };
  for (const char *pos = s; pos < end; ) {
    const char *eol = pos;
    while (eol < end && *eol != '\n') eol++;
    line++;
    items.clear(); toks.clear();
    bool after_comma = true, comma = false;
    for (const char *p = pos; p < eol; ) {
      if (blank((unsigned char)*p)) { p++; continue; }
      if (*p == ',') {
        if (after_comma) return fail("empty item");
        after_comma = comma = true;
        p++;
        continue;
      }
      const char *q = p;
      while (q < eol && *q != ',' && !blank((unsigned char)*q)) q++;
      int64_t v = decimal(p, q);
      if (v == INT64_MIN) {
        auto it = ids.emplace(std::string(p, q), (int64_t)ids.size()).first;
        v = (int64_t)INT_MIN - 1 - it->second;
      } else if (v > maxint) maxint = v;
      items.push_back(v);
      if (wc != WeightColumn::NONE) toks.emplace_back(p, q);
      after_comma = false;
      p = q;
    }
    if (comma && after_comma) return fail("empty item");
    int64_t w = 1;
    if (wc != WeightColumn::NONE) {
      if (items.empty()) return fail("missing weight");
      size_t k = (wc == WeightColumn::FIRST) ? 0 : items.size() - 1;
      if (items[k] < 0) return fail("invalid weight '" + toks[k] + "'");
      w = items[k];
      items.erase(items.begin() + (long)k);
    }
    flat.push_back(w);
    flat.push_back((int64_t)items.size());
    flat.insert(flat.end(), items.begin(), items.end());
    count++;
    pos = eol + 1;
  }
  int64_t first = maxint + 1;
  if (!ids.empty() && first + (int64_t)ids.size() - 1 > INT_MAX)
    return fail("too many distinct item names");
  out->flat.clear();
  out->flat.reserve(flat.size());
  for (size_t i = 0; i < flat.size(); ) {
    out->flat.push_back((int)flat[i]);
    int64_t n = flat[i + 1];
    out->flat.push_back((int)n);
    for (int64_t k = 0; k < n; k++) {
      int64_t v = flat[i + 2 + k];
      out->flat.push_back((int)(v < INT_MIN ? first + ((int64_t)INT_MIN - 1 - v) : v));
    }
    i += 2 + n;
  }
  out->count = count;
  return true;
}

}  // namespace transfile

#endif

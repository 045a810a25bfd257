/* args.h: the command line scanner of the native tool and the number
   syntax of its option values, which follow the Java tool's (GNU-style
   options: "-x VALUE", "-xVALUE", "--name VALUE", "--name=VALUE", flags,
   "--" to end the options; integers as Long.parseLong and numbers as
   Double.parseDouble read them, each after trimming), so that both tools
   accept and refuse the same command lines with the same messages. */
#ifndef TARVO_TOOL_ARGS_H
#define TARVO_TOOL_ARGS_H

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tarvo::tool {

/* A usage error: unknown option, missing or malformed value. */
struct Usage {
  std::string msg;
};

/* Java's String.trim: drops the characters up to ' ' at both ends. */
inline std::string trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && (unsigned char)s[a] <= ' ') a++;
  while (b > a && (unsigned char)s[b - 1] <= ' ') b--;
  return s.substr(a, b - a);
}

/* Long.parseLong: an optional sign and decimal digits, nothing else. */
inline bool parse_long(const std::string &s, long long *v) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); k++) if (s[k] < '0' || s[k] > '9') return false;
  errno = 0;
  *v = std::strtoll(s.c_str(), nullptr, 10);
  return errno == 0;
}

/* Double.parseDouble on a trimmed string: decimal (with an optional
   exponent and a trailing f, F, d or D), "NaN", "Infinity", or a
   hexadecimal number with a binary exponent, each with an optional sign. */
inline bool parse_double(const std::string &t, double *v) {
  std::string s = trim(t);
  size_t i = 0, n = s.size();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::string r = s.substr(i);
  if (r == "NaN") { *v = NAN; return true; }
  if (r == "Infinity") { *v = neg ? -INFINITY : INFINITY; return true; }
  if (!r.empty() && std::strchr("fFdD", r.back())) r.pop_back();
  if (r.size() > 1 && r[0] == '0' && (r[1] == 'x' || r[1] == 'X')) {
    size_t k = 2, d = 0;
    while (k < r.size() && std::isxdigit((unsigned char)r[k])) { k++; d++; }
    if (k < r.size() && r[k] == '.') { k++; while (k < r.size() && std::isxdigit((unsigned char)r[k])) { k++; d++; } }
    if (d == 0 || k >= r.size() || (r[k] != 'p' && r[k] != 'P')) return false;
    k++;
    if (k < r.size() && (r[k] == '+' || r[k] == '-')) k++;
    size_t e = k;
    while (k < r.size() && r[k] >= '0' && r[k] <= '9') k++;
    if (k == e || k != r.size()) return false;
  } else {
    size_t k = 0, d = 0;
    while (k < r.size() && r[k] >= '0' && r[k] <= '9') { k++; d++; }
    if (k < r.size() && r[k] == '.') { k++; while (k < r.size() && r[k] >= '0' && r[k] <= '9') { k++; d++; } }
    if (d == 0) return false;
    if (k < r.size() && (r[k] == 'e' || r[k] == 'E')) {
      k++;
      if (k < r.size() && (r[k] == '+' || r[k] == '-')) k++;
      size_t e = k;
      while (k < r.size() && r[k] >= '0' && r[k] <= '9') k++;
      if (k == e) return false;
    }
    if (k != r.size()) return false;
  }
  double x = std::strtod(r.c_str(), nullptr);
  *v = neg ? -x : x;
  return true;
}

/* The scanner over argv from a start index. */
class Args {
 public:
  Args(int argc, char **argv, int start) : argv_(argv + start, argv + argc) {}

  /* The next option (as written, without its "=value" part), or null when
     the options are exhausted; operands met on the way are kept. */
  const char *next() {
    has_pending_ = false;
    while (pos_ < argv_.size()) {
      std::string a = argv_[pos_++];
      if (a == "--") {
        while (pos_ < argv_.size()) operands_.push_back(argv_[pos_++]);
        return nullptr;
      }
      if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
        size_t eq = a.find('=');
        if (eq != std::string::npos && eq > 0) {
          pending_ = a.substr(eq + 1); has_pending_ = true; a = a.substr(0, eq);
        }
        current_ = a;
        return current_.c_str();
      }
      double d;
      if (a.size() > 1 && a[0] == '-' && !parse_double(a, &d)) {
        if (a.size() > 2) { pending_ = a.substr(2); has_pending_ = true; a = a.substr(0, 2); }
        current_ = a;
        return current_.c_str();
      }
      operands_.push_back(a);
    }
    return nullptr;
  }

  std::string value() {
    if (has_pending_) { has_pending_ = false; return pending_; }
    if (pos_ >= argv_.size()) throw Usage{"option " + current_ + " needs a value"};
    return argv_[pos_++];
  }

  void no_value() {
    if (has_pending_) throw Usage{"option " + current_ + " takes no value"};
  }

  long long long_value() {
    std::string v = value();
    long long x;
    if (!parse_long(trim(v), &x)) throw Usage{"option " + current_ + ": not an integer: '" + v + "'"};
    return x;
  }

  int int_value() {
    long long v = long_value();
    if (v < INT_MIN || v > INT_MAX)
      throw Usage{"option " + current_ + ": out of range: " + std::to_string(v)};
    return (int)v;
  }

  double double_value() {
    std::string v = value();
    double d;
    if (!parse_double(v, &d) || std::isnan(d))
      throw Usage{"option " + current_ + ": not a number: '" + v + "'"};
    return d;
  }

  const std::vector<std::string> &operands() const { return operands_; }
  const std::string &current() const { return current_; }

 private:
  std::vector<std::string> argv_;
  size_t pos_ = 0;
  std::string pending_, current_;
  bool has_pending_ = false;
  std::vector<std::string> operands_;
};

/* Java's toLowerCase(Locale.ROOT) on ASCII letters (other bytes stay). */
inline std::string lower(std::string s) {
  for (char &c : s) if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

}  // namespace tarvo::tool

#endif

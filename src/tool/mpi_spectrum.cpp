/* mpi_spectrum.cpp: tarvo-mpi, the pattern spectrum of surrogate data
   mined across the ranks of an MPI run (mpirun -np N tarvo-mpi spectrum ...).

   It takes the options of `tarvo spectrum` (without the estimate and the
   SVG picture) and writes the same text or CSV, byte for byte: the data
   sets are cut into blocks (fpg_pspblks) whose surrogates depend only on
   the seed and the block number, rank r of P mines blocks r*B/P ..
   (r+1)*B/P - 1 with the library's worker threads (fpg_genpspx), and rank 0
   adds the ranks' counts into one spectrum.  So the result for a seed is
   the same for every number of ranks and threads, and the same as the
   single-process tool's.

   The data: rank 0 reads and parses the file and broadcasts the parsed
   transactions (--read root, the default), or every rank reads the file
   itself (--read all; the ranks then compare a checksum of what they read).
   Every rank also checks that its settings are rank 0's.

   Failures: after every step the ranks agree on the outcome (rank 0
   gathers each rank's status and message); a failure anywhere prints
   "tarvo-mpi: rank R: ..." for every failed rank and makes every rank exit
   with status 1 (2 for usage errors), so no spectrum is written.  The
   output file is written under a temporary name beside it and renamed
   only when it is complete.  A rank that dies (a signal, a lost machine)
   takes the run down through mpirun. */
#include <mpi.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include "binding/jtables.h"
#include "data/tract.h"
#include "mining/fpgrowth/fpgrowth.h"
#include "patspec/fpgpsp.h"
#include "report/patspec.h"
#include "tool/pspformat.h"
#include "tool/transfile.h"
#include "util/status.h"
#include "util/symtab.h"

namespace {

constexpr int EXIT_OK = 0, EXIT_FAILURE_ = 1, EXIT_USAGE = 2;
constexpr int MSGLEN = 512;             /* longest message a rank reports */

const char HELP[] =
  "Usage: tarvo-mpi spectrum [OPTIONS] INPUT [OUTPUT]\n"
  "Mines surrogate data sets of the transactions in INPUT on all ranks of an MPI\n"
  "run and writes their pattern spectrum as 'tarvo spectrum' does: for every\n"
  "signature (size, support) the average number of item sets per surrogate data\n"
  "set, one 'size support frequency' line each (CSV with a header line with\n"
  "--format csv).  The result for a seed does not depend on the number of ranks\n"
  "or threads.\n"
  "\n"
  "  -t, --target T          frequent, closed or maximal (default frequent)\n"
  "  -s, --support S         minimum support in percent, negative: absolute\n"
  "                          (default 10)\n"
  "      --abs N             minimum support as an absolute number\n"
  "  -m, --zmin N            minimum number of items (default 2)\n"
  "  -n, --zmax N            maximum number of items (default: no limit)\n"
  "      --surrogates N      number of surrogate data sets (default 1000)\n"
  "      --method M          identity, random, swap, shuffle (default swap)\n"
  "      --threads N         worker threads per rank, 0 = the processors of the\n"
  "                          machine shared by its ranks, at most those the rank\n"
  "                          is bound to (default 0; see mpirun --bind-to none)\n"
  "      --seed S            seed of the random numbers (default 1)\n"
  "  -w, --weights first|last  the column of each line holding its integer weight\n"
  "      --read root|all     rank 0 reads the input and sends it to the others\n"
  "                          (default), or every rank reads it\n"
  "      --times             print the time of each step to standard error\n"
  "  -f, --format F          text (default) or csv\n"
  "  -o, --output FILE       write to FILE (same as the OUTPUT operand)\n"
  "  -h, --help              show this help\n";

/* Settings; the numeric part must be the same on every rank. */
struct Numbers {
  int    target = TARGET_FREQUENT;
  double support = 10;
  int    zmin = 2, zmax = -1;
  int    surrogates = 1000, method = SUR_SWAP, seed = 1;
  int    weights = 0;                   /* WeightColumn */
  int    csv = 0, readall = 0;
};

/* the numbers as one comparable array */
std::vector<double> pack(const Numbers &n)
{
  return {(double)n.target, n.support, (double)n.zmin, (double)n.zmax,
          (double)n.surrogates, (double)n.method, (double)n.seed, (double)n.weights,
          (double)n.csv, (double)n.readall};
}

struct Settings {
  Numbers num;
  int  threads = 0;                     /* may differ between machines */
  bool times = false, help = false;
  std::string input, output;
};

struct Usage { std::string msg; };

/* ---- command line (the scanner of the Java tool: "-x V", "-xV",
   "--name V", "--name=V", "--" ends the options) ------------------------ */
struct Scanner {
  int argc; char **argv; int pos;
  std::string cur, pending;
  bool has_pending = false;
  std::vector<std::string> operands;

  static bool is_number(const std::string &a)
  {
    const char *s = a.c_str();
    char *e;
    errno = 0;
    std::strtod(s, &e);
    return e != s && *e == 0;
  }

  /* the next option, or "" when they are exhausted */
  std::string next()
  {
    has_pending = false;
    while (pos < argc) {
      std::string a = argv[pos++];
      if (a == "--") { while (pos < argc) operands.push_back(argv[pos++]); return ""; }
      if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
        size_t eq = a.find('=');
        if (eq != std::string::npos) { pending = a.substr(eq + 1); has_pending = true; a.resize(eq); }
        return cur = a;
      }
      if (a.size() > 1 && a[0] == '-' && !is_number(a)) {
        if (a.size() > 2) { pending = a.substr(2); has_pending = true; a.resize(2); }
        return cur = a;
      }
      operands.push_back(a);
    }
    return "";
  }

  std::string value()
  {
    if (has_pending) { has_pending = false; return pending; }
    if (pos >= argc) throw Usage{"option " + cur + " needs a value"};
    return argv[pos++];
  }

  void no_value()
  { if (has_pending) throw Usage{"option " + cur + " takes no value"}; }

  static std::string trim(const std::string &v)
  {
    size_t b = 0, e = v.size();
    while (b < e && (unsigned char)v[b] <= ' ') b++;
    while (e > b && (unsigned char)v[e - 1] <= ' ') e--;
    return v.substr(b, e - b);
  }

  int int_value()
  {
    std::string v = value(), t = trim(v);
    const char *s = t.c_str();
    char *e;
    errno = 0;
    long long n = std::strtoll(s, &e, 10);
    if (t.empty() || *e != 0 || std::isspace((unsigned char)*s) || errno == ERANGE)
      throw Usage{"option " + cur + ": not an integer: '" + v + "'"};
    if (n < INT_MIN || n > INT_MAX)
      throw Usage{"option " + cur + ": out of range: " + std::to_string(n)};
    return (int)n;
  }

  double double_value()
  {
    std::string v = value(), t = trim(v);
    const char *s = t.c_str();
    char *e;
    double d = std::strtod(s, &e);
    if (t.empty() || *e != 0 || std::isnan(d))
      throw Usage{"option " + cur + ": not a number: '" + v + "'"};
    return d;
  }
};

int target_code(const std::string &t)
{
  std::string l;
  for (char c : t) l += (char)std::tolower((unsigned char)c);
  for (const auto &row : tarvo::binding::TARGETS) {
    std::string names = std::string(" ") + row.tool + " ";
    if (names.find(" " + l + " ") == std::string::npos) continue;
    if (!(tarvo::binding::SPECTRUM_TARGETS & tarvo::binding::target_bit(row.code)))
      throw Usage{"target must be frequent, closed or maximal"};
    return row.code;
  }
  throw Usage{"unknown target '" + t + "'"};
}

std::string lower(std::string s)
{
  for (char &c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

Settings parse_args(int argc, char **argv)
{
  Settings s;
  Numbers &n = s.num;
  if (argc < 2 || std::string(argv[1]) != "spectrum") {
    if (argc >= 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
      s.help = true;
      return s;
    }
    throw Usage{argc < 2 ? "no command (spectrum)" : "unknown command '" + std::string(argv[1]) + "'"};
  }
  Scanner a{argc, argv, 2, "", "", false, {}};
  for (std::string o; !(o = a.next()).empty(); ) {
    if (o == "-t" || o == "--target") n.target = target_code(a.value());
    else if (o == "-s" || o == "--support") n.support = a.double_value();
    else if (o == "--abs") {
      int v = a.int_value();
      if (v < 0) throw Usage{"--abs must be >= 0"};
      n.support = -v;
    }
    else if (o == "-m" || o == "--zmin") n.zmin = a.int_value();
    else if (o == "-n" || o == "--zmax") n.zmax = a.int_value();
    else if (o == "--surrogates") n.surrogates = a.int_value();
    else if (o == "--method") {
      std::string v = a.value(), m = lower(v);
      n.method = -1;
      for (const auto &row : tarvo::binding::SURROGATES)
        if (m == row.tool) n.method = row.method;
      if (n.method < 0) throw Usage{"unknown surrogate method '" + v + "'"};
    }
    else if (o == "--threads") s.threads = a.int_value();
    else if (o == "--seed") n.seed = a.int_value();
    else if (o == "-w" || o == "--weights") {
      std::string v = lower(a.value());
      if (v == "first") n.weights = (int)transfile::WeightColumn::FIRST;
      else if (v == "last") n.weights = (int)transfile::WeightColumn::LAST;
      else throw Usage{"--weights must be first or last"};
    }
    else if (o == "--read") {
      std::string v = lower(a.value());
      if (v != "root" && v != "all") throw Usage{"--read must be root or all"};
      n.readall = (v == "all");
    }
    else if (o == "--times") { a.no_value(); s.times = true; }
    else if (o == "-f" || o == "--format") {
      std::string f = lower(a.value());
      if (f != "text" && f != "csv") throw Usage{"unknown format '" + f + "'"};
      n.csv = (f == "csv");
    }
    else if (o == "-o" || o == "--output") s.output = a.value();
    else if (o == "-h" || o == "--help") { s.help = true; return s; }
    else throw Usage{"unknown option " + o};
  }
  if (n.zmin < 0) throw Usage{"zmin must be >= 0"};
  if (n.zmax >= 0 && n.zmax < n.zmin) throw Usage{"zmax must be >= zmin"};
  if (n.surrogates < 1) throw Usage{"--surrogates must be >= 1"};
  std::vector<std::string> &ops = a.operands;
  if (ops.empty()) throw Usage{"no input file"};
  if (ops.size() > 2 || (ops.size() == 2 && !s.output.empty()))
    throw Usage{"too many operands"};
  if (ops.size() == 2) s.output = ops[1];
  s.input = ops[0];
  if (n.readall && s.input == "-")
    throw Usage{"standard input reaches rank 0 only: use --read root"};
  return s;
}

/* ---- agreement between the ranks ---------------------------------------- */
int rank_ = 0, ranks_ = 1;

/* Every rank reports its status (0 or an exit code) and message; rank 0
   prints the messages of the failed ranks.  All ranks return the largest
   status. */
int agree(int status, const std::string &msg)
{
  char mine[MSGLEN] = {0};
  if (status) std::snprintf(mine, sizeof mine, "%s", msg.c_str());
  std::vector<char> all(rank_ == 0 ? (size_t)ranks_ * MSGLEN : 1);
  std::vector<int> codes(rank_ == 0 ? (size_t)ranks_ : 1);
  MPI_Gather(mine, MSGLEN, MPI_CHAR, all.data(), MSGLEN, MPI_CHAR, 0, MPI_COMM_WORLD);
  MPI_Gather(&status, 1, MPI_INT, codes.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
  int worst = 0;
  if (rank_ == 0) {
    /* one message for a failure every rank shares (a usage error) */
    bool same = true;
    for (int r = 1; r < ranks_; r++)
      same = same && codes[r] == codes[0] && std::strncmp(&all[r * MSGLEN], &all[0], MSGLEN) == 0;
    for (int r = 0; r < ranks_; r++) {
      if (codes[r] > worst) worst = codes[r];
      if (!codes[r]) continue;
      if (same && ranks_ > 1) {
        std::fprintf(stderr, "tarvo-mpi: %s (all %d ranks)\n", &all[0], ranks_);
        break;
      }
      std::fprintf(stderr, "tarvo-mpi: rank %d: %s\n", r, &all[r * MSGLEN]);
    }
    if (worst == EXIT_USAGE)
      std::fprintf(stderr, "Try 'tarvo-mpi --help' for more information.\n");
  }
  MPI_Bcast(&worst, 1, MPI_INT, 0, MPI_COMM_WORLD);
  return worst;
}

/* ---- data ----------------------------------------------------------------- */
bool read_file(const std::string &path, std::string *text, std::string *msg)
{
  FILE *f = (path == "-") ? stdin : std::fopen(path.c_str(), "rb");
  auto describe = [&](int e) {
    if (e == ENOENT) return path + ": no such file";
    if (e == EACCES) return path + ": permission denied";
    return path + ": " + std::strerror(e);
  };
  if (!f) { *msg = describe(errno); return false; }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  int e = std::ferror(f) ? errno : 0;
  if (f != stdin) std::fclose(f);
  if (e) { *msg = describe(e); return false; }
  return true;
}

uint64_t checksum(const std::vector<int> &v)
{
  uint64_t h = 1469598103934665603ull;  /* FNV-1a over the values */
  for (int x : v) { h ^= (uint32_t)x; h *= 1099511628211ull; }
  return h ^ v.size();
}

/* The bag the Java entries build from the same transactions: integer item
   values entered in order, so the item codes are the same. */
TransactionBag *make_bag(const std::vector<int> &flat)
{
  ItemBase *base = ib_create(IB_OBJNAMES, 0, st_inthash, st_intcmp, nullptr, nullptr);
  if (!base) return nullptr;
  TransactionBag *bag = tbg_create(base);
  if (!bag) { ib_delete(base); return nullptr; }
  for (size_t i = 0; i < flat.size(); ) {
    int w = flat[i], n = flat[i + 1];
    ib_clear(base);
    for (int k = 0; k < n; k++)
      if (ib_add2ta(base, &flat[i + 2 + k]) < 0) { tbg_delete(bag, 1); return nullptr; }
    ib_finta(base, w);
    if (tbg_addib(bag) != 0) { tbg_delete(bag, 1); return nullptr; }
    i += 2 + (size_t)n;
  }
  return bag;
}

double now()
{
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

int online_processors()
{
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return (n > 0 && n < 4096) ? (int)n : 1;
}

/* the processors this rank may run on (mpirun binds ranks to cores or
   sockets unless told --bind-to none) */
int bound_processors()
{
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return online_processors();
  int n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}

/* The temporary output, removed when mpirun ends the run (it sends SIGTERM
   to every rank when one fails or dies). */
char partial[4096];

extern "C" void remove_partial(int sig)
{
  if (partial[0]) unlink(partial);
  signal(sig, SIG_DFL);
  raise(sig);
}

/* ---- the run ---------------------------------------------------------------- */
int run(int argc, char **argv)
{
  Settings s;
  std::string msg;
  int st = 0;
  try {
    s = parse_args(argc, argv);
  } catch (const Usage &u) { st = EXIT_USAGE; msg = u.msg; }
  if ((st = agree(st, msg))) return st;
  if (s.help) { if (rank_ == 0) std::fputs(HELP, stdout); return EXIT_OK; }
  Numbers &n = s.num;

  /* one seed for all: rank 0 reads the clock for seed 0 */
  if (rank_ == 0 && n.seed == 0) n.seed = (int)time(nullptr);
  int myseed = n.seed;
  MPI_Bcast(&n.seed, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (myseed == 0) myseed = n.seed;
  /* (the paths and thread counts may differ between machines) */
  std::vector<double> root = pack(n), mine = root;
  mine[6] = myseed;
  MPI_Bcast(root.data(), (int)root.size(), MPI_DOUBLE, 0, MPI_COMM_WORLD);
  if (root != mine) st = EXIT_USAGE, msg = "settings differ from rank 0's";
  if ((st = agree(st, msg))) return st;

  /* the output under a temporary name (rank 0): a failure leaves no file */
  std::string tmp;
  FILE *out = nullptr;
  if (rank_ == 0 && !s.output.empty() && s.output != "-") {
    tmp = s.output + ".partXXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    int e = errno;
    mode_t mask = umask(0);             /* (mkstemp's 0600 → as any new file) */
    umask(mask);
    if (fd >= 0) fchmod(fd, 0666 & ~mask);
    if (fd >= 0 && !(out = fdopen(fd, "w"))) e = errno;
    if (!out) {
      st = EXIT_FAILURE_;
      msg = s.output + ": " + (e == ENOENT ? "no such file" : e == EACCES
            ? "permission denied" : std::strerror(e));
      if (fd >= 0) close(fd);
      tmp.clear();
    } else {
      tmp.assign(name.data());
      if (tmp.size() < sizeof partial) {
        std::memcpy(partial, tmp.c_str(), tmp.size() + 1);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, remove_partial);
      }
    }
  }
  auto discard = [&]() {
    if (out) std::fclose(out);
    if (!tmp.empty()) unlink(tmp.c_str());
    partial[0] = 0;
  };
  if ((st = agree(st, msg))) { discard(); return st; }

  double t0 = now();
  transfile::Transactions data;
  if (!n.readall && rank_ != 0) {
  } else {
    std::string text;
    if (!read_file(s.input, &text, &msg)) st = EXIT_FAILURE_;
    else if (!transfile::parse(text, (transfile::WeightColumn)n.weights, &data, &msg)) {
      st = EXIT_FAILURE_;
      msg = s.input + ": " + msg;
    }
  }
  if ((st = agree(st, msg))) { discard(); return st; }
  if (!n.readall) {                     /* rank 0's transactions to all */
    long long len[2] = {(long long)data.flat.size(), data.count};
    MPI_Bcast(len, 2, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
    data.flat.resize((size_t)len[0]);
    data.count = len[1];
    for (long long off = 0; off < len[0]; off += INT_MAX / 2) {   /* (int counts) */
      long long part = len[0] - off < INT_MAX / 2 ? len[0] - off : INT_MAX / 2;
      MPI_Bcast(data.flat.data() + off, (int)part, MPI_INT, 0, MPI_COMM_WORLD);
    }
  } else {                              /* every rank read the same? */
    uint64_t sum[2] = {checksum(data.flat), (uint64_t)data.count}, sum0[2] = {sum[0], sum[1]};
    MPI_Bcast(sum0, 2, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    if (sum[0] != sum0[0] || sum[1] != sum0[1])
      st = EXIT_FAILURE_, msg = s.input + ": the data differ from rank 0's";
    if ((st = agree(st, msg))) { discard(); return st; }
  }
  double t1 = now();

  TransactionBag *bag = make_bag(data.flat);
  data.flat = std::vector<int>();
  if (!bag) st = EXIT_FAILURE_, msg = "out of memory";
  else if (n.method == SUR_SHUFFLE && tbg_cnt(bag) >= 2 && !tbg_istab(bag))
    st = EXIT_USAGE, msg = "for shuffle surrogates transactions must form a table";
  if ((st = agree(st, msg))) { if (bag) tbg_delete(bag, 1); discard(); return st; }

  /* this rank's blocks */
  long long m = (n.method == SUR_IDENT) ? 1 : n.surrogates;
  long long blocks = fpg_pspblks(m);
  long long lo = rank_ * blocks / ranks_, hi = (rank_ + 1) * blocks / ranks_;
  int threads = s.threads;
  if (threads <= 0) {                   /* the machine's processors, shared */
    MPI_Comm node;
    int local = 1;
    if (MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL,
                            &node) == MPI_SUCCESS) {
      MPI_Comm_size(node, &local);
      MPI_Comm_free(&node);
    }
    threads = online_processors() / (local > 0 ? local : 1);
    if (threads > bound_processors()) threads = bound_processors();
    if (threads < 1) threads = 1;
  } else if (threads > bound_processors()) {
    /* (a warning: the result is right, the run only slow) */
    std::fprintf(stderr, "tarvo-mpi: rank %d: %d threads share %d processor(s) mpirun "
                 "bound the rank to; give mpirun --bind-to none\n", rank_, threads,
                 bound_processors());
  }
  int zmax = (n.zmax < 0) ? INT_MAX : n.zmax;
  int err = 0;
  PatternSpectrum *psp = fpg_genpspx(bag, n.target, n.zmin, zmax, FPG_SIMPLE, FPG_DEFAULT,
                                     n.support, m, lo, hi - lo, n.method, n.seed, threads,
                                     nullptr, nullptr, &err);
  tbg_delete(bag, 1);
  if (!psp && err != TV_NOFREQ) st = EXIT_FAILURE_, msg = "out of memory";
  double t2 = now();
  if ((st = agree(st, msg))) { if (psp) psp_delete(psp); discard(); return st; }

  /* the cells of every rank to rank 0: (size, support, count) triples */
  std::vector<uint64_t> cells;
  if (psp && rank_ != 0)
    for (int z = psp_minsize(psp); z <= psp_cursize(psp); z++)
      for (int q = psp_rowmin(psp, z), e = psp_rowmax(psp, z); q <= e; q++)
        if (uint64_t c = psp_getfrq(psp, z, q)) cells.insert(cells.end(), {(uint64_t)z, (uint64_t)q, c});
  int cnt = (int)cells.size();
  std::vector<int> counts(rank_ == 0 ? (size_t)ranks_ : 1), offs(counts.size());
  MPI_Gather(&cnt, 1, MPI_INT, counts.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
  std::vector<uint64_t> recv;
  if (rank_ == 0) {
    long long total = 0;
    for (int r = 0; r < ranks_; r++) { offs[r] = (int)total; total += counts[r]; }
    if (total > INT_MAX) st = EXIT_FAILURE_, msg = "spectrum too large to gather";
    else recv.resize((size_t)total);
  }
  MPI_Bcast(&st, 1, MPI_INT, 0, MPI_COMM_WORLD);
  if (st) {
    if (rank_ == 0) std::fprintf(stderr, "tarvo-mpi: %s\n", msg.c_str());
    if (psp) psp_delete(psp);
    discard();
    return st;
  }
  MPI_Gatherv(cells.data(), cnt, MPI_UINT64_T, recv.data(), counts.data(), offs.data(),
              MPI_UINT64_T, 0, MPI_COMM_WORLD);
  double t3 = now();
  if (rank_ != 0) { if (psp) psp_delete(psp); return EXIT_OK; }

  /* rank 0: the sum */
  PatternSpectrum *sum = psp_create(n.zmin, zmax, 0, -1);
  if (sum && psp) psp_addpsp(sum, psp);
  if (psp) psp_delete(psp);
  for (size_t i = 0; sum && i + 2 < recv.size(); i += 3)
    psp_incfrq(sum, (int)recv[i], (int)recv[i + 1], recv[i + 2]);
  if (!sum || psp_error(sum) < 0) {
    std::fprintf(stderr, "tarvo-mpi: out of memory\n");
    if (sum) psp_delete(sum);
    discard();
    return EXIT_FAILURE_;
  }
  bool ok = pspformat::write(out ? out : stdout, sum, 1.0 / (double)m, n.csv);
  psp_delete(sum);
  if (out) {
    ok = (std::fclose(out) == 0) && ok;
    out = nullptr;
    if (ok && std::rename(tmp.c_str(), s.output.c_str()) != 0) ok = false;
    if (!ok) unlink(tmp.c_str());
    partial[0] = 0;
  } else ok = (std::fflush(stdout) == 0) && ok;
  if (!ok) {
    std::fprintf(stderr, "tarvo-mpi: %s: %s\n", s.output.empty() ? "standard output"
                 : s.output.c_str(), std::strerror(errno));
    return EXIT_FAILURE_;
  }
  if (s.times)
    std::fprintf(stderr, "tarvo-mpi: %d ranks x %d threads, %lld data sets in %lld blocks: "
                 "read %.3f s, mine %.3f s (rank 0), gather %.3f s, total %.3f s\n",
                 ranks_, threads, m, blocks, t1 - t0, t2 - t1, t3 - t2, now() - t0);
  return EXIT_OK;
}

}  // namespace

int main(int argc, char **argv)
{
  int provided = 0;
  /* only the main thread calls MPI; the library's workers never do */
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
    std::fprintf(stderr, "tarvo-mpi: MPI could not start\n");
    return EXIT_FAILURE_;
  }
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
  int st = run(argc, argv);
  MPI_Finalize();
  return st;
}

#!/bin/sh
# tarvo-mpi against the Java tool: the same spectrum, byte for byte, from
# 1, 2 and 4 ranks (with different thread counts and both ways of reading
# the data) as from `tarvo spectrum`; a failing rank fails the run and
# leaves the output alone.
# Usage: mpi_spectrum.sh MPIEXEC TARVO_MPI JAVA TARVO_JAR
# (MPIEXEC and TARVO_MPI empty: MPI was not found; the test is skipped.)
mpiexec=$1 prog=$2 java=$3 jar=$4
if [ -z "$mpiexec" ] || [ -z "$prog" ]; then
  if command -v mpicxx > /dev/null && command -v mpirun > /dev/null; then
    echo "FAIL: MPI is installed, but CMake did not build tarvo-mpi (configure again)"
    exit 1
  fi
  echo "skipped: MPI is not installed (Debian: openmpi-bin, libopenmpi-dev)"
  exit 77
fi
# mpirun refuses to start as root unless told that it is meant
if [ "$(id -u)" = 0 ]; then
  OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
  export OMPI_ALLOW_RUN_AS_ROOT OMPI_ALLOW_RUN_AS_ROOT_CONFIRM
fi
# one machine, shared memory; containers may forbid the single-copy
# mechanism (cross-process memory access)
OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_MCA_btl OMPI_MCA_btl_vader_single_copy_mechanism
# in the sanitizer build the JVM needs the sanitizer runtimes first
jvm() { LD_PRELOAD="$TARVO_JAVA_PRELOAD" "$java" -jar "$jar" "$@"; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# data: named items with planted patterns; the same with weights; a table
jvm generate -T 400 -I 40 -P 4 -S 3 --names -o "$dir/names.txt" || exit 1
jvm generate -T 300 -I 30 -P 3 -S 5 --max-weight 3 -o "$dir/weights.txt" || exit 1
# tokens the reader must take as the Java tool does: integers written in
# several ways, names that look like numbers, commas, tabs, CRs, empty lines
awk 'BEGIN { srand(11);
  n = split("7 007 -0 0 x X -7 12345678901 -2147483648 99999 +5 \303\251 a=1 1.0 0x1", pool, " ")
  split(" |\t|, |,| \t", sep, "|")
  for (t = 0; t < 300; t++) {
    if (rand() < 0.05) { print ""; continue }
    k = 1 + int(rand() * 6); line = ""
    for (i = 0; i < k; i++) line = line (i ? sep[1 + int(rand() * 5)] : "") pool[1 + int(rand() * n)]
    if (rand() < 0.2) line = line "\r"
    if (rand() < 0.1) line = "  " line " "
    print line } }' > "$dir/tokens.txt"
awk 'BEGIN { srand(7); for (t = 0; t < 200; t++) {
  printf "a=%d,b=%d,c=%d,d=%d\n", int(rand() * 3), int(rand() * 4), int(rand() * 2),
         int(rand() * 5) } }' > "$dir/table.txt"

# name|options|data: 40 data sets are 40 blocks of one; 150 are 75 blocks
# of two, cut between the ranks
cases='swap-frequent|--support 5 --surrogates 40 --seed 9|names.txt
random-closed-weights-csv|-t closed --abs 12 -w last --surrogates 150 -f csv --zmin 1|weights.txt
shuffle-maximal|-t m --support 8 --surrogates 150 --method shuffle --zmax 3|table.txt
tokens|--method random --abs 3 --zmin 1 --surrogates 30|tokens.txt'
echo "$cases" | while IFS='|' read -r name opts data; do
  # shellcheck disable=SC2086
  jvm spectrum $opts "$dir/$data" "$dir/$name.java" 2>/dev/null < /dev/null || { bad "$name: java tool"; continue; }
  [ -s "$dir/$name.java" ] || bad "$name: empty spectrum"
  for run in "1 3 root" "2 2 all" "4 1 root"; do
    set -- $run
    # shellcheck disable=SC2086
    "$mpiexec" -np "$1" --oversubscribe --bind-to none "$prog" spectrum $opts --threads "$2" --read "$3" \
      "$dir/$data" "$dir/$name.$1" < /dev/null || { bad "$name: $1 ranks failed"; continue; }
    cmp -s "$dir/$name.java" "$dir/$name.$1" || {
      bad "$name: $1 ranks x $2 threads (read $3) differ from the tool"
      diff "$dir/$name.java" "$dir/$name.$1" | head -5
    }
  done
  echo "checked: $name"
done > "$dir/log" 2>&1
cat "$dir/log"
grep -q FAIL "$dir/log" && fail=1
[ "$(grep -c '^checked:' "$dir/log")" -eq 4 ] || bad "not every case ran"

# A failing rank (a missing file or other settings on one rank, as on a
# machine without the data; a rank killed while it mines): exit status not
# 0, the rank and the reason named, and the output untouched.
expect_failure() {   # what message mpirun-arguments...
  what=$1 msg=$2
  shift 2
  echo keep > "$dir/out"
  "$mpiexec" "$@" < /dev/null > "$dir/stdout" 2> "$dir/stderr"
  rc=$?
  [ "$rc" -ne 0 ] || bad "$what: exit status 0"
  grep -q "$msg" "$dir/stderr" || { bad "$what: no message '$msg'"; cat "$dir/stderr"; }
  [ "$(cat "$dir/out")" = keep ] || bad "$what: output changed"
  [ ! -s "$dir/stdout" ] || bad "$what: wrote to standard output"
  ls "$dir" | grep -q 'out\.part' && bad "$what: temporary file left"
}
common="spectrum --support 5 --surrogates 20 --threads 1"
expect_failure "unreadable file on rank 1" "rank 1: $dir/missing.txt: no such file" \
  -np 1 "$prog" $common --read all "$dir/names.txt" "$dir/out" : \
  -np 1 "$prog" $common --read all "$dir/missing.txt" "$dir/out"
expect_failure "other seed on rank 2" "rank 2: settings differ from rank 0's" \
  --oversubscribe -np 2 "$prog" $common "$dir/names.txt" "$dir/out" : \
  -np 1 "$prog" $common --seed 2 "$dir/names.txt" "$dir/out"
printf 'a b\nc,,d\n' > "$dir/broken.txt"
expect_failure "malformed data" "broken.txt: line 2: empty item" \
  -np 2 "$prog" $common "$dir/broken.txt" "$dir/out"
expect_failure "rank 1 killed" "rank 1 .* exited on signal 9" \
  -np 1 "$prog" $common --surrogates 1000000 "$dir/names.txt" "$dir/out" : \
  -np 1 timeout -s KILL 1 "$prog" $common --surrogates 1000000 "$dir/names.txt" "$dir/out"

exit $fail

#!/bin/sh
# Pattern spectra across MPI ranks on one machine: wall time per surrogate
# and speed-up for ranks x threads, and the two ways of getting the data to
# the ranks (rank 0 reads and broadcasts, or every rank reads).
# Usage: bench/mpi_spectrum.sh [BUILD [REPS [SURROGATES]]]
#   (default build, 3 repetitions, 256 swap surrogates of mushroom at 10 %)
# The configurations run alternately in every repetition (the machine is
# shared); the table gives medians and ratios to 1 rank x 1 thread.
build=${1:-build} reps=${2:-3} cnt=${3:-256}
prog=$build/tarvo-mpi
data=$(cd "$(dirname "$0")/../.." && pwd)/shared/data
[ -x "$prog" ] || { echo "no $prog (MPI not found when configuring?)"; exit 1; }
[ "$(id -u)" = 0 ] && export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in mushroom retail T10I4D100K; do gzip -dc "$data/$f.dat.gz" > "$tmp/$f.txt"; done

wall() {   # ranks threads args... : seconds of the whole mpirun
  r=$1 t=$2
  shift 2
  s=$(date +%s.%N)
  mpirun -np "$r" --oversubscribe --bind-to none "$prog" spectrum --threads "$t" "$@" < /dev/null || exit 1
  awk -v a="$s" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

configs="1x1 2x1 4x1 1x2 1x4 2x2 4x2"
for rep in $(seq "$reps"); do
  for c in $configs; do
    wall "${c%x*}" "${c#*x}" --support 10 --surrogates "$cnt" "$tmp/mushroom.txt" "$tmp/out.$c" \
      >> "$tmp/t.$c"
  done
  for c in $configs; do cmp -s "$tmp/out.1x1" "$tmp/out.$c" || echo "spectrum of $c differs"; done
done
base=$(median < "$tmp/t.1x1")
echo "mushroom, swap, support 10 %, $cnt surrogates, median of $reps"
echo "| ranks x threads | wall s | ms/surrogate | speed-up | per core |"
echo "|---|---|---|---|---|"
for c in $configs; do
  m=$(median < "$tmp/t.$c")
  echo "$c $m $base $cnt" | awk '{ split($1, rt, "x"); n = rt[1] * rt[2];
    printf "| %s | %.2f | %.1f | %.2f | %.2f |\n", $1, $2, 1000 * $2 / $4, $3 / $2, $3 / $2 / n }'
done

# reading: the read step as rank 0 sees it (to all ranks having the data),
# 4 ranks, one surrogate at a support that leaves little to mine
echo
echo "| data | MB | read root s | read all s |"
echo "|---|---|---|---|"
for f in mushroom retail T10I4D100K; do
  for how in root all; do
    for rep in $(seq "$reps"); do
      mpirun -np 4 --oversubscribe --bind-to none "$prog" spectrum --threads 1 --support 90 --surrogates 1 \
        --read $how --times "$tmp/$f.txt" "$tmp/o" < /dev/null 2>&1 \
        | sed -n 's/.*read \([0-9.]*\) s.*/\1/p'
    done | median > "$tmp/r.$how"
  done
  mb=$(wc -c < "$tmp/$f.txt" | awk '{ printf "%.1f", $1 / 1e6 }')
  echo "| $f | $mb | $(cat "$tmp/r.root") | $(cat "$tmp/r.all") |"
done

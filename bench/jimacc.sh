#!/usr/bin/env bash
# Benchmark rows of JIM and Accretion: mushroom and retail at two supports
# each, natively (bench/jimacc, count only) and through the command line
# tool (writing the sets as text), then a scaling row: 1, 2 and 4 copies of
# every transaction of mushroom, natively.  One row per cell: data set,
# support, entry, run, sets, median wall time, median peak memory.
#
#   bench/jimacc.sh [--reps N] [--build DIR] [--data DIR]
#
# JIM: Jaccard, minimum similarity 10 %; Accretion: chi^2 p-value,
# significance level 1 %, 2 extensions per set.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
data=$top/../shared/data build=$top/build reps=3
while [ $# -gt 0 ]; do
  case $1 in
    --reps) reps=$2; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --data) data=$2; shift ;;
    *) echo "jimacc.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
cache=$build/bench-data
mkdir -p "$cache"
plain() { local f=$cache/$1.dat; [ -s "$f" ] || gzip -dc "$data/$1.dat.gz" >"$f"; echo "$f"; }
median() { sort -g | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

measure() {   # run entry file supp copies -> "sets seconds peak_kib"
  local run=$1 entry=$2 file=$3 supp=$4 k=$5 line out
  if [ "$run" != cli ]; then
    line=$("$build/bench/jimacc" -a "$entry" -s "$supp" -k "$k" "$file")
    echo "$line" | awk '{for(i=1;i<=NF;i++){split($i,kv,"=");v[kv[1]]=kv[2]} print v["sets"], v["total"], v["peak_kib"]}'
  else
    local opts="--similarity jaccard --min-similarity 10"
    [ "$entry" = accretion ] && opts="--stat chi2pval --siglvl 1 --max-ext 2"
    out=$(mktemp)
    line=$( { /usr/bin/time -f '%e %M' java -jar "$build/tarvo.jar" -a "$entry" $opts -s "$supp" -q \
              "$file" "$out" 2>&1 >/dev/null; } | tail -n 1)
    echo "$(wc -l <"$out") $line"
    rm -f "$out"
  fi
}

row() {   # data supp entry run copies
  local file t="" m="" r sets=-
  file=$(plain "$1")
  for ((i = 0; i < reps; i++)); do
    r=($(measure "$4" "$3" "$file" "$2" "$5")); sets=${r[0]}; t+="${r[1]}"$'\n'; m+="${r[2]}"$'\n'
  done
  printf '%-9s %6s %-10s %-10s %8s %8.3f %9.1f\n' "$1" "$2" "$3" "$4" "$sets" \
    "$(printf '%s' "$t" | median)" "$(printf '%s' "$m" | median | awk '{print $1/1024}')"
}

printf '%-9s %6s %-10s %-10s %8s %8s %9s\n' data supp entry run sets time peak_MiB
for entry in jim accretion; do
  for cell in "mushroom 20" "mushroom 10" "retail 0.5" "retail 0.1"; do
    set -- $cell
    for run in native cli; do row "$1" "$2" "$entry" "$run" 1; done
  done
done
for entry in jim accretion; do
  for k in 1 2 4; do row mushroom 10 "$entry" "x$k" "$k"; done
done

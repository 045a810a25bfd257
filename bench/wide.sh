#!/usr/bin/env bash
# The wide-data benchmark: closed and maximal item sets with FP-growth (the
# entries' simple variant, mode 0x17f), Eclat (the entries' automatic
# choice and mode), Carpenter (table, lists) and IsTa
# (prefix tree, pattern tree) on the cells of bench/wide-cells.txt, through
# the native interface (bench/wide.cpp), counting only.  One row per cell
# and miner: sets, median wall time of the whole process, median peak
# memory, and the ratio of FP-growth's time to the miner's (> 1: faster
# than FP-growth).  A run that exceeds the time limit shows ">limit" and
# the ratio as a lower bound.  --compare DIR2 runs every measurement
# alternately in both builds (so that drift of a noisy machine hits both
# alike) and adds the second build's sets, time and peak memory and the
# ratio time(DIR2)/time(DIR); a count that differs is marked "!=".
#
#   bench/wide.sh [--reps N] [--limit SECONDS] [--only REGEX] [--build DIR]
#                 [--compare DIR2]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
data=$top/../shared/data
for d in "$top" "$top/.." "$top/../.." "$top/../../.."; do
  [ -d "$d/shared/data" ] && { data=$d/shared/data; break; }
done
build=$top/build compare="" reps=3 limit=120 only=""
while [ $# -gt 0 ]; do
  case $1 in
    --reps) reps=$2; shift ;;
    --limit) limit=$2; shift ;;
    --only) only=$2; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --compare) compare=$(cd "$2" && pwd); shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "wide.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
cache=$build/bench-data
mkdir -p "$cache"

plain() {   # the plain text file of a data set, made once
  local f=$cache/$1.dat base=${1%-t}
  if [ ! -s "$f" ]; then
    case $1 in
      wide60) java -jar "$build/tarvo.jar" generate -T 60 -I 10000 -L 150 --skew 0 -P 6 \
                --pattern-length 80 --pattern-share 0.9 -S 7 -o "$f" ;;
      wide80) java -jar "$build/tarvo.jar" generate -T 80 -I 5000 -L 100 --skew 0 -P 8 \
                --pattern-length 50 --pattern-share 0.9 -S 5 -o "$f" ;;
      *-t) gzip -dc "$data/$base.dat.gz" | awk '{ for (i = 1; i <= NF; i++) t[$i] = t[$i] " " NR }
             END { for (k in t) print substr(t[k], 2) }' >"$f" ;;
      *) gzip -dc "$data/$1.dat.gz" >"$f" ;;
    esac
  fi
  echo "$f"
}

# one run with the program of a build: "sets seconds peak_kib", or
# "- limit 0" after the time limit
measure() {
  local line prog=$1/bench/wide
  shift
  line=$(timeout "$limit" "$prog" "$@") || { echo "- $limit 0"; return; }
  echo "$line" | awk '{for(i=1;i<=NF;i++){split($i,kv,"=");v[kv[1]]=kv[2]} print v["sets"], v["total"], v["peak_kib"]}'
}

median() { sort -g | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf '%-11s %6s %-3s %-13s %9s %9s %9s %9s' data supp tgt miner sets time peak_MiB fpg/this
[ -n "$compare" ] && printf ' %9s %9s %9s %7s' sets2 time2 peak2_MiB ratio
echo
while read -r name supp target; do
  case $name in ''|'#'*) continue ;; esac
  [ -n "$only" ] && ! [[ "$name $supp $target" =~ $only ]] && continue
  case $name in wide60|wide80) ;; *) [ -f "$data/${name%-t}.dat.gz" ] || { echo "wide.sh: $name missing" >&2; continue; } ;; esac
  file=$(plain "$name")
  base=""
  for miner in "fpg 0 fpgrowth" "ecl 8 eclat" "carp 1 carp-table" "carp 2 carp-lists" "ista 0 ista-prefix" \
               "ista 1 ista-pattern"; do
    set -- $miner
    times="" mems="" sets=- times2="" mems2="" sets2=- done1=0 done2=0
    for ((i = 0; i < reps; i++)); do
      if [ "$done1" = 0 ]; then
        r=($(measure "$build" -m "$1" -a "$2" -t "$target" -s "$supp" "$file"))
        sets=${r[0]}; times+="${r[1]}"$'\n'; mems+="${r[2]}"$'\n'
        [ "$sets" = - ] && done1=1      # no repetition after the limit
      fi
      if [ -n "$compare" ] && [ "$done2" = 0 ]; then
        r=($(measure "$compare" -m "$1" -a "$2" -t "$target" -s "$supp" "$file"))
        sets2=${r[0]}; times2+="${r[1]}"$'\n'; mems2+="${r[2]}"$'\n'
        [ "$sets2" = - ] && done2=1
      fi
      [ "$done1" = 1 ] && { [ -z "$compare" ] || [ "$done2" = 1 ]; } && break
    done
    t=$(printf '%s' "$times" | median); m=$(printf '%s' "$mems" | median)
    [ -z "$base" ] && base=$t
    shown=$(awk -v t="$t" -v s="$sets" -v l="$limit" 'BEGIN{print (s=="-" ? ">" l : sprintf("%.3f", t))}')
    ratio=$(awk -v b="$base" -v t="$t" 'BEGIN{printf "%.1f", (t > 0 ? b / t : 0)}')
    [ "$sets" = - ] && ratio="<$ratio"
    [ "$1" != fpg ] && [ "$base" = "$limit" ] && ratio=">$ratio"
    [ "$1" != fpg ] && [ "$base" = "$limit" ] && [ "$sets" = - ] && ratio="?"
    [ "$1" = fpg ] && ratio=1
    printf '%-11s %6s %-3s %-13s %9s %9s %9.1f %9s' "$name" "$supp" "$target" "$3" "$sets" \
      "$shown" "$(awk -v k="$m" 'BEGIN{print k/1024}')" "$ratio"
    if [ -n "$compare" ]; then
      t2=$(printf '%s' "$times2" | median); m2=$(printf '%s' "$mems2" | median)
      shown2=$(awk -v t="$t2" -v s="$sets2" -v l="$limit" 'BEGIN{print (s=="-" ? ">" l : sprintf("%.3f", t))}')
      r2=$(awk -v a="$t" -v b="$t2" 'BEGIN{printf "%.3f", (a > 0 ? b / a : 0)}')
      [ "$sets" = - ] && [ "$sets2" != - ] && r2="<$r2"
      [ "$sets" != - ] && [ "$sets2" = - ] && r2=">$r2"
      [ "$sets" = - ] && [ "$sets2" = - ] && r2="?"
      mark=""; [ "$sets" != - ] && [ "$sets2" != - ] && [ "$sets" != "$sets2" ] && mark=" !="
      printf ' %9s %9s %9.1f %7s%s' "$sets2" "$shown2" "$(awk -v k="$m2" 'BEGIN{print k/1024}')" "$r2" "$mark"
    fi
    echo
  done
done <"$top/bench/wide-cells.txt"

#!/usr/bin/env bash
# Growth with the input size of the two inputs that once cost the square of
# their size: one transaction of 10^5 x k items mined with zmax 1
# ("longtract"), and 10^5 x k transactions of 8 items drawn from 10^6 x k
# distinct items at absolute support 2, so that about 2 x 10^5 x k single
# items are frequent ("wide").  For k = 1, 2, 4, 8 one row each: the sets,
# the native fim's read and mine times (seconds, median of --reps runs) and
# mine / read, and the command line tool's whole time.  Linear growth keeps
# mine / read flat.
#
#   bench/scaling.sh [--build DIR] [--reps N]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build reps=3
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift ;;
    --reps) reps=$2; shift ;;
    *) echo "scaling.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
cache=$build/bench-data
mkdir -p "$cache"
make_input() {   # case k -> file
  local f=$cache/scale-$1-$2.txt
  if [ ! -s "$f" ]; then
    case $1 in
      longtract) awk -v n=$((100000 * $2)) 'BEGIN { for (i = 1; i <= n; i++) printf "%d ", i; print "" }' >"$f" ;;
      wide) awk -v t=$((100000 * $2)) -v m=$((1000000 * $2)) 'BEGIN { srand(3)
              for (i = 0; i < t; i++) { l = ""; for (k = 0; k < 8; k++) l = l " " int(rand() * m); print l } }' >"$f" ;;
    esac
  fi
  echo "$f"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-10s %2s %9s %8s %8s %9s %8s\n' case k sets read_s mine_s mine/read tool_s
for c in longtract wide; do
  case $c in longtract) args=(-t s -s -1 -Z 1) tool=(-s 1 -n 1) ;; *) args=(-t s -s -2) tool=(--abs 2) ;; esac
  for k in 1 2 4 8; do
    f=$(make_input $c $k)
    reads=() mines=() tools=() sets=0
    for ((r = 0; r < reps; r++)); do
      line=$("$build/bench/fim" "${args[@]}" "$f")
      sets=$(sed 's/.*sets=\([0-9]*\).*/\1/' <<<"$line")
      reads+=("$(sed 's/.*read=\([0-9.]*\).*/\1/' <<<"$line")")
      mines+=("$(sed 's/.*mine=\([0-9.]*\).*/\1/' <<<"$line")")
      s=$(date +%s.%N)
      java -jar "$build/tarvo.jar" -q "${tool[@]}" "$f" /dev/null
      tools+=("$(awk -v a="$(date +%s.%N)" -v b="$s" 'BEGIN { print a - b }')")
    done
    rd=$(printf '%s\n' "${reads[@]}" | median) mn=$(printf '%s\n' "${mines[@]}" | median)
    tl=$(printf '%s\n' "${tools[@]}" | median)
    printf '%-10s %2d %9d %8.3f %8.3f %9.2f %8.2f\n' "$c" "$k" "$sets" "$rd" "$mn" \
      "$(awk -v a="$mn" -v b="$rd" 'BEGIN { print (b > 0) ? a / b : 0 }')" "$tl"
  done
done

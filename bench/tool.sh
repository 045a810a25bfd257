#!/usr/bin/env bash
# The command line tools, whole process, on the cells of the tools' speed
# table: the native tool (build/bin/tarvo; with its default thread count,
# one per processor, and with --threads 1) and the Java tool (tarvo.jar)
# writing the sets with their supports into a file, and bench/fim counting
# them (no output).  Every measurement runs the three programs in turn, so
# that drift of a noisy machine hits them alike; the table gives the medians
# of wall time (s) and peak memory (MiB) and the ratios tool/java and
# tool/fim.
#
#   bench/tool.sh [--reps N] [--only REGEX] [--build DIR] [--out DIR]
#
# Cells: mushroom 10, 5, 1 %; chess 60 %; T10I4D100K 0.05 %; retail 0.01 %
# (frequent, closed, maximal); T10I4D100K and retail ten times over
# (frequent); the generated 10^6 transactions at 0.5 % and 0.02 %.  --out
# names the folder of the written sets (default: build/bench-data; mushroom
# 1 % frequent writes about 3 GB).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build reps=3 only="" out=""
while [ $# -gt 0 ]; do
  case $1 in
    --reps) reps=$2; shift ;;
    --only) only=$2; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tool.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
data=${TARVO_DATA:-$top/../shared/data}
cache=$build/bench-data
out=${out:-$cache}
mkdir -p "$cache" "$out"

file() {   # the plain text of a data set (x10: ten copies), made once
  local f=$cache/$1.dat base=${1%x10}
  if [ ! -s "$f" ]; then
    case $1 in
      gen1m) "$build/bin/tarvo" generate -T 1000000 -I 5000 -P 40 -S 7 -o "$f" ;;
      *x10) local b; b=$(file "$base"); for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$b"; done >"$f" ;;
      *) gzip -dc "$data/$1.dat.gz" >"$f" ;;
    esac
  fi
  echo "$f"
}

# one run: "seconds peak_MiB lines" (lines of the output, or the count of fim)
timed() {   # kind file supp target
  local kind=$1 f=$2 supp=$3 target=$4 o=$out/tool-sets.txt t0 t1 mem sets
  local cmd
  case $kind in
    tool) cmd=("$build/bin/tarvo" -q -s "$supp" -t "$target" "$f" "$o") ;;
    tool1) cmd=("$build/bin/tarvo" -q --threads 1 -s "$supp" -t "$target" "$f" "$o") ;;
    java) cmd=(java -jar "$build/tarvo.jar" -q -s "$supp" -t "$target" "$f" "$o") ;;
    fim)  cmd=("$build/bench/fim" -t "$target" -s "$supp" -o count "$f") ;;
  esac
  t0=$EPOCHREALTIME
  mem=$( { /usr/bin/time -f '%M' "${cmd[@]}" >"$cache/tool-stdout" ; } 2>&1 | tail -n 1)
  t1=$EPOCHREALTIME
  if [ "$kind" = fim ]; then
    sets=$(sed -n 's/.*sets=\([0-9]*\).*/\1/p' "$cache/tool-stdout")
  else
    sets=$(wc -l <"$o"); rm -f "$o"
  fi
  awk -v a="$t0" -v b="$t1" -v m="$mem" -v n="$sets" 'BEGIN{printf "%.3f %.1f %s\n", b-a, m/1024, n}'
}

median() { sort -g | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

printf '%-12s %6s %-2s %10s | %8s %7s | %8s %7s | %8s %7s | %8s %7s | %9s %9s\n' data supp t sets \
  tool MiB tool-j1 MiB java MiB fim MiB tool/java tool/fim
cells="mushroom:10 mushroom:5 mushroom:1 chess:60 T10I4D100K:0.05 retail:0.01"
{
  for c in $cells; do for t in s c m; do echo "${c%%:*} ${c##*:} $t"; done; done
  echo "T10I4D100Kx10 0.05 s"; echo "retailx10 0.01 s"
  for s in 0.5 0.02; do for t in s c m; do echo "gen1m $s $t"; done; done
} | while read -r name supp target; do
  [ -n "$only" ] && ! [[ "$name $supp $target" =~ $only ]] && continue
  f=$(file "$name")
  declare -A T=() M=()
  sets=-
  for ((i = 0; i < reps; i++)); do
    for k in tool tool1 java fim; do
      read -r t m n < <(timed "$k" "$f" "$supp" "$target")
      T[$k]+="$t"$'\n'; M[$k]+="$m"$'\n'
      [ "$k" = tool ] && sets=$n
    done
  done
  declare -A mt=() mm=()
  for k in tool tool1 java fim; do
    mt[$k]=$(printf '%s' "${T[$k]}" | median); mm[$k]=$(printf '%s' "${M[$k]}" | median)
  done
  printf '%-12s %6s %-2s %10s | %8.3f %7.1f | %8.3f %7.1f | %8.3f %7.1f | %8.3f %7.1f | %9.2f %9.2f\n' \
    "$name" "$supp" "$target" "$sets" "${mt[tool]}" "${mm[tool]}" "${mt[tool1]}" "${mm[tool1]}" \
    "${mt[java]}" "${mm[java]}" \
    "${mt[fim]}" "${mm[fim]}" \
    "$(awk -v a="${mt[tool]}" -v b="${mt[java]}" 'BEGIN{print (b>0?a/b:0)}')" \
    "$(awk -v a="${mt[tool]}" -v b="${mt[fim]}" 'BEGIN{print (b>0?a/b:0)}')"
  unset T M mt mm
done

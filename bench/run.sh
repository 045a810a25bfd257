#!/usr/bin/env bash
# The benchmark harness: runs the cells of bench/cells.txt and prints one row
# per cell and kind of run: data set, support, target, run, sets, median wall
# time, median peak memory, time per set (and with --compare the ratio of the
# second build's time to the first's).
#
#   bench/run.sh [--short] [--reps N] [--runs LIST] [--only REGEX]
#                [--build DIR] [--compare DIR2] [--data DIR] [--scale NAME]
#                [--threads LIST] [--algo NAME]
#
# Runs (--runs, comma-separated; default native,callback,cli):
#   native    the fim program, count only (no callback), whole process
#   callback  the fim program with a callback that reads every set
#   cli       the command line tool through the JVM, writing the sets as text
#   tool      the native command line tool (build/bin/tarvo), writing the sets
#             as text, whole process
#   java      the fpgrowth entry called in one JVM (warm-up, then the reps),
#             results as Java arrays; time of the call alone
#   typed     the same call through the typed API (Miner.itemSets), the
#             support of every set read (as in the java run)
#   each, chunk, prefix, stream  the typed API's streams with a 256 MB heap:
#             forEach (one ItemSet per set), flat chunks, chunks with shared
#             prefixes, Miner.stream
#             (bench/java/tarvo/bench/TypedBench.java gives paired ratios)
#   sam, relim  the srfim program with SaM or RElim (the entries' variant, 16
#             items packed), count only, whole process
#   cli-sam, cli-relim  the command line tool with -a sam or -a relim
#   weka      Weka's FPGrowth (Debian package weka, not installed by the
#             project's setup) on the same data in sparse ARFF, frequent sets
#             only, cut off after WEKA_TIMEOUT seconds (default 120)
# A cell whose sixth column is eclat:V mines with the eclat entry, variant V
# of the tool's numbering (0 the automatic choice, 1 to 8); other cells use
# fpgrowth.  The java, typed, each, chunk, prefix, stream and weka runs
# measure fpgrowth cells only.
# --algo NAME mines the cells without a sixth column with another entry:
# fpgrowth (the default) or apriori (fim -A apriori, the tool's -a apriori).
# --short runs the cells marked "short", once each, native only, and fails
# when a count differs from the expected one: the quick check of CI.  When
# cells had to be left out (data set missing) and none failed, it exits with
# 77, which ctest reports as a skip, and names them on a "skipped:" line.
# --compare runs every measurement alternately in both builds, so that drift
# of a noisy machine hits both alike, and prints time(DIR2)/time(DIR).
# --scale NAME prints the scaling table of one data set instead: 1, 2, 4 and
# 8 copies of every transaction at the data set's first support.
# --threads LIST (comma-separated, default 1; 0: one per processor) runs
# every cell with each thread count (fim -j, the tool's --threads; the java
# run stays on one thread), the counts of one cell in turn in every
# repetition, and prints the count and the speed-up: the median time of
# the first count over that of this one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# the data sets: shared/data in the nearest folder above the repository
data=$top/../shared/data
for d in "$top" "$top/.." "$top/../.." "$top/../../.."; do
  [ -d "$d/shared/data" ] && { data=$d/shared/data; break; }
done
data=${TARVO_DATA:-$data}        # another folder (or none, to see the skips)
build=$top/build compare="" reps=3 runs=native,callback,cli threads=1 th=1 defalgo=fpgrowth
only="" short=0 scale="" skipped=""
while [ $# -gt 0 ]; do
  case $1 in
    --short) short=1; reps=1; runs=native ;;
    --reps) reps=$2; shift ;;
    --runs) runs=$2; shift ;;
    --only) only=$2; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --compare) compare=$(cd "$2" && pwd); shift ;;
    --data) data=$2; shift ;;
    --scale) scale=$2; shift ;;
    --threads) threads=$2; shift ;;
    --algo) defalgo=$2; shift ;;
    -h|--help) sed -n '2,47p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -d "$data" ]; then
  echo "run.sh: no data folder $data; only generated data sets are run" >&2
fi
cache=$build/bench-data
mkdir -p "$cache"
# Generated data sets of the project's own generator: name, transactions,
# items (seed 7, 40 planted patterns).
generated() {
  case $1 in
    gen100k) echo "100000 1000" ;;
    gen1m) echo "1000000 5000" ;;
    *) return 1 ;;
  esac
}
available() { generated "$1" >/dev/null || [ -f "$data/$1.dat.gz" ]; }
plain() {   # the plain text copy of a data set, made once
  local f=$cache/$1.dat size
  if [ ! -s "$f" ]; then
    if size=$(generated "$1"); then
      set -- "$1" $size
      java -jar "$build/tarvo.jar" generate -T "$2" -I "$3" -P 40 -S 7 -o "$f"
    else
      gzip -dc "$data/$1.dat.gz" >"$f"
    fi
  fi
  echo "$f"
}

javabench() {   # compiles the in-JVM harness of a build when it is out of date
  local b=$1 out=$1/bench-java src=$top/bench/java/tarvo/bench/JavaBench.java
  local class=$out/tarvo/bench/JavaBench.class
  if [ ! -f "$class" ] || [ "$src" -nt "$class" ] || [ "$b/tarvo.jar" -nt "$class" ]; then
    mkdir -p "$out"
    javac -d "$out" -cp "$b/tarvo.jar" "$src" >&2
  fi
  echo "$out"
}

# One measurement: prints "sets seconds peak_kib" (sets -1 on failure).
measure() {
  local b=$1 run=$2 file=$3 supp=$4 target=$5 algo=${6:-fpgrowth} out line
  local fim=() cli=(--threads "$th")    # the entry's options of fim and the tool
  if [[ $algo == eclat:* ]]; then
    local v=${algo#eclat:}
    fim=(-A eclat -a $((v == 0 ? 8 : v - 1))); cli=(-a eclat --variant "$v")
    case $run in java|typed|each|chunk|prefix|stream|weka) echo "- 0 0"; return ;; esac
  elif [[ $algo == apriori ]]; then
    fim=(-A apriori); cli=(-a apriori)
    case $run in java|typed|each|chunk|prefix|stream|weka) echo "- 0 0"; return ;; esac
  fi
  case $run in
    native|callback)
      local o=count; [ "$run" = callback ] && o=callback
      line=$("$b/bench/fim" "${fim[@]}" -t "$target" -s "$supp" -o "$o" -j "$th" "$file") || { echo "-1 0 0"; return; }
      echo "$line" | awk '{for(i=1;i<=NF;i++){split($i,kv,"=");v[kv[1]]=kv[2]} print v["sets"], v["total"], v["peak_kib"]}'
      ;;
    cli|tool)
      out=$(mktemp)
      local prog=(java -jar "$b/tarvo.jar"); [ "$run" = tool ] && prog=("$b/bin/tarvo")
      line=$( { /usr/bin/time -f '%e %M' "${prog[@]}" "${cli[@]}" -s "$supp" -t "$target" -q \
                "$file" "$out" 2>&1 >/dev/null; } | tail -n 1) || { rm -f "$out"; echo "-1 0 0"; return; }
      echo "$(wc -l <"$out") $line"
      rm -f "$out"
      ;;
    java)
      java -Xmx16g -Djava.library.path="$b" -cp "$b/tarvo.jar:$(javabench "$b")" \
        tarvo.bench.JavaBench "$file" "$supp" "$target" 1 || echo "-1 0 0"
      ;;
    typed|each|chunk|prefix|stream)
      local heap=-Xmx256m; [ "$run" = typed ] && heap=-Xmx16g
      java $heap -Djava.library.path="$b" -cp "$b/tarvo.jar:$(javabench "$b")" \
        tarvo.bench.JavaBench "$file" "$supp" "$target" 1 "$run" || echo "-1 0 0"
      ;;
    sam|relim)
      line=$("$b/bench/srfim" -A "$run" -t "$target" -s "$supp" "$file") || { echo "-1 0 0"; return; }
      echo "$line" | awk '{for(i=1;i<=NF;i++){split($i,kv,"=");v[kv[1]]=kv[2]} print v["sets"], v["total"], v["peak_kib"]}'
      ;;
    cli-sam|cli-relim)
      out=$(mktemp)
      line=$( { /usr/bin/time -f '%e %M' java -jar "$b/tarvo.jar" -a "${run#cli-}" -s "$supp" \
                -t "$target" -q "$file" "$out" 2>&1 >/dev/null; } | tail -n 1) || { rm -f "$out"; echo "-1 0 0"; return; }
      echo "$(wc -l <"$out") $line"
      rm -f "$out"
      ;;
    weka)
      # Weka mines the frequent sets as the first step of its rule search;
      # a minimum confidence above 1 leaves that step alone to be timed.
      if [ "$target" != s ] || [ ! -f /usr/share/java/weka.jar ]; then echo "- 0 0"; return; fi
      local arff=$cache/$(basename "$file" .dat).arff
      [ -s "$arff" ] || awk -f "$top/bench/toarff.awk" "$file" >"$arff"
      line=$( { timeout "${WEKA_TIMEOUT:-120}" /usr/bin/time -f '%e %M' java -Xmx16g \
                -cp /usr/share/java/weka.jar weka.associations.FPGrowth -t "$arff" -S -I -1 \
                -C 1.1 -M "$(awk -v s="$supp" 'BEGIN{print (s<0?-s:s/100)}')" 2>&1 >/dev/null; } \
              | tail -n 1) || { echo "- ${WEKA_TIMEOUT:-120} 0"; return; }
      echo "- $line"
      ;;
  esac
}

median() { sort -g | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

failed=0
row() {   # data supp target run expected [algo]
  local name=$1 supp=$2 target=$3 run=$4 expect=$5 algo=${6:-fpgrowth} file sets=- t1="" t2="" m1="" r
  file=$(plain "$name")
  for ((i = 0; i < reps; i++)); do
    r=($(measure "$build" "$run" "$file" "$supp" "$target" "$algo")); sets=${r[0]}; t1+="${r[1]}"$'\n'; m1+="${r[2]}"$'\n'
    if [ -n "$compare" ]; then r=($(measure "$compare" "$run" "$file" "$supp" "$target" "$algo")); t2+="${r[1]}"$'\n'; fi
  done
  local t m per ratio=""
  t=$(printf '%s' "$t1" | median); m=$(printf '%s' "$m1" | median)
  per=$(awk -v t="$t" -v n="$sets" 'BEGIN{print (n>0 ? sprintf("%.3f", t*1e6/n) : "-")}')
  [ -n "$compare" ] && ratio=$(printf '%s' "$t2" | median | awk -v a="$t" '{printf "   %.3f", (a>0 ? $1/a : 0)}')
  printf '%-11s %7s %-6s %-8s %-8s %10s %9.3f %9.1f %10s%s\n' "$name" "$supp" "$target" "${algo/eclat:/eclat}" \
    "$run" "$sets" "$t" "$(awk -v k="$m" 'BEGIN{print k/1024}')" "$per" "$ratio"
  if [ "$expect" != - ] && [ "$sets" != - ] && [ "$sets" != "$expect" ]; then
    echo "  MISMATCH: expected $expect sets" >&2
    failed=1
  fi
}

threadrows() {   # data supp target run expected [algo]: one row per thread count
  local name=$1 supp=$2 target=$3 run=$4 expect=$5 algo=${6:-fpgrowth} file sets=- r k base=""
  local -a counts=(${threads//,/ }) times=()
  file=$(plain "$name")
  for ((i = 0; i < reps; i++)); do
    for k in "${!counts[@]}"; do
      th=${counts[$k]}
      r=($(measure "$build" "$run" "$file" "$supp" "$target" "$algo")); sets=${r[0]}
      times[$k]+="${r[1]}"$'\n'
    done
  done
  for k in "${!counts[@]}"; do
    local t; t=$(printf '%s' "${times[$k]}" | median)
    [ -z "$base" ] && base=$t
    printf '%-11s %7s %-6s %-8s %7s %10s %9.3f %8s\n' "$name" "$supp" "$target" "$run" \
      "${counts[$k]}" "$sets" "$t" "$(awk -v a="$base" -v b="$t" 'BEGIN{printf "%.2f", (b>0 ? a/b : 0)}')"
  done
  if [ "$expect" != - ] && [ "$sets" != - ] && [ "$sets" != "$expect" ]; then
    echo "  MISMATCH: expected $expect sets" >&2
    failed=1
  fi
}

if [ -n "$scale" ]; then
  read -r _ supp _ < <(grep -v '^#' "$top/bench/cells.txt" | awk -v d="$scale" '$1==d' | head -n 1)
  printf 'scaling of %s at support %s (native, count only, frequent sets)\n' "$scale" "$supp"
  file=$(plain "$scale")
  for frac in 0.125 0.25 0.5; do   # random samples of the transactions
    sample=$cache/$scale-sample-$frac.dat
    [ -s "$sample" ] || awk -v p="$frac" 'BEGIN { srand(7) } rand() < p' "$file" >"$sample"
    echo "sample=$frac $("$build/bench/fim" -t s -s "$supp" "$sample")"
  done
  for k in 1 2 4 8; do             # every transaction k times
    echo "copies=$k $("$build/bench/fim" -t s -s "$supp" -k "$k" "$file")"
  done
  exit 0
fi

if [ "$threads" != 1 ]; then
  printf '%-11s %7s %-6s %-8s %7s %10s %9s %8s\n' data supp target run threads sets time speedup
else
  printf '%-11s %7s %-6s %-8s %-8s %10s %9s %9s %10s%s\n' data supp target algo run sets time peak_MiB us/set \
    "$([ -n "$compare" ] && echo '   ratio')"
fi
while read -r name supp target expect mark algo; do
  case $name in ''|'#'*) continue ;; esac
  [ "$short" = 1 ] && [ "$mark" != short ] && continue
  [ -n "$only" ] && ! [[ "$name $supp $target" =~ $only ]] && continue
  if ! available "$name"; then
    echo "run.sh: $name missing, skipped" >&2
    skipped="$skipped $name"
    continue
  fi
  for run in ${runs//,/ }; do
    if [ "$threads" != 1 ]; then threadrows "$name" "$supp" "$target" "$run" "$expect" "${algo:-$defalgo}"
    else row "$name" "$supp" "$target" "$run" "$expect" "${algo:-$defalgo}"; fi
  done
done <"$top/bench/cells.txt"
if [ "$failed" = 0 ] && [ -n "$skipped" ] && [ "$short" = 1 ]; then
  echo "skipped: benchmark cells of$(echo "$skipped" | tr ' ' '\n' | sort -u | tr '\n' ' ')(no such data set in $data)"
  exit 77
fi
exit $failed

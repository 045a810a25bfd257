#!/bin/sh
# Compares the dynamic symbols that libtarvo.so defines with the expected
# list (the union of the *.txt files beside this script, one name a line,
# '#' starts a comment).  Prints both differences and fails on either.
# AddressSanitizer adds an __odr_asan.* marker per exported variable; those
# are not ours and are left out.
lib=$1; dir=$2
want=$(mktemp); have=$(mktemp)
trap 'rm -f "$want" "$have"' EXIT
cat "$dir"/*.txt | sed 's/#.*//' | tr -d ' \t' | grep -v '^$' | sort -u >"$want"
nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbVvRr]$/ {print $3}' \
  | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' \
  | grep -v '^__odr_asan' | sort -u >"$have"
missing=$(comm -23 "$want" "$have"); extra=$(comm -13 "$want" "$have")
[ -n "$missing" ] && { echo "missing exports:"; echo "$missing"; }
[ -n "$extra" ] && { echo "unexpected exports:"; echo "$extra"; }
[ -z "$missing" ] && [ -z "$extra" ] && { echo "exports: $(wc -l <"$have") symbols as expected"; exit 0; }
exit 1

#!/bin/sh
# Prints one line naming the tests of a ctest run that skipped work, with
# their reasons: the "skipped: REASON" lines those tests print (the real-data
# counts and the benchmark check without the shared data sets).  Nothing
# when no test skipped anything.  Usage: skips.sh Testing/Temporary/LastTest.log
log=$1
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3 }
  /^skipped: / {
    reason = substr($0, 10)
    if (!((name, reason) in seen)) {
      seen[name, reason] = 1
      list = list (list ? "; " : "") name ": " reason
    }
  }
  END { if (list) print "make test: skipped " list }
' "$log"

# Converts a FIMI transaction file into Weka's sparse ARFF format: one binary
# attribute per item (1 present; absent values are the sparse default 0).
# Plain POSIX awk: the attribute indices of a line are insertion-sorted.
BEGIN { k = 0 }
{ n[NR] = NF; for (i = 1; i <= NF; i++) { t[NR, i] = $i; if (!($i in id)) { id[$i] = k; name[k++] = $i } } }
END {
  print "@relation baskets"
  for (j = 0; j < k; j++) printf "@attribute i%s {0,1}\n", name[j]
  print "@data"
  for (r = 1; r <= NR; r++) {
    m = 0
    for (i = 1; i <= n[r]; i++) {
      a = id[t[r, i]]; dup = 0
      for (q = 1; q <= m; q++) if (s[q] == a) dup = 1
      if (dup) continue
      for (q = ++m; q > 1 && s[q - 1] > a; q--) s[q] = s[q - 1]
      s[q] = a
    }
    line = "{"
    for (i = 1; i <= m; i++) line = line (i > 1 ? "," : "") s[i] " 1"
    print line "}"
  }
}

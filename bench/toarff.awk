# Converts a FIMI transaction file into Weka's sparse ARFF format: one binary
# attribute per item (value 1 present; absent values are the sparse default).
{ n[NR] = NF; for (i = 1; i <= NF; i++) { t[NR, i] = $i; if (!($i in id)) { id[$i] = k++; name[id[$i]] = $i } } }
END {
  print "@relation baskets"
  for (j = 0; j < k; j++) printf "@attribute i%s {0,1}\n", name[j]
  print "@data"
  for (r = 1; r <= NR; r++) {
    delete row; m = 0
    for (i = 1; i <= n[r]; i++) { a = id[t[r, i]]; if (!(a in row)) { row[a] = 1; idx[++m] = a } }
    asort(idx, s, "@val_num_asc")
    line = "{"
    for (i = 1; i <= m; i++) line = line (i > 1 ? "," : "") s[i] " 1"
    print line "}"
    delete idx; delete s
  }
}

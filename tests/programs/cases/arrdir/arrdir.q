| Arr:Dir lists a directory: the folders in brackets in the mode subdir, the files matching a
| pattern otherwise, without the names an extension of the exclusion list names, every line cut
| to the width.
arrdir:start
  New s
  s = "dirs" + Join(Arr:Dir("subdir", "", 6))
  s = s + " txt" + Join(Arr:Dir("*.txt", "", 14))
  s = s + " all" + Join(Arr:Dir("", "q,qax,bak", 9))
  s = s + " noext" + Join(Arr:Dir("*", "q,qax,", 9))
  s = s + " none" + Join(Arr:Dir("*.zzz", "", 0)) + "."
  s = s + " wide " + Arr:Len(Arr:Dir("subdir", "", 0))
  Quax:Exit(5, "", s)

join a
  New s i
  For (i = 1 Thru Arr:Len(a))
    s = s + "," + a[i]
  Return s

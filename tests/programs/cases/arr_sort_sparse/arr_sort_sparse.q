| Sorting an array whose highest index lies far beyond what memory holds is out of memory, a fatal
| error with its box, not a crash; a sparse array that fits sorts its empty elements first.
arr_sort_sparse:start
  New a b
  b[1] = "x"
  b[3] = "b"
  b[40] = "a"
  Arr:Sort(b)
  File:Save("sparse.txt", "sparse " + Arr:Len(b) + " " + b[1] + b[38] + b[39] + b[40])
  a[1] = "x"
  a[2000000000] = "y"
  Arr:Sort(a)
  Quax:Exit(0, "", "not reached")

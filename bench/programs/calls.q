| Loops that call methods with parameters: the interpreter's frames, its member lookups and the
| preparation of each line, over and over.
calls:start
  New i total k
  total = 0
  For (i = 1 Thru 20000)
    total = total + Add3(i, 2, i % 7)
  k = 0
  While k < 10000
    k = k + 1
    total = total + Twice(k)
  Quax:Exit(0, "", "total " + total)

add3 a b c
  New r
  r = a + b
  Return r + c

twice n
  Return Add3(n, n, 0)

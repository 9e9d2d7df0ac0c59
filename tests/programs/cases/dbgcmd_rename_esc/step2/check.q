| The methods of ren_esc's data file, as the browser lists them.
check:start
  New a s i
  Quax:File("ren_esc", Here)
  a = Method:Arr("ren_esc")
  For (i = 1 Thru Arr:Len(a))
    s = s + a[i] + "|"
  File:Save("result.txt", s)

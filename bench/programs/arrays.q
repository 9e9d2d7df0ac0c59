| An array of thousands of elements filled, sorted and read back.
arrays:start
  New a b i n s
  n = 6000
  For (i = 1 Thru n)
    a[i] = "key" + ((i * 7919) % 6007)
    b[i] = (i * 31) % 977 + 1
  Arr:Sort(a, "", "up")
  Arr:Sort(b, "", "down")
  s = 0
  For (i = 1 Thru Arr:Len(a))
    s = s + Str:Len(a[i]) + b[i]
  Quax:Exit(0, "", a[1] + " " + a[n] + " " + b[1] + " " + s)

exprs:start
  Exprs:Calls(1, "two")

exprs:calls a b
  New x n
  x = a + b * 2
  n = "s" + a + "t"
  x = a->b
  a->b = x + n
  a->b[1]
  x = Exprs:Other(a + b, n)
  Beep
  Return (a + b) * x

exprs:other p q
  Return p <= q and p <> 3

exprs:declared
  New r
  Return r

| Loops go on where they were when memory is flushed inside their blocks: the budget is small, so
| the long texts made on every pass fill the caches and flush them many times.
flush_in_loop:start
  New i n s total
  s = "a text longer than a short value, so that it is kept in the string cache"
  total = 0
  For (i = 1 Thru 3000)
    total = total + Size(Join(s, i))
  n = 0
  While n < 3000
    n = n + 1
    total = total + Size(Join(s, n))
  total = total + Tail(2000)
  Quax:Exit(0, "", "for " + i + " while " + n + " total " + total)

join a b
  New r
  r = a + " " + b + " " + a
  Return r

size t
  Return 1

| The loop is the last block of the method: its block ends with the text.
tail count
  New k m
  m = 0
  For (k = 1 Thru count)
    m = m + Size(Join("another text that is long enough to be cached", k))
  Return m

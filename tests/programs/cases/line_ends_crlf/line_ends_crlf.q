| every line of this file ends with crlf
line_ends_crlf:start
  n = Twice(3)

  Quax:Exit(n + 1, "", "twice 3 is " + n)

twice x
  Return x * 2

| every line of this file ends with crlf
crlf:start
  New n
  n = Twice(3)

  Quax:Exit(n + 1, "", "twice 3 is " + n)

twice x
  Return x * 2

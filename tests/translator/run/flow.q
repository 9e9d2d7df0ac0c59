| The loop variable after a For, Else after a Return, Continue inside a While.
flow:start
  New i s n
  For (i = 1 Thru 3)
    s = s + i
  s = s + " after:" + i
  For (i = 3 Thru 1 Step -1)
    s = s + i
  s = s + " after:" + i
  For (i = 1 Thru 0)
    s = s + "never"
  s = s + " empty:" + i + " " + Flow:Grade(95) + Flow:Grade(75) + Flow:Grade(10)
  n = 0
  While n < 6
    n = n + 1
    If n % 2
      s = s + "o"
      Continue
    s = s + "e"
  Quax:Exit(0, "", s)

flow:grade v
  If v > 90
    Return "A"
  Else
    If v > 50
      Return "B"
  Return "C"

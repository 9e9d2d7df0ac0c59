| Odds and ends: doubles, unary minus, fewer arguments than parameters, deep structures.
misc:start
  New s x y t
  x = 5
  y = -x
  s = y + " " + (0 - x) + " " + 1.5 * 2 + " " + 7 % 3 + " " + 10 / 4
  s = s + " " + Misc:Five(1) + Misc:Five(1, 2, 3)
  t = Misc:Build(3)
  s = s + " " + t->depth + t->child->depth + t->child->child->depth
  If "ABC" = "abc"
    s = s + " same"
  Else
    s = s + " differ"
  If x > 3 and y < 0 or x = 0
    s = s + " both"
  While x > 0
    x = x - 2
    If x = 1
      Break
  s = s + " x" + x + Misc:Neg(4)
  Quax:Exit(0, "", s)

misc:five a b c d e
  Return a + "," + b + "," + c + "," + d + "," + e + ";"

misc:build n
  New r
  r->depth = n
  If n > 1
    r->child = Misc:Build(n - 1)
  Return r

misc:neg v
  If -v < 0
    Return -v
  Return v

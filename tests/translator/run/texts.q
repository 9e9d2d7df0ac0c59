| Texts holding braces, quotes and backslashes, a text block under a call, long lines.
texts:start
  New s t u
  s = 'a {brace} and "quoted" and back\slash \\ and /* not a comment */ %d %s \n'
  t = Texts:Join("one", "it's")
  u = Lines("x")
    first line with "quotes"
    second \ line {x} */
  s = s + "|" + t + "|" + u + "|" + Str:Len("\") + Str:Len('"') + "|" + "\"
  s = s + "|" + Texts:Join(Texts:Join("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), Texts:Join("cccccccccccccccccccccccccccccccccccccccccccccccc", "dddddddddddddddddddddddddddddddddddddddddddddddddddddd")) + Texts:Join("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")
  Quax:Exit(0, "", s)

texts:join a b
  Return a + "+" + b

lines head body
  Return head + Str:Len(Word:At(body, 1))

| Arrays filled and sorted, the Str and To built-ins.
builtins:start
  New a i s t
  For (i = 1 Thru 6)
    a[i] = Word:At("pear fig Apple kiwi date banana", i)
  Arr:Sort(a, "", "up")
  s = Arr:Len(a) + ":"
  For (i = 1 Thru Arr:Len(a))
    s = s + a[i] + ","
  Arr:Sort(a, "", "down")
  s = s + a[1] + " " + To:Caps("mixed case") + " " + To:Ucs("up") + To:Lcs("DOWN")
  s = s + " " + Str:Len("hello") + " " + Str:At("abcdef", 2, 3) + " " + Str:Pad("ab", 4) + "|"
  s = s + Str:In("Hello", "ll") + " " + To:Num("42") + 8 + " " + To:Str(7) + To:Char(65)
  t = Str:AtPut("abc", 2, "XY")
  s = s + " " + t + " " + To:Ascii("A") + " " + (7 / 2)
  s = s + " " + (2 + 3 * 4) + " " + (2 + 3) * 4
  s = s + " " + -5 + " " + (10 - -2)
  Quax:Exit(0, "", s)

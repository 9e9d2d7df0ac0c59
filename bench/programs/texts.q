| Texts built piece by piece and taken apart again with the built-ins of Str.
texts:start
  New i s n line last
  n = 0
  For (i = 1 Thru 6000)
    s = "item " + i + " of the list, "
    s = Str:AtPut(s, 1, "I") + Str:RPad(i, 8) + Str:Pad("x", 4)
    n = n + Str:Len(s) + Str:In(s, "list") + Str:Ind("   " + s)
    line = Str:At(s, 1, 4) + Str:AtDel(s, 2, 3) + Str:AtCut(s, 10)
    last = Str:Aft(line, " ")
  Quax:Exit(0, "", n + " " + last)

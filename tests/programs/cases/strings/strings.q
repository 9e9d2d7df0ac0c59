| The class Str: every result is a new text, and the argument stays as it was. Each line of the
| output ends with a bar so that blanks at its end show.
strings:start
  New s n
  s = "abcdef"
  Str:PutLine(Str:At(s, 2, 3) + " " + Str:At(s, 2) + " " + Str:At(s, 2, -2) + " " + s + "|")
  Str:PutLine(Str:AtCut(s, 3) + " " + Str:AtDel(s, 2, 2) + " " + Str:AtDel(s, 2, 10) + "|")
  Str:PutLine(Str:AtPut("abc", 2, "XY") + " " + Str:AtPut("abc", 4, "XY") + "|")
  Str:PutLine(Str:AtSet("abc", 1, "-", 3) + " " + Str:AtSet("abc", 1, "-", 0) + "|")
  Str:PutLine(Str:In("Hello", "LL") + " " + Str:In("Hello", "z") + "|")
  Str:PutLine(Str:Aft("  ab", " ") + " " + Str:AtChar("a,b", ",") + " " + Str:Aft("aaa", "a") + "|")
  Str:PutLine(Str:Len(s) + " " + Str:Ind("   x") + " " + Str:Len(12345) + "|")
  Str:PutLine(Str:Pad("ab", 5) + "|" + Str:RPad("ab", 5) + "|" + Str:RPad("abcdef", 3) + "|")
  | Numbers work as their text; a result of 255 characters and more is a text of lines.
  n = 2500
  Str:PutLine(Str:At(n, 2, 2) + " " + Str:Len(Str:RPad("x", 300)) + " " + Str:AtCut(s, 0) + "|")
  Str:Put("put ")
  Str:Put(Str:Put("twice "))
  Str:PutLine("|")
  Quax:Exit(0)

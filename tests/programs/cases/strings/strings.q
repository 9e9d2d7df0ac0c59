| The class Str: every result is a new text, and the argument stays as it was. Results are joined
| by bars, so that blanks at their ends show; Quax:Exit's message carries them out.
strings:start
  New s n w r
  s = "abcdef"
  r = Str:At(s, 2, 3) + " " + Str:At(s, 2) + " " + Str:At(s, 2, -2) + " " + s + "|"
  r = r + Str:AtCut(s, 3) + " " + Str:AtDel(s, 2, 2) + " " + Str:AtDel(s, 2, 10) + "|"
  r = r + Str:AtPut("abc", 2, "XY") + " " + Str:AtPut("abc", 4, "XY") + "|"
  r = r + Str:AtSet("abc", 1, "-", 3) + " " + Str:AtSet("abc", 1, "-", 0) + "|"
  r = r + Str:In("Hello", "LL") + " " + Str:In("Hello", "z") + "|"
  r = r + Str:Aft("  ab", " ") + " " + Str:AtChar("a,b", ",") + " " + Str:Aft("aaa", "a") + "|"
  r = r + Str:Len(s) + " " + Str:Ind("   x") + " " + Str:Len(12345) + "|"
  r = r + Str:Pad("ab", 5) + "|" + Str:RPad("ab", 5) + "|" + Str:RPad("abcdef", 3) + "|"
  | Numbers work as their text; a result of 255 characters and more is a text of lines.
  n = 2500
  r = r + Str:At(n, 2, 2) + " " + Str:Len(Str:RPad("x", 300)) + " " + Str:AtCut(s, 0) + "|"
  | Put and PutLine write into the current window at its cursor.
  Win:Add("Put", 3, 5, 4, 20)
  w = Win:Ptr()
  r = r + Str:Put("abc") + " " + w->currow + "," + w->curcol
  r = r + " " + Str:PutLine(25) + " " + w->currow + "," + w->curcol
  Move:To(1, 4)
  r = r + " " + To:Char(Char:Get())
  Quax:Exit(0, "", r)

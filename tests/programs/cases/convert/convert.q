| The classes To and Num, and Quax:Sound. Results are joined by bars; Quax:Exit's message carries
| them out.
convert:start
  New r
  r = To:Char(65) + To:Char(322) + " " + To:Ascii("abc") + " " + To:Ascii(7) + "|"
  r = r + To:Num("ff", 16) + " " + To:Num("1010", 2) + " " + To:Num("x -12.5 y", 10) + " " + To:Num("xyz", 10) + "|"
  r = r + To:Str(5, "###") + " " + To:Str(5, "000") + " " + To:Str(1234, "#,###") + " " + To:Str(-5, "###-") + "|"
  r = r + To:Str(3.14159, "##.##") + " " + To:Str(255, "###", 16) + " " + To:Str(123, "##") + "|"
  r = r + To:Str(1234, "#,###", 10, 7) + "|" + To:Str(1234, "#,###", 10, 3) + "|"
  r = r + To:Lcs("HeLLo") + " " + To:Ucs("HeLLo") + " " + To:Caps("o'neil-smith JONES") + " " + To:Ucs(12) + "|"
  r = r + To:Int("42abc") + " " + Num:Int(-3.7) + " " + (To:Int("7") + 1) + "|"
  r = r + Num:Min(2, 3) + " " + Num:Max(2, 3) + " " + Num:MinMax(15, 1, 10) + " " + Num:MinMax(-3, 1, 10) + "|"
  r = r + Num:Abs(-5) + " " + Num:Pow(2, 10) + " " + Num:Sqrt(16) + " " + Num:Sqrt(2.25) + " " + Num:Exp(0) + " " + Num:Sqrt(-4) + "|"
  r = r + Num:Rand(7, 7) + " " + Quax:Sound(440, 100) + " " + Quax:Sound(440, 0) + "|"
  Quax:Exit(0, "", r)

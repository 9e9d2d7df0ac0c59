| The classes To and Num, and Quax:Sound.
convert:start
  Str:PutLine(To:Char(65) + To:Char(322) + " " + To:Ascii("abc") + " " + To:Ascii(7) + "|")
  Str:PutLine(To:Num("ff", 16) + " " + To:Num("1010", 2) + " " + To:Num("x -12.5 y", 10) + " " + To:Num("xyz", 10) + "|")
  Str:PutLine(To:Str(5, "###") + " " + To:Str(5, "000") + " " + To:Str(1234, "#,###") + " " + To:Str(-5, "###-") + "|")
  Str:PutLine(To:Str(3.14159, "##.##") + " " + To:Str(255, "###", 16) + " " + To:Str(123, "##") + "|")
  Str:PutLine(To:Str(1234, "#,###", 10, 7) + "|" + To:Str(1234, "#,###", 10, 3) + "|")
  Str:PutLine(To:Lcs("HeLLo") + " " + To:Ucs("HeLLo") + " " + To:Caps("o'neil-smith JONES") + " " + To:Ucs(12) + "|")
  Str:PutLine(To:Int("42abc") + " " + Num:Int(-3.7) + " " + (To:Int("7") + 1) + "|")
  Str:PutLine(Num:Min(2, 3) + " " + Num:Max(2, 3) + " " + Num:MinMax(15, 1, 10) + " " + Num:MinMax(-3, 1, 10) + "|")
  Str:PutLine(Num:Abs(-5) + " " + Num:Pow(2, 10) + " " + Num:Sqrt(16) + " " + Num:Sqrt(2.25) + " " + Num:Exp(0) + " " + Num:Sqrt(-4) + "|")
  Str:PutLine(Num:Rand(7, 7) + " " + Quax:Sound(440, 100) + " " + Quax:Sound(440, 0) + "|")
  Quax:Exit(0)

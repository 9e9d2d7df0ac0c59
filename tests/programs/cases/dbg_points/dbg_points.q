| Alt-B on a line when the program has set 19 line break points already (on the comment lines at
| the end, which never run) fails with the error of too many break points, shown over the
| debugger. The trace stops the program at its last line, so the debugger comes up.
dbg_points:start
  New i top
  top = Text:Top(Word:At(Quax:StackTop(), 1))
  For (i = 8 Thru 26)
    Trace:Add(Text:At(top, i))
  Trace:On
  Quax:Global()->log = "on"
  | 1
  | 2
  | 3
  | 4
  | 5
  | 6
  | 7
  | 8
  | 9
  | 10
  | 11
  | 12
  | 13
  | 14
  | 15
  | 16
  | 17
  | 18
  | 19

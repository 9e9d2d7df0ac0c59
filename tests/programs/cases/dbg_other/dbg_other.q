| Other Screen (Alt-O) shows the program's own screen, here its one window, until a key is pressed;
| the run ends in that wait. The program stops first at a line break point.
dbg_other:start
  Win:Add("The program's window", 3, 5, 4, 30)
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  Quax:Global()->log = "past the break point"

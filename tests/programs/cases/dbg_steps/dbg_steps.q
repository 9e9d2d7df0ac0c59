| The debugger's trace modes, one key script a step. The program stops at a line break point
| (the line that starts the log), where the debugger shows the method with that line marked. From
| there Alt-N runs to the next line at the same depth, over the call; Alt-L runs one line, into
| the call, and shows the called method in a window of its own; Alt-I finishes that method and
| stops at the caller's next line; Alt-G runs freely to the end, so the log is written whole and
| the debugger comes back on the program's start. Alt-B on a line sets a break point there, and
| a second Alt-B takes it away again. Next Line chosen from the Debugger menu does what Alt-N does,
| and so does Alt-N with that menu pulled down, which closes the menu first. Exit from the File
| menu ends the program.
dbg_steps:start
  New line
  line = Word:At(Quax:StackTop(), 1)
  Trace:Add(Text:Next(Text:Next(line)))
  Quax:Global()->log = "a"
  dbg_steps:sub()
  Quax:Global()->log = Quax:Global()->log + "b"
  File:Save("log.txt", Quax:Global()->log)

dbg_steps:sub
  Quax:Global()->log = Quax:Global()->log + "s"
  Quax:Global()->log = Quax:Global()->log + "t"

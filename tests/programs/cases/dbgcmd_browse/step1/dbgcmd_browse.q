| The method browser over a program of one class goes straight to that class's methods, under
| the entry that stands for the class itself.
dbgcmd_browse:start
  Win:Add("Program", 2, 2, 20, 70)
  File:Save("result.txt", "browse " + Debugger:Alt_M_Key)
  Quax:Exit(0)

dbgcmd_browse:other a
  Return a

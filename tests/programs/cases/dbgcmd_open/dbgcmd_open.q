| F4 lists the programs here after the entry "NEW FILE"; choosing one ends this run, and the
| debugger comes back on the program chosen, which Go then runs.
dbgcmd_open:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("first.txt", "first ran")

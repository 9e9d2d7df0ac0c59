| Alt-S at a break point lists the program's frame; a local edited there is the program's own,
| so the program goes on with the new value.
dbgcmd_alt_s:start
  New a b
  a = "one"
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("out.txt", "a=" + a)

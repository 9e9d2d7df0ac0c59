| Translate from the list of programs: the "NEW FILE" entry is refused with a box; another entry
| is a directory line, and the program it names is translated to C. The about box comes first,
| and the tutorial, which is not here, is a box too.
dbgcmd_translate:start
  New a s
  a = Arr:Dir("*.zzz")
  a[1] = "NEW FILE"
  a[2] = "PROG.Q              20 01-01-91 10:00:00"
  Win:Add("Program", 2, 2, 20, 70)
  s = "about " + Debugger:About
  s = s + "|tutorial " + Debugger:Tutorial
  Debugger:Translate(a, 1)
  s = s + "|after new " + File:Access("prog.c", 0)
  Debugger:Translate(a, 2)
  s = s + "|after prog " + File:Access("prog.c", 0)
  File:Save("result.txt", s)
  Quax:Exit(0)

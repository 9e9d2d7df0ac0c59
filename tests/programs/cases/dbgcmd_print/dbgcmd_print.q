| Printing a method: Esc in the printer dialog writes nothing; a destination chosen gets the
| method's lines and a line holding a form feed, by way of Work.Lst.
dbgcmd_print:start
  New t
  t = Method:Find("dbgcmd_print", "sample")
  Win:Add("Program", 2, 2, 20, 70)
  Debugger:ToPrinter(t)
  File:Save("first.txt", "access " + File:Access("Work.Lst", 0))
  Debugger:ToPrinter(t)
  Quax:Exit(0)

dbgcmd_print:sample a
  Return (a + 1)

| The stack list of a frame: its method, the caller's line, one line per local, then the current
| window and the global structure. A value edited in the one-line window is stored with Enter and
| kept with Esc; the list is built again after either. Enter on the caller's line lists the
| caller's frame, on the global structure's line that structure.
dbgcmd_stack:start
  New count
  count = 7
  Win:Add("Program", 2, 2, 20, 70)
  dbgcmd_stack:shown(count)

dbgcmd_stack:shown n
  New word total
  word = "abc"
  total = 5
  Debugger:ShowStack(Quax:StackTop)
  File:Save("result.txt", "word=" + word + " total=" + total + " n=" + n)
  Quax:Exit(0)

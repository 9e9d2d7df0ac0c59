| The animated trace (Alt-T): every line stops, shows the trace speed on the editor's message
| line and goes on after the delay. F halves the delay down to 1 (no pause, and no more "F
| Faster"), S doubles it, and any other key stops the trace at the next line, in the editor. The
| message has "S Slower" only on a window wider than 60 columns: the narrow method's window is 60
| wide. The program stops first at the line that starts the log, and writes at its end the delay
| it ended with, what it counted and how long the trace waited: six lines stop, each waiting the
| delay times ten less nine hundredths (the display's delay waits one less), and nothing at 1.
dbg_trace:start
  Quax:Global()->debugtime = 0
  Quax:Global()->ticks = Time:Ticks()
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  Quax:Global()->log = "s"
  Quax:Global()->log = Quax:Global()->log + "t"
  dbg_trace:narrow()
  Quax:Global()->ticks = Time:Ticks() - Quax:Global()->ticks
  File:Save("time.txt", "time " + Quax:Global()->debugtime + " log " + Quax:Global()->log + " waited " + Quax:Global()->ticks)

dbg_trace:narrow
  New n
  n = "1"
  n = n + "2"
  Mem:Ptr->log = Mem:Ptr->log + n

| Ctrl-Break in a loop that reads no key enters the debugger, without the trace mode the program
| set: the editor comes up over the loop with its running line marked, and waits for keys. The
| loop never ends by itself, and the program's own exit (status 7) is never reached.
hotkey_break:start
  New n
  Quax:Global()->debugmode = "Trace"
  Win:Add("Loop", 3, 5, 4, 30)
  While 1
    n = n + 1
  Quax:Exit(7)

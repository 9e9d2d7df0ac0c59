| Ctrl-Break in a loop that reads no key enters the debugger, which is the stand-in that ends the
| program: the loop never ends by itself, and the program's own exit (status 7) is never reached.
hotkey_break:start
  New n
  Quax:Global()->debugmode = "Trace"
  Win:Add("Loop", 3, 5, 4, 30)
  While 1
    n = n + 1
  Quax:Exit(7)

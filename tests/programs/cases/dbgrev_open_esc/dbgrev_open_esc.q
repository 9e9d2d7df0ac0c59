| F4 lists the programs to open; Esc in the list ends the command and nothing else: the debugger
| stays over the line the program stopped at, and the program runs on only when told to.
dbgrev_open_esc:start
  Trace:On
  File:Save("log.txt", "ran")

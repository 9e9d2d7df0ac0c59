| A text of one line on the program's top frame is passed over: Ctrl-Break in the box of the
| date and time hot key stops the program inside that translated method, whose frame runs the
| one line that names it, and the debugger shows the method whose line called it, with that line
| marked. Rewind (Alt-R) there has no earlier line and leaves the program where it is; the rest
| runs as it would once the box is closed. (The box of quaxwin is the system's own, which a break
| does not reach.)
dbg_oneline:start
  HotKey:Alt_F10_Key()
  File:Save("log.txt", "after the box")

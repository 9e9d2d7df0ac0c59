| When the program's frames have no line to show, the debugger shows the Start method of the
| class its source file is named for. The program names its source with a whole path, through a
| directory whose name has a dot, and the class is still found: the debugger comes back on this
| method after Alt-G has run the program to its end.
dbgrev_gettext:start
  Quax:Global()->debugfile = File:ChDir() + "\dbgrev_gettext.q"
  Trace:On
  File:Save("ran.txt", "ran")

| The stack list names what each local holds: a local that was never given a value is "(Null)",
| one that holds a structure names its class. Enter on the structure lists its entries, and Enter
| on its first entry edits that entry (only a stack frame's second line stands for its caller):
| the program goes on with the value typed.
dbgrev_stack_null:start
  New count none point
  count = 7
  point->x = 5
  Trace:On
  File:Save("log.txt", "x " + point->x)

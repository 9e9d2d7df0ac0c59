| With the trace on, the next line stops and the global trace handler enters the debugger, which
| shows the method with that line marked and waits for keys. The exit with status 7 is never
| reached.
trace_points:start
  Trace:On
  Quax:Exit(7)

| With the trace on, the next line stops and the global trace handler enters the debugger: the
| stand-in that ends the program. The exit with status 7 is never reached.
trace_points:start
  Trace:On
  Quax:Exit(7)

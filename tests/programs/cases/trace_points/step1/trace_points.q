| A line break point stops the program before its line runs (the trace event "do"), and a level
| break point stops every line at its depth or less: here the lines of start, not those of sub.
trace_points:start
  New line
  Event:Add("watch", "trace", 0)
  Quax:Global()->log = "("
  line = Word:At(Quax:StackTop(), 1)
  Trace:Add(Text:Next(Text:Next(line)))
  Quax:Global()->log = Quax:Global()->log + "a"
  Quax:Global()->log = Quax:Global()->log + "b"
  Trace:Del(Text:Top(line))
  Quax:Global()->log = Quax:Global()->log + "c"
  Trace:Add(Here)
  trace_points:sub()
  Trace:Del(Here)
  Quax:Exit(0, "", Quax:Global()->log + ")")

trace_points:sub
  Quax:Global()->log = Quax:Global()->log + "s"
  Quax:Global()->log = Quax:Global()->log + "t"

watch:do
  Quax:Global()->log = Quax:Global()->log + "|"
  Return 1

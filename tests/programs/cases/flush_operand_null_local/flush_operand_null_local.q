| A line's operand that names a local of its own method stays a reference to that local when a
| call among the operands flushes memory, also while the local is still null: the text added to s
| is a text of its own, not one added to the text of the method that flushed.
flush_operand_null_local:start
  New s n
  For (n = 1 Thru 3)
    s = Text:Add(n + " " + Flusher(), s)
  File:Save("result.txt", Text:Top(s))
  Quax:Exit(0)

flusher
  Quax:Flush(0)
  Return ("flushed")

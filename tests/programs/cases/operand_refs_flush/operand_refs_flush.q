| The operands of a line keep naming the locals they name when a call among them flushes memory:
| the frame is written out and read back, and a reference to one of its own locals stays one.
operand_refs_flush:start
  New n s
  For (n = 1 Thru 60)
    s = Text:Add(n + " " + Make(n), s)
  Quax:Exit(0, "", "done " + Text:Len(s) + " top " + Text:Top(s))

make n
  New t k
  t = Text:Add("one")
  For (k = 2 Thru 150)
    Text:Add("line " + k + " ........", t)
  Return (1)

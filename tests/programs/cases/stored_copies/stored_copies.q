| A copy of a structure taken while it was held in memory stays good once the structure is stored
| and its first variable lets it go; so do the arrays that Arr:Ins and Arr:Dir make and store.
stored_copies:start
  New a b c d r
  a->x = "one"
  b = a
  Quax:Write(a)
  a = 5
  c->y = "two"
  Quax:Write(c)
  c = 6
  Quax:Flush()
  r = "b " + b->x
  d = Arr:Ins("p", 1, 2)
  d = Arr:Ins("p", 1, 3)
  d = Arr:Ins("p", 1, 4)
  r = r + " ins " + Arr:Len(d)
  d = Arr:Dir("nothing.here", "", 0)
  d = Arr:Dir("*.q", "", 0)
  d = Arr:Dir("*.q", "", 12)
  r = r + " dir " + Arr:Len(d) + " " + d[1]
  Quax:Exit(0, "", r)

params:start
  New s t
  s = PairUp("a", "b")
  t = WithBlk("x")
    first line of the block
    second line
  Quax:Exit(4, "", s + " " + t)

pairup left right
  Return left + "-" + right

withblk head body
  Return head + ":" + Text:Len(body)

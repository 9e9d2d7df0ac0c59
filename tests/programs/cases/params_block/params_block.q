params_block:start
  s = PairUp("a", "b")
  t = BlockHead("x")
    first line of the block
    second line
  Quax:Exit(4, "", s + " " + t)

pairup left right
  Return left + "-" + right

blockhead head body
  Return head + ":" + Text:Len(body)

| The indented block under a call goes to the first parameter without an argument, as a line of
| the calling text: Text:Len of it counts that whole text (seven lines, so 6).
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

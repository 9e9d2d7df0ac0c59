| File:Save of a text longer than the record cache holds (the memory is small here): the text is
| written page by page, every line of it, and the file is whole.
fmap_save_long:start
  New t i
  For (i = 1 Thru 6000)
    File:Write("lines.txt", 0, "line " + i, 0, 0)
  t = File:Load("lines.txt")
  File:Save("copy.txt", t)
  t = 0
  Quax:Exit(0, "", "lines " + File:Len("lines.txt") + " copy " + File:Len("copy.txt"))

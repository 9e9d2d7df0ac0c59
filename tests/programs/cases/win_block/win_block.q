| Win:Block from key handlers while Line:Inp edits a text: F2 marks the begin, F3 the end, F4
| copies the block to the cursor, F5 writes it to "part" (a ".q" file; the old one is kept as
| "part.bak"), F6 reads it back in at the cursor. The text as it was left is the answer.
win_block:start
  New s t k
  Event:Add("bkeys", "key", 0)
  Win:Add("Blocks", 3, 5, 8, 30)
  t = Text:Add("first line")
  Text:Add("second line", t)
  Text:Add("third line", t)
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 1, 1, 8, 30)
  t = Win:Ptr->Notes
  s = ""
  For (k = 1 Thru Text:Len(t) + 1)
    s = s + Text:At(t, k) + "|"
  Quax:Exit(0, "", s)

bkeys:f2_key
  Win:Block("mark", "b")
  Return 1

bkeys:f3_key
  Win:Block("mark", "e")
  Return 1

bkeys:f4_key
  Win:Block("copy", "")
  Return 1

bkeys:f5_key
  Win:Block("write", "part")
  Return 1

bkeys:f6_key
  Win:Block("read", "part")
  Return 1

bkeys:down_arrow_key
  Move:By(1, 0)
  Return 1

bkeys:right_arrow_key
  Move:By(0, 1)
  Return 1

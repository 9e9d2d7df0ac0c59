| The editor keys on a field of four rows over a text of three lines. Each row of the key script
| starts from the same text with the cursor at the top left and ends with Ctrl-K D (save); the
| text as it was saved is written to a file, one row a line, its lines joined by "/".
editkey_table:start
  New n s
  Win:Add("Edit", 2, 2, 8, 30)
  Event:Add("EditKey", "key")
  For (n = 1 Thru 18)
    s = Text:Add(n + " " + Edit(), s)
  File:Save("result.txt", Text:Top(s))
  Quax:Exit(0)

edit
  New t s n
  t = Text:Add("one two:three")
  Text:Add("four", t)
  Text:Add("five six", t)
  Win:Ptr->Notes = t
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 20)
  s = Text:Top(Win:Ptr->Notes)
  For (n = 2 Thru Text:Len(Win:Ptr->Notes) + 1)
    s = s + "/" + Text:At(Win:Ptr->Notes, n)
  Return (s)

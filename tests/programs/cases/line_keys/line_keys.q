| Keys that a key handler uses while Line:Inp edits a text of several lines: characters are
| inserted (Char:Ins) and typed, Enter splits the line at the cursor (Line:Ins), the cursor goes
| down (Move:By) and the line there is deleted (Line:Del); Esc ends the edit. The field's rows
| are read back and the text as it was left: its empty lines at the end are gone.
line_keys:start
  New s t
  Event:Add("edkeys", "key", 0)
  Win:Add("Keys", 3, 5, 6, 20)
  t = Text:Add("hello world")
  Text:Add("middle", t)
  Text:Add("end", t)
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 20)
  s = Cells(1) + "|" + Cells(2) + "|" + Cells(3) + "|" + Kbd:Got() + "|"
  t = Win:Ptr->Notes
  s = s + Text:Top(t) + "/" + Text:At(t, 2) + "/" + Text:At(t, 3) + "/" + Text:Len(t)
  Quax:Exit(0, "", s)

cells r
  New s c
  s = ""
  For (c = 1 Thru 10)
    Move:To(r, c)
    s = s + To:Char(Char:Get())
  Return (s)

edkeys:f3_key
  Char:Ins(2)
  Return 1

edkeys:enter_key
  Line:Ins(1)
  Return 1

edkeys:down_arrow_key
  Move:By(1, 0)
  Return 1

edkeys:f2_key
  Line:Del(1)
  Return 1

| View mode: every key that would change the text does nothing, Tab, Back Tab and the block keys
| Ctrl-K C, V and R among them, while the cursor keys still move; Ctrl-V leaves View mode alone.
| Nothing changed, so Save copies nothing. Then a field of one row: Ctrl-Y clears it, typing goes
| in, and Up ends it, handing the key name to the field's owner. What came out is written to a file.
editkey_view:start
  New t s w
  Win:Add("View", 2, 2, 8, 30)
  Event:Add("EditKey", "key")
  w = Win:Ptr
  t = Text:Add("one two")
  Text:Add("three", t)
  w->Notes = t
  w->insmode = "View"
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 20)
  s = Text:Top(w->Notes) + "/" + Text:At(w->Notes, 2) + "|" + w->insmode + "|" + w->copied + "|"
  s = s + w->currow + "," + w->curcol + "|"
  w->insmode = "Insert"
  w->Name = "abcdef"
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Name", 6, 1, 1, 10)
  s = s + w->Name + "|" + Kbd:Got()
  File:Save("result.txt", s)
  Quax:Exit(0)

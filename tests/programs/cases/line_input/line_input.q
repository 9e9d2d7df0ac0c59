| Input fields edited in place. A field of one row over a member of the window's structure is
| typed over and past its right edge, so that it scrolls one column per character, until Enter
| ends the edit and the value is written back. A field of three rows over a text shows the text's
| lines; a line typed past the field's edge wraps its last word onto the next line, and Esc ends
| it. The cells are read back row by row, and the edited values are printed.
line_input:start
  New s r c t
  Win:Add("Input", 3, 5, 5, 20)
  Win:Ptr->Name = "abc"
  Line:Inp("Win:Ptr->Name", 1, 2, 1, 6)
  s = Win:Ptr->Name + "|"
  s = s + Kbd:Got() + "|" + Cells(1) + "|"
  t = Text:Add("one two")
  Text:Add("three", t)
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 3, 1, 3, 10)
  s = s + Cells(3) + "|" + Cells(4) + "|" + Cells(5) + "|"
  s = s + Text:Top(Win:Ptr->Notes) + "/" + Text:At(Win:Ptr->Notes, 2) + "/" + Text:At(Win:Ptr->Notes, 3)
  Quax:Exit(0, "", s)

cells r
  New s c
  s = ""
  For (c = 1 Thru 10)
    Move:To(r, c)
    s = s + To:Char(Char:Get())
  Return (s)

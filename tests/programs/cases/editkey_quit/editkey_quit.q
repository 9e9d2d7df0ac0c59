| Ending an edit after changes. Esc asks "Save Editing Changes?": No puts the text back as it
| was before the first change, Yes runs the window's "save" member and keeps the text; Esc in
| the question keeps the editing going. Ctrl-K Q asks too; Ctrl-K D saves without asking.
editkey_quit:start
  New EdWin:w n s
  w->title = "Quit"
  w->save = "Mem:Ptr->saved = Mem:Ptr->saved + 1"
  Win:Add(w, 2, 2, 8, 30)
  Event:Add("EditKey", "key")
  For (n = 1 Thru 4)
    s = s + Edit() + "|"
  File:Save("result.txt", s + Mem:Ptr->saved)
  Quax:Exit(0)

edit
  New t s
  t = Text:Add("one two")
  Text:Add("three", t)
  Win:Ptr->Notes = t
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 20)
  s = Text:Top(Win:Ptr->Notes) + "/" + Text:At(Win:Ptr->Notes, 2) + " " + Win:Ptr->copied
  Return (s)

class:edwin title save notes insmode copied parent:win

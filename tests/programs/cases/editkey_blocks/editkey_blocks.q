| Blocks and going to a line from the editor keys. Ctrl-K B and Ctrl-K K mark a block
| (the first line); Ctrl-K C copies it to the cursor, Ctrl-K W writes it to a file through the
| dialog; Ctrl-K V moves a block, Ctrl-K Y deletes one, Ctrl-K 1 and Ctrl-Q 1 set and find a place
| marker. Ctrl-Q G goes to a line by number. Each row of the key script edits the same text again
| and saves it.
editkey_blocks:start
  New EdWin:w n s
  w->title = "Blocks"
  Win:Add(w, 2, 2, 10, 40)
  Event:Add("EditKey", "key")
  For (n = 1 Thru 4)
    s = s + Edit() + "|"
  File:Save("result.txt", s + Mem:Ptr->BlockFile)
  Quax:Exit(0)

edit
  New t s n
  t = Text:Add("alpha beta")
  Text:Add("gamma", t)
  Text:Add("delta beta", t)
  Win:Ptr->Notes = t
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Notes", 1, 1, 6, 38)
  s = Text:Top(Win:Ptr->Notes)
  For (n = 2 Thru Text:Len(Win:Ptr->Notes) + 1)
    s = s + "/" + Text:At(Win:Ptr->Notes, n)
  Return (s)

class:edwin title notes insmode copied parent:win

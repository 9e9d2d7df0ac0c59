| The editor keys while memory is flushed at every check: the deep calls first leave the stack
| figure so high that no check finds memory enough. A key's answer (the key names that Up and Down
| give in a field of one row, or the answer of the method a key hands on to) outlives the flushes
| that the calls after it make.
editkey_flushes:start
  New n s
  Deep(300)
  Win:Add("Edit", 2, 2, 8, 30)
  Event:Add("EditKey", "key")
  For (n = 1 Thru 20)
    s = Text:Add(n + " " + Edit(), s)
  File:Save("result.txt", Text:Top(s))
  Quax:Exit(0)

edit
  Win:Ptr->Name = "one two"
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Name", 1, 1, 1, 20)
  Return (Kbd:Got() + " " + Win:Ptr->Name)

deep n
  If (n > 0)
    Deep(n - 1)
  Return (n)

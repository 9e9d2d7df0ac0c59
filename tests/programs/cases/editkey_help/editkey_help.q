| Ctrl-F1 in the editor shows the window of the basic editor keys over it, drawn with the line
| characters; the key script ends while it is up.
editkey_help:start
  New t
  Win:Add("Editor", 1, 1, 6, 40)
  Event:Add("EditKey", "key")
  t = Text:Add("one")
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 1, 1, 5, 38)
  Quax:Exit(0)

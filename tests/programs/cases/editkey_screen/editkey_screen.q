| The editor on screen: a field of five rows over a text in a window 40 wide, with the status
| line of the key set as the window's idle member on the last row. The key script leaves the
| editor waiting after a Ctrl-K, so the status line shows the pending prefix; the run ends there.
| The window's class holds the members the key set keeps its state in.
editkey_screen:start
  New EdWin:w t
  w->title = "Editor"
  w->idle = "EditKey:Message"
  Win:Add(w, 2, 2, 7, 40)
  Event:Add("EditKey", "key")
  t = Text:Add("First line")
  Text:Add("  second line", t)
  Text:Add("third", t)
  Win:Ptr->Notes = t
  Line:Inp("Win:Ptr->Notes", 1, 1, 5, 38)
  Quax:Exit(0)

class:edwin title idle notes insmode copied parent:win

| Every key read passes the key event first: a handler's answer replaces the key's name, lower-
| cased unless it is one character and "_key"; a key it does not answer keeps its name.
kbd_event:start
  New out
  Event:Add("keymap", "key", 0)
  Win:Add("Event", 3, 5, 4, 30)
  out = Kbd:Get()
  out = out + " " + Kbd:Get()
  out = out + " " + Kbd:Get()
  Quax:Exit(0, "", out + " / " + Kbd:Got())

keymap:enter_key
  Return "TAB_KEY"

keymap:f2_key
  Return "Q_key"

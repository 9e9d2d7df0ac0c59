| F1 with no Help.Qax in the current directory says so, and answers the key; the right mouse
| button does as F1 does.
hotkey_help:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  k = k + " " + Kbd:Get()
  Quax:Exit(7, "", "got " + k)

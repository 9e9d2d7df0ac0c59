| Alt-F12 flushes memory and answers the key, so the program reads the true value in its place.
| The flush runs inside the hot key's own frame while the program's methods have only just been
| read into a new data file.
hotkey_flush:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  k = k + " " + Kbd:Get()
  Quax:Exit(7, "", k)

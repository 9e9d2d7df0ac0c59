| Alt-F10 shows the date and the time in a box, then passes the key on: the program still reads
| the key itself.
hotkey_date:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  Quax:Exit(7, "", "got " + k)

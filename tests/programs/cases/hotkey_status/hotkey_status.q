| Shift-F12 shows the memory and cache statistics until Esc and answers the key, so the program
| reads the true value in its place, and Esc never reaches it.
hotkey_status:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  k = k + " " + Kbd:Get()
  Quax:Exit(7, "", k)

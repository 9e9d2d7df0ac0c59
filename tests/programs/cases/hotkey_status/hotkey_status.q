| Shift-F12 shows the memory and cache statistics until Esc, then clears the counters, and
| answers the key: the program reads the true value in its place and Esc never reaches it. The
| second display counts from zero.
hotkey_status:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  k = k + " " + Kbd:Get()
  k = k + " " + Kbd:Get()
  Quax:Exit(7, "", k)

| Alt-X and Alt-F4 end the whole program from inside a key wait: the program's own exit with
| status 7 is never reached. A key the hot keys do not know reaches the program unchanged.
hotkey_exit:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  Quax:Exit(7, "", "got " + k)

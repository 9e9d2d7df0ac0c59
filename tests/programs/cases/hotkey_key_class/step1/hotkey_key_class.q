| A program with a key class of its own: the hot keys come first all the same. While the date box
| is up its keys reach no key class; after it, the program's class maps Enter again.
hotkey_key_class:start
  New out
  Event:Add("keymap", "key", 0)
  Win:Add("Keys", 3, 5, 4, 30)
  out = Kbd:Get()
  out = out + " " + Kbd:Get()
  Quax:Exit(7, "", out)

keymap:enter_key
  Return "TAB_KEY"

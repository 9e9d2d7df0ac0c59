| F1 opens Help.Qax of the current directory and runs the help program's start.
hotkey_help:start
  New k
  Win:Add("Keys", 3, 5, 4, 30)
  k = Kbd:Get()
  Quax:Exit(7, "", "got " + k)

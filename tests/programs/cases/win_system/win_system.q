| Quax:System in quaxwin starts a command and goes on at once; a command that starts gives 0.
win_system:start
  New r
  r = Quax:System("true")
  Quax:Exit(4, "", "started " + r + ".")

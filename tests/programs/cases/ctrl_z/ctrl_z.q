ctrl_z:start
  Quax:Exit(3, "", "before ctrl-z")

ctrl_z:start
  Quax:Exit(9, "", "after ctrl-z")

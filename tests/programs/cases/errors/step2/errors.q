errors:start
  NoSuch(1)
  Quax:Exit(0, "", "not reached: a run-time error stops the method")

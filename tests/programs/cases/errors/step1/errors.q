errors:start
  Class:Read("nofile")
  Quax:Exit(0, "", "not reached: a run-time error stops the method")

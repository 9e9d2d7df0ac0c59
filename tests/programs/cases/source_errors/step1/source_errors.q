source_errors:start
  Class:Read("no_such_file")
  Quax:Exit(0, "", "not reached: a run-time error stops the method")

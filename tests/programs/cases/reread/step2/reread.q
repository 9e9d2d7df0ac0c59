reread:start
  Quax:Exit(2, "", "changed source")

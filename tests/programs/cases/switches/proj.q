proj:start
  Quax:Exit(5, "", "ran")

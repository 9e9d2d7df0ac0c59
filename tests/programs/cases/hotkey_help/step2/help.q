| The help program: a project of its own, read into Help.Qax by this run.
help:start
  Quax:Exit(3, "", "help ran")

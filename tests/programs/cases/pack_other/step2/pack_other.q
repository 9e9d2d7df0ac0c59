| The running program's own data file is refused, and nothing is written.
pack_other:start
  Quax:Rebuild()
  Quax:Exit(0, "", "not reached")

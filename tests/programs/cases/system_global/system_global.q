| The global structure lives on through commands run by Quax:System, whose flushes give up the caches.
system_global:start
  New r
  Quax:Global->name = "kept"
  r = Quax:System("exit 1")
  r = Quax:System("exit 2")
  Quax:Global->more = "too"
  r = Quax:System("exit 4")
  Quax:Exit(3, "", "after " + r + " " + Quax:Global->name + " " + Quax:Global->more)

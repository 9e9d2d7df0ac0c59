| The method goes on after a command run by Quax:System, which waits for it in quaxdos: the caches
| given up for the command are made again.
system_goes_on:start
  New r
  r = Quax:System("echo made > out.txt")
  r = Quax:System("exit 4")
  Quax:Exit(3, "", "after " + r + " " + File:Len("out.txt"))

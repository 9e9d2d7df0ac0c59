| The first Quax program. "make run" runs it in quaxdos; run your own with
| "build/quaxdos yours.q" (or build/quaxwin): the system reads yours.q into its
| data file yours.qax and runs the method "start" of the class yours.
hello:start
  Quax:Exit(0, "", "Hello, world! Quax is running.")

| Rewind (Alt-R) moves the program back to the line before the one it stopped at, stepping over
| comment lines and the lines of blocks indented deeper: from the If it goes back to the first
| line of the log, which then runs twice; from the line after the If block it goes back to the
| If, whose block then runs twice. On the first line of an indented block there is no earlier
| line of the same block, and a box says so: tall enough for its lines that end in "&" and run
| on into the next, its Ok button below them.
dbg_rewind:start
  New line
  line = Word:At(Quax:StackTop(), 1)
  Trace:Add(Text:Next(Text:Next(Text:Next(Text:Next(line)))))
  Quax:Global()->log = Quax:Global()->log + "a"
  | the comment
  If 1
    Quax:Global()->log = Quax:Global()->log + "b"
    Quax:Global()->log = Quax:Global()->log + "c"
  | another comment
  Quax:Global()->log = Quax:Global()->log + "d"
  File:Save("log.txt", Quax:Global()->log)

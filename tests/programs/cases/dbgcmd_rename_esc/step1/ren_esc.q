| Renaming a method and pressing Esc in the question "Do you want to delete ...?" stores nothing:
| the browser, opened again, still lists the method by its old name. (The message box of quaxwin
| is a native Yes/No box, which has no Esc.)
ren_esc:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

ren_esc:other x
  Return x + 1

| Renaming a method and answering No keeps both, each with its own lines; a method added with
| Alt-A is stored without the question, since it had no name before.
ren_no:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

ren_no:other x
  Return x + 1

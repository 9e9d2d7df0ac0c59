ren_yes:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

ren_yes:other2 x
  Return x + 1


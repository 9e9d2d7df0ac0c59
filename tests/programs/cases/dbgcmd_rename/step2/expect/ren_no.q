ren_no:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

ren_no:added
  Return 5

ren_no:other x
  Return x + 1

ren_no:other2 x
  Return x + 1


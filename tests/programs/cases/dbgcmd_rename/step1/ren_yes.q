| Renaming a method in the editor (Other becomes Other2) and saving asks whether the old method
| goes: Yes, and only the new name is left when the source is written.
ren_yes:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

ren_yes:other x
  Return x + 1

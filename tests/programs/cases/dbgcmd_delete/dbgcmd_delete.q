| Delete Method from the editor's menu asks first, and the editor window closes whatever the
| answer: Yes deletes More, and the browser's list is built again without it; No keeps Other.
| (The menus of quaxwin are native, and a script reaches only the first window's.)
dbgcmd_delete:start
  Trace:Add(Text:Next(Word:At(Quax:StackTop(), 1)))
  File:Save("ran.txt", "ran")

dbgcmd_delete:more
  Return 2

dbgcmd_delete:other x
  Return x + 1

| A new program from the "NEW FILE" entry: the name typed, without a dot, gets ".Q" and a source
| of two lines, its Start method and a Return. A name that is there already is overwritten only
| when the user agrees, and then kept as the backup; an extension typed is replaced, since the
| program's class is its file's name. A name that is no plain file name here is refused, Cancel
| writes nothing, and another entry of the list is opened by the name its line begins with.
dbgcmd_newfile:start
  New a r s
  a = Arr:Dir("*.zzz")
  a[1] = "NEW FILE"
  a[2] = "OTHER.Q             12 01-01-91 10:00:00"
  Win:Add("Program", 2, 2, 20, 70)
  s = "new " + Debugger:NewFile(1, a, Null) + " " + Mem:Ptr->debugfile + " " + Mem:Ptr->option
  s = s + "|no " + Debugger:NewFile(1, a, Null)
  s = s + "|yes " + Debugger:NewFile(1, a, Null)
  s = s + "|bad " + Debugger:NewFile(1, a, Null)
  s = s + "|cancel " + Debugger:NewFile(1, a, Null)
  s = s + "|list " + Debugger:NewFile(2, a, Null) + " " + Mem:Ptr->debugfile
  s = s + "|zero " + Debugger:NewFile(0, a, Null)
  File:Save("result.txt", s)
  Quax:Exit(0)

| Texts, characters and files printed to the DOS devices and ports, which write to their files
| here; a failed print is an error that the handler below collects.
print_ports:start
  Event:Add("catch", "error")
  Str:Print("abc", "LPT2")
  Str:Print("one ", "to prn")
  Char:Print(65, "prn:")
  Str:Print("x", "aux")
  Str:Print("y", "AUX")
  Str:Print("serial", "Modem COM1")
  Tried("Str:Print('a', 'lp')")
  Tried("Str:Print('a', 'LPT0')")
  Tried("Str:Print('a', 'cx')")
  Tried("Str:Print('a', 'disk')")
  Tried("Str:Print('a', 'to ')")
  Tried("Str:Print('a', 'LPT7')")
  Mem:Ptr->errs = Mem:Ptr->errs + " file " + Shown(File:Print("page.txt", "Printer     LPT1"))
  Mem:Ptr->errs = Mem:Ptr->errs + Shown(File:Print("page.txt", "to aux:"))
  Mem:Ptr->errs = Mem:Ptr->errs + Shown(File:Print("page.txt", "copy.txt"))
  Mem:Ptr->errs = Mem:Ptr->errs + Shown(File:Print("page.txt", "page.txt"))
  Tried("File:Print('none.txt', 'lpt1')")
  Quax:Exit(0, "", Mem:Ptr->errs)

Tried line
  Quax:Do(line)

Shown v
  If (v)
    Return ("1")
  Return ("~")

catch:else n
  Mem:Ptr->errs = Mem:Ptr->errs + " " + Mem:Ptr->errnum
  Return (1)

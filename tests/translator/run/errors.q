| A run-time error caught by an error class: the method it stopped gives its caller null, and
| the caller goes on.
errors:start
  New r
  Event:Add("catch", "error")
  r = "start"
  r = r + " bad:" + Shown(Msg:Add("x", "maybe", "never shown"))
  r = r + " again:" + Errors:Later(2)
  Quax:Exit(5, "", r + Mem:Ptr->errs)

Shown v
  If (v)
    Return ("1")
  Return ("~")

errors:later n
  New t
  t = Msg:Add("y", "perhaps", "not shown either")
  Return "reached " + n

catch:else n
  Mem:Ptr->errs = Mem:Ptr->errs + " error " + Mem:Ptr->errnum
  Return (1)

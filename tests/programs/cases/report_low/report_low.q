| The report of the case "report" on a small memory budget: a text item's lines are written
| while headers and expansions run language text that may flush memory.
| A report over four generated records on pages of six lines: the header and footer on every
| page, a body item skipped by its "before", a text item whose value is a two-line text, and a
| "next" item whose null ends the report. The last page is full, so no page of only header and
| footer follows it. A definition with an unknown item is an error and writes no report.
report_low:start
  New d
  Event:Add("catch", "error")
  Mem:Ptr->n = 0
  Mem:Ptr->errs = ""
  d = File:Load("names.def")
  Rep:Add("Title", 0, 2, 6, 20, 0, d)
  Bad()
  Quax:Exit(0, "", "done" + Mem:Ptr->errs)

Bad
  New d
  d = File:Load("bad.def")
  Rep:Add("Title", 0, 0, 0, 0, 0, d)

More
  Mem:Ptr->n = Mem:Ptr->n + 1
  If (Mem:Ptr->n < 5)
    Return (1)
  Return (Null)

Lines
  New t
  t = Text:Add("w" + Mem:Ptr->n + " first")
  Text:Add("  {Mem:Ptr->n * 10} second", t)
  Return (t)

catch:else n
  Mem:Ptr->errs = Mem:Ptr->errs + " " + Mem:Ptr->errnum
  Return (1)

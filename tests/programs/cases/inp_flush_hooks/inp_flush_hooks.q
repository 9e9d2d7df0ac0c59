| The hooks of an input field flush memory: "inpbefore" before the first change of an edit and
| "inpafter" when it is stored make a few long texts and flush, so that the window read back lands
| elsewhere. A field of one row over a local is typed over; in a field of four rows over a text a
| line is typed past the right edge, so that its last word wraps onto a line of its own. Nothing
| typed is lost, and Line:Inp answers the true value.
inp_flush_hooks:start
  New s t r out
  Win:Add("Hooks", 2, 2, 8, 30)
  Win:Ptr->inpbefore = "Inp_Flush_Hooks:Litter()"
  Win:Ptr->inpafter = "Inp_Flush_Hooks:Litter()"
  s = "one"
  r = Line:Inp("s", 1, 1, 1, 20)
  out = Text:Add("local [" + s + "] " + Kbd:Got() + " " + Answer(r))
  t = Text:Add("alpha beta")
  Text:Add("gamma", t)
  r = Line:Inp("t", 3, 1, 4, 20)
  Text:Add("text " + Kbd:Got() + " " + Answer(r), out)
  Text:Add("hooks " + Quax:Global()->hooks, out)
  File:Save("answers.txt", Text:Top(out))
  File:Save("text.txt", Text:Top(t))
  Quax:Exit(0)

answer r
  If (r)
    Return ("true")
  Return ("null")

litter
  New n
  For (n = 1 Thru 16)
    Quax:Global()->litter = Str:Pad("x", 210 + n * 2)
  Quax:Global()->hooks = Quax:Global()->hooks + 1
  Quax:Flush()
  Return 1

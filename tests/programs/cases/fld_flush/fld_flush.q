| A dialog whose items' expressions flush memory: the Before of "Skipped" answers null, so that
| the focus passes over it, and the Check of "Gift wrap" runs at every drawing. Each makes a few
| long texts first, so that the window a flush reads back lands elsewhere. The two input fields
| are typed into, the box is checked on the way, and Alt-O presses Ok; what the fields hold, the
| box and the last key are saved.
fld_flush:start
  New r t
  Quax:Global->name = "Ann"
  r = Win:Add("Order", 2, 2, 0, 0)
    Input:"Name ", Wid:16, Field:"Quax:Global->name"
    Chbox:"&Skipped", Row:2, Col:1, Before:"fld_flush:Skip()"
    Input:"Town ", Row:3, Col:1, Wid:16, Field:"Quax:Global->town"
    Chbox:"&Gift wrap", Row:4, Col:1, Check:"fld_flush:Wrapped()", Action:"Quax:Global->wrap = 1", Unaction:"Quax:Global->wrap = Null"
    Button:"&Ok", Action:"Return (Null)"
  Win:Del()
  t = Text:Add(Quax:Global->name + "," + Quax:Global->town + "," + Quax:Global->wrap + "," + Kbd:Got())
  File:Save("answers.txt", t)
  Quax:Exit(0)

fld_flush:Skip
  fld_flush:Litter()
  Return (Null)

fld_flush:Wrapped
  fld_flush:Litter()
  Return (Quax:Global->wrap)

fld_flush:Litter
  New n
  For (n = 1 Thru 16)
    Quax:Global()->litter = Str:Pad("x", 210 + n * 2)
  Quax:Flush()

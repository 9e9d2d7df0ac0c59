| An order dialog asked three times: an input field, a check box, two radio buttons that share one
| variable, and two buttons. The first time the name is typed, the box checked and Blue chosen
| with Tab and the space bar, and Alt-O presses Ok; the second time Alt letters uncheck the box,
| choose Red and press Cancel, whose Action answers "esc_key"; the third time Enter on the check
| box presses the default button (Ok, the first). Each answer: name, box, colour, what Win:Add
| gave and the last key.
fld_dialog:start
  New out
  Quax:Global->name = ""
  Quax:Global->wrap = Null
  Quax:Global->colour = 1
  out = fld_dialog:Ask()
  out = out + " / " + fld_dialog:Ask()
  out = out + " / " + fld_dialog:Ask()
  Quax:Exit(0, "", out)

fld_dialog:Ask
  New r
  r = Win:Add("Order", 2, 2, 0, 0)
    Input:"Name ", Wid:10, Field:"Quax:Global->name"
    Chbox:"&Gift wrap", Check:"Quax:Global->wrap", Action:"Quax:Global->wrap = 1", Unaction:"Quax:Global->wrap = Null"
    Radio:"&Red", Check:"Quax:Global->colour == 1", Action:"Quax:Global->colour = 1"
    Radio:"&Blue", Check:"Quax:Global->colour == 2", Action:"Quax:Global->colour = 2"
    Button:"&Ok", Action:"Return (Null)"
    Button:"&Cancel", Action:"Return ('esc_key')"
  Win:Del()
  Return (Quax:Global->name + "," + Quax:Global->wrap + "," + Quax:Global->colour + "," + r + "," + Kbd:Got())

| The mouse on the field items of quaxdos: a click on a check box's mark toggles it, one on a
| radio button's mark chooses it, one on a button only gives it the focus and a double click
| presses it.
fld_mouse:start
  New r
  Quax:Global->loud = Null
  Quax:Global->colour = 1
  r = Win:Add("Mouse", 2, 2, 0, 0)
    Chbox:"&Loud", Check:"Quax:Global->loud", Action:"Quax:Global->loud = 'yes'", Unaction:"Quax:Global->loud = Null"
    Radio:"&Red", Check:"Quax:Global->colour == 1", Action:"Quax:Global->colour = 1"
    Radio:"&Blue", Check:"Quax:Global->colour == 2", Action:"Quax:Global->colour = 2"
    Button:"&Apply", Action:"Return ('applied')"
  Quax:Exit(0, "", Quax:Global->loud + "," + Quax:Global->colour + "," + r + "," + Kbd:Got())

| A group box around two check boxes (one checked), a string and two buttons side by side; Tab
| moves the focus from the first check box to the second button. quaxdos draws everything in
| cells, the focused button framed with double lines; quaxwin makes native controls and leaves
| their cells to them.
fld_screen:start
  Quax:Global->beep = 1
  Win:Add("Options", 2, 2, 0, 0)
    Group:"&Sound", Row:1 Col:1 Len:2 Wid:16
    Chbox:"&Beep", Check:"Quax:Global->beep"
    Chbox:"&Music", Check:"Quax:Global->music"
    String:"Changes apply at once", Row:5 Col:1
    Button:"&Ok", Row:6 Col:1 Wid:10
    Button:"&Cancel", Row:6 Col:12 Wid:10
  Quax:Exit(0, "", "")

| A dialog whose button opens a second window and waits there long enough for the dialog to be
| written out to the swap file. When the second window closes, the dialog comes back and goes on
| with its items as they were: its labels, hot letters, check states and Actions.
fld_swap:start
  New r
  Quax:Global->loud = Null
  r = Win:Add("Dialog", 2, 2, 0, 0)
    Chbox:"&Loud", Check:"Quax:Global->loud", Action:"Quax:Global->loud = 'yes'", Unaction:"Quax:Global->loud = Null"
    Button:"&More", Action:"fld_swap:More()"
    Button:"&Done", Action:"Return ('done')"
  Quax:Exit(0, "", Quax:Global->loud + "," + r + "," + Kbd:Got())

fld_swap:More
  Win:Add("More", 10, 10, 3, 20)
  Kbd:Get()
  Win:Del()
  Return ('back_tab_key')

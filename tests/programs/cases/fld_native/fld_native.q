| quaxwin's native controls: a click on a check box acts as the space bar on it, a click on a
| radio button chooses it, a click on a push button presses it as Enter does; its Action
| answers with a Return, which ends the dialog with that answer.
fld_native:start
  New r
  Quax:Global->loud = Null
  Quax:Global->colour = 1
  r = Win:Add("Native", 2, 2, 0, 0)
    Chbox:"&Loud", Check:"Quax:Global->loud", Action:"Quax:Global->loud = 'yes'", Unaction:"Quax:Global->loud = Null"
    Radio:"&Red", Check:"Quax:Global->colour == 1", Action:"Quax:Global->colour = 1"
    Radio:"&Blue", Check:"Quax:Global->colour == 2", Action:"Quax:Global->colour = 2"
    Button:"&Apply", Action:"Return ('applied')"
  Quax:Exit(0, "", Quax:Global->loud + "," + Quax:Global->colour + "," + r + "," + Kbd:Got())

| F10 lights the first bar item; the arrows move along the bar (Help has no Action and no box,
| Left comes back to Edit) and Enter on Edit runs its Action. The letter x is Exit's hot letter
| inside the File box only.
menu_bar_keys:start
  Win:Add("Main", 2, 2, 6, 40)
    Menu:"&File"
      Menu:"&Open      F3", Action:"Quax:Exit(3, '', '')"
      HLine:
      Menu:"E&xit", Action:"Quax:Exit(4, '', '')"
    Menu:"&Edit", Action:"Quax:Exit(5, '', '')"
    Menu:"&Help"
  While (1)
    Kbd:Get()

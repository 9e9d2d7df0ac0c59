| The bar drawn in the window's first row (items at columns 3, 10 and 17) and the File box
| under it, its line between the two items, its shortcut column kept as typed.
menu_bar_screen:start
  Win:Add("Main", 2, 2, 6, 40)
    Menu:"&File"
      Menu:"&Open      F3", Action:"Quax:Exit(3, '', '')"
      HLine:
      Menu:"E&xit", Action:"Quax:Exit(4, '', '')"
    Menu:"&Edit", Action:"Quax:Exit(5, '', '')"
    Menu:"&Help"
  While (1)
    Kbd:Get()

| A menu bar from the definition block of Win:Add: "&File" opens a box of two items and a line,
| "&Edit" runs its Action at once. The Action's exit code tells which item ran. In quaxdos Alt-F
| opens the box and the arrow skips the line; in quaxwin the bar is a native menu.
menu_bar:start
  Win:Add("Main", 2, 2, 6, 40)
    Menu:"&File"
      Menu:"&Open      F3", Action:"Quax:Exit(3, '', '')"
      HLine:
      Menu:"E&xit", Action:"Quax:Exit(4, '', '')"
    Menu:"&Edit", Action:"Quax:Exit(5, '', '')"
    Menu:"&Help"
  While (1)
    Kbd:Get()

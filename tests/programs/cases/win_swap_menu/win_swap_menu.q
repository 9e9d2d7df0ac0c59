| A window with a menu bar written out with its menus by two memory flushes (the second while it
| is current again) and read back: F10 and the arrows still walk its bar, Enter runs Edit's Action.
win_swap_menu:start
  Win:Add("Main", 2, 2, 6, 40)
    Menu:"&File"
      Menu:"&Open      F3", Action:"Quax:Exit(3, '', '')"
      HLine:
      Menu:"E&xit", Action:"Quax:Exit(4, '', '')"
    Menu:"&Edit", Action:"Quax:Exit(5, '', '')"
    Menu:"&Help"
  Win:Add("Top", 10, 10, 3, 20)
  Quax:Flush()
  Win:Del()
  Quax:Flush()
  While (1)
    Kbd:Get()

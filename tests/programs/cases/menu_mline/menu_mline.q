| A window whose definition is "mline" lines is a menu box: it runs when the window opens, the
| arrow moves to the second item and Enter runs its Action.
menu_mline:start
  Win:Add("Main", 2, 2, 6, 40)
    MLine:"&Open", Action:"Quax:Exit(3, '', '')"
    MLine:"Sa&ve", Action:"Quax:Exit(6, '', '')"
  Quax:Exit(9, "", "")

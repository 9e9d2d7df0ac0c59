| The pick list of fld_pick on a small memory budget: working out the list's source and choice
| may run short of memory, and the menu being made must survive it.
| A pick list inside a group box, its choice kept in a local that the button's Action reads. The
| first time Down and Enter choose the second element (Enter in the list presses the default
| button); the second time the list starts on the element chosen before, Down twice and Alt-G
| take the fourth.
fld_pick_low:start
  New out fruit
  fruit = Arr:Dir("*.zzz")
  fruit[1] = "Apple"
  fruit[2] = "Banana"
  fruit[3] = "Cherry"
  fruit[4] = "Date"
  fruit[5] = "Elder"
  Quax:Global->last = 1
  out = fld_pick_low:Ask(fruit)
  out = out + " / " + fld_pick_low:Ask(fruit)
  Quax:Exit(0, "", out)

fld_pick_low:Ask list
  New chosen choice
  choice = Quax:Global->last
  Win:Add("Fruit", 2, 2, 0, 0)
    Group:"&Fruit", Row:1 Col:1 Len:3 Wid:12
    Array:"" Field:"list" Choice:"choice"
    Button:"&Go", Row:1 Col:16 Action:"chosen = list[choice]"
  Win:Del()
  Quax:Global->last = choice
  Return (chosen + " at " + choice)

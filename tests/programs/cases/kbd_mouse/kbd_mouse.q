| Mouse clicks read as keys: the cell clicked lands in the members "mouserow" and "mousecol" of
| the window's structure (the first text cell is 1,1); a click on the frame's top left corner
| reads as Esc, while Kbd:Got keeps the mouse key's name.
kbd_mouse:start
  New kbdwin:w out k
  w->title = "Mouse"
  Win:Add(w, 3, 5, 4, 30)
  k = Kbd:Get()
  out = k + " " + w->mouserow + "," + w->mousecol
  k = Kbd:Get()
  out = out + " " + k + " " + w->mouserow + "," + w->mousecol
  out = out + " " + Kbd:Get()
  k = Kbd:Get()
  out = out + " " + k + " " + Kbd:Got()
  Quax:Exit(0, "", out)

class:kbdwin title mouserow mousecol

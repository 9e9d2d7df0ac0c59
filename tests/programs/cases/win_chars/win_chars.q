| The cursor and single characters of the current window: Move:To from the bottom right and in
| one coordinate only, Move:By, Char:Put (0 writes a blank), Char:Get and Char:Del.
win_chars:start
  New w out
  Win:Add("Chars", 3, 5, 5, 20)
  w = Win:Ptr()
  Move:To(-1, -1)
  out = w->currow + "," + w->curcol
  Move:To(0, 5)
  out = out + " " + w->currow + "," + w->curcol
  Move:By(-2, 3)
  out = out + " " + w->currow + "," + w->curcol
  Move:To(2, 3)
  Char:Put(65)
  out = out + " " + w->curcol
  Move:To(2, 3)
  out = out + " " + Char:Get()
  Char:Put(0)
  Move:To(2, 3)
  out = out + " " + Char:Get()
  Move:To(3, 1)
  Quax:Say("abcdefg")
  Move:To(3, 2)
  Char:Del(3)
  out = out + " " + Char:Get()
  Move:To(3, 7)
  out = out + "/" + Char:Get()
  Quax:Exit(6, "", out)

| A window opened by Win:Add and read through its structure: the geometry members as window
| creation wrote them, the attribute slot and magic read live from the window, and closing.
win_members:start
  New w out none d p
  none = Win:Ptr()
  Win:Add("Members", 3, 5, 4, 20)
  w = Win:Ptr()
  out = w->title + " " + w->row + "," + w->col + " " + w->len + "x" + w->wid + " " + w->type
  out = out + " cur " + w->currow + "," + w->curcol + " attr " + w->attr
  Win:Attr("high")
  out = out + "/" + w->attr
  Win:Magic(0)
  out = out + " magic " + w->magic
  w->flrco = "c"
  out = out + " flrco " + w->flrco
  d = Win:Del()
  p = Win:Ptr()
  out = out + " del " + d + " " + p + none
  Quax:Exit(3, "", out)

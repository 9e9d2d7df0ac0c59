| A window keeps its structure through memory flushes: the structure is written to the swap file
| and read back, and its members and the window's hooks still work.
win_flush:start
  New Win:d w out
  d->title = "Flushed"
  d->len = 4
  d->wid = 30
  d->after = "Win_Flush:Note()"
  Win:Add(d)
  Win:Attr("high")
  Quax:Flush()
  w = Win:Ptr()
  out = w->title + " " + w->len + "x" + w->wid + " attr " + w->attr
  Quax:Flush()
  Win:Magic(0)
  out = out + " magic " + Win:Ptr()->magic
  Quax:Flush()
  Win:Del()
  Quax:Exit(9, "", out + " " + Quax:Global()->closed)

win_flush:note
  Quax:Global()->closed = "closed"
  Return 1

| The hooks "before" and "after" of a window's structure: both run around a window's life; a
| "before" that gives null closes the window at once, its "after" still running. A "magic" of 0
| in the definition counts as not given; the cursor members are read live from the window. An
| "after" that closes the window itself closes only that window, once.
win_hooks:start
  New Win:d Win:e Win:f g p
  g = Quax:Global()
  g->log = "["
  d->title = "Hooked"
  d->len = 3
  d->wid = 20
  d->magic = 0
  d->before = "Win_Hooks:Note('before ')"
  d->after = "Win_Hooks:Note('after ')"
  Win:Add(d)
  Move:To(2, 3)
  Win_Hooks:Note("open " + d->magic + " " + d->currow + "," + d->curcol + " ")
  Win:Del()
  e->title = "Refused"
  e->before = "Null"
  e->after = "Win_Hooks:Note('e-after ')"
  Win:Add(e)
  p = Win:Ptr()
  g->log = g->log + "ptr " + p + "] "
  Win:Add("Below", 3, 5, 3, 20)
  f->title = "Closes itself"
  f->after = "Win:Del()"
  Win:Add(f)
  Win:Del()
  p = Win:Ptr()
  Quax:Exit(5, "", g->log + p->title)

win_hooks:note word
  New g
  g = Quax:Global()
  g->log = g->log + word
  Return word

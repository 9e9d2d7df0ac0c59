| The colour slot and the justification of the current window, as the built-ins set them and the
| structure's members read them back; an unknown attribute is a warning and gives slot 0.
win_attrs:start
  New w out
  Win:Add("Attrs", 3, 5, 5, 20)
  w = Win:Ptr()
  Win:Attr("high")
  out = w->attr
  Win:Attr("x")
  out = out + " " + w->attr
  Win:Attr("b")
  out = out + " " + w->attr
  Win:Flrco("Right")
  out = out + " " + w->flrco
  w->flrco = "c"
  out = out + " " + w->flrco
  w->attr = "2"
  out = out + " " + w->attr

  Quax:Exit(7, "", out)

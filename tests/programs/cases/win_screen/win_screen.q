| A window from a definition structure and the block under Win:Add: the title is expanded, the
| block is the window's text, painted right-justified, and sizes the window (two lines, as wide
| as the title needs); the message line shows while the pause waits.
win_screen:start
  New Win:d
  d->title = "Total {2 * 3} items"
  d->row = 3
  d->col = 5
  d->flrco = "r"
  Win:Add(d)
    First line
    Second {1 + 1}
  Win:Msg("Press a key")
  Win:Pause(0)
  Quax:Exit(0, "", "")

| A window opened over another on the text screen of quaxdos: the new one, given no position,
| lands two rows lower and eight columns further right, framed with its title; what was written
| last into the window below is on the screen under it.
win_stack:start
  New Win:d
  Win:Add("Below", 2, 3, 6, 40)
  Quax:Say("under it")
  d->title = "Total {2 * 3} items"
  d->flrco = "r"
  Win:Add(d)
    First line
    Second {1 + 1}
  Win:Msg("Press a key")
  Win:Pause(0)
  Quax:Exit(0, "", "")

| Closing a window on the text screen of quaxdos puts back the screen beneath it, and the window
| below is current again: what it is told next goes on where its text stopped.
win_close_screen:start
  Win:Add("Below", 2, 3, 6, 40)
  Quax:Say("under it")
  Win:Add("Top", 4, 10, 2, 20)
  Quax:Say("on top")
  Win:Del()
  Quax:Say(", again")
  Win:Pause(0)
  Quax:Exit(0, "", "")

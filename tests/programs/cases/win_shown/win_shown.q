| A window of quaxwin shows its title as its caption and its text in its cells; the pause with
| the continue marker waits for a key, and the empty key script ends the run there, so the dump
| shows the window as it stands.
win_shown:start
  Win:Add("Sales report", 3, 5, 4, 30)
  Quax:Say("Hello from Quax")
  Win:Pause(0)
  Quax:Exit(0, "", "")

| File:Print to the screen shows the file in a window 20 lines at a time and waits for a key
| after each 20 and at the end; Esc at a wait ends the printout, and the window closes.
print_screen:start
  New r
  r = "all:" + Shown(File:Print("lines.txt", "Screen    SCREEN"))
  r = r + " esc:" + Shown(File:Print("lines.txt", "screen"))
  Quax:Exit(0, "", r)

Shown v
  If (v)
    Return ("1")
  Return ("~")

| Alt-W with an edited method asks whether to save the editing; No takes the changes back, and
| the editor goes on over the method as it was: the screen shows the text restored, not the
| changes that were dropped.
dbgrev_write_no:start
  New y
  Trace:On
  y = 2
  y = y * 3
  File:Save("y.txt", "y " + y)

| Lines inserted into the running method and then dropped (Alt-W, No): the text comes back as
| it was, and so does the line the program stands on, so Alt-G runs on from it. Step 1 splits the
| running line and opens a line above it; step 2 opens two lines near the top and then one right
| above the running line, which only comes out right when the later insertion is undone first.
dbgrev_quit_lines:start
  New y
  Trace:On
  y = 2
  y = y * 31
  File:Save("y.txt", "y " + y)

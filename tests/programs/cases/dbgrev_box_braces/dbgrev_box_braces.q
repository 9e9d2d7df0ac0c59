| A message box is as wide as its text with the braces filled in, also when no window stands
| below it to say how texts are shown: the greeting stands on one line above the button.
dbgrev_box_braces:start
  New name
  name = "a rather long name to show in the box"
  Msg:Add("", "Ok", "Hello {name}!")

| Changing the name line of a method and saving it asks whether the old method goes. The box is
| sized for its question with the old name filled in, though the editor's window below it shows
| its own texts without expansion: the question stands on one line, clear of the buttons.
dbgrev_rename_box:start
  Trace:On
  File:Save("log.txt", "ran")

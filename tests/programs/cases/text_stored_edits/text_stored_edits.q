| Lines inserted and deleted by the editor in texts it keeps in stored pages: a text of three
| lines (one page) and two of several pages (150 lines, and 60 lines longer than the field), edited at the top, in the middle
| and at the end. Each row of the key script starts from a fresh text and ends with Ctrl-K D; the
| text as saved is then walked down by Text:Next and up by Text:Prev, and what both walks met is
| written to a file, one row a line: the lines counted each way, the first two, the last.
text_stored_edits:start
  New n s
  Win:Add("Edit", 2, 2, 8, 30)
  Event:Add("EditKey", "key")
  For (n = 1 Thru 10)
    s = Text:Add(n + " " + Edit(n), s)
  File:Save("result.txt", Text:Top(s))
  Quax:Exit(0)

edit n
  New t k l down up first last
  t = Text:Add("one")
  If (n <= 4)
    Text:Add("two", t)
    Text:Add("three", t)
  Else
    If (n <= 8)
      For (k = 2 Thru 150)
        Text:Add("line " + k + " ........", t)
    Else
      For (k = 2 Thru 60)
        Text:Add("line " + k + " ....................................................", t)
  Win:Ptr->Notes = t
  Move:To(1, 1)
  Line:Inp("Win:Ptr->Notes", 1, 1, 4, 20)
  l = Text:Top(Win:Ptr->Notes)
  first = l
  down = 0
  While l
    down = down + 1
    If (down == 2)
      first = first + "/" + l
    l = Text:Next(l)
  l = Text:Bot(Win:Ptr->Notes)
  up = 0
  While l
    up = up + 1
    If (up == 1)
      last = l
    l = Text:Prev(l)
  Return (down + " " + up + " " + first + " | " + last)

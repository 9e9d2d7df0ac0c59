| A text of 150 lines kept in a data file: written in one run, edited in the next (a line
| inserted before the first, the last deleted) in a small memory, and walked both ways in that run
| and in a third.
class:doc index:title body

text_edits_data_file:start
  New d l down up first last
  d = Struct:Find("doc", "title", "notes")
  l = Text:Top(d->body)
  first = l
  While l
    down = down + 1
    If (down == 2)
      first = first + "/" + l
    l = Text:Next(l)
  l = Text:Bot(d->body)
  While l
    up = up + 1
    If (up == 1)
      last = l
    l = Text:Prev(l)
  Quax:Exit(0, "", down + " " + up + " " + first + " | " + last)

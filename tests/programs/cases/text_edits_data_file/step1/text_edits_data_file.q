| A text of 150 lines kept in a data file: written in one run, edited in the next (a line
| inserted before the first, the last deleted) in a small memory, and walked both ways in that run
| and in a third.
class:doc index:title body

text_edits_data_file:start
  New Doc:d t k
  d->title = "notes"
  t = Text:Add("one")
  For (k = 2 Thru 150)
    Text:Add("line " + k + " ........", t)
  d->body = t
  Quax:Write(d)
  Quax:Exit(0, "", "written " + Text:Len(d->body))

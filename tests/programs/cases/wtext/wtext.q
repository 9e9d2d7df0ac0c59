| Text in a window, read back cell by cell: the window's own text with an {expression} that
| sees the caller's local and one with a brace inside a quoted string, words wrapped at the right
| edge, a right-justified row, the text scrolled up when it reaches the bottom, and characters
| inserted and deleted in a row.
wtext:start
  New n s r c
  n = 6 * 7
  Win:Add("Text", 3, 5, 6, 16)
    The answer is {n}.
    {"in quotes: {}"} ok
  Move:To(4, 1)
  Quax:Say("one two three four five")
  Win:Flrco("r")
  Move:To(6, 1)
  Quax:Say("aligned to the right")
  Move:To(4, 1)
  Char:Ins(2)
  Move:To(2, 1)
  Char:Del(3)
  s = ""
  For (r = 1 Thru 6)
    s = s + "|"
    For (c = 1 Thru 16)
      Move:To(r, c)
      s = s + To:Char(Char:Get())
  Quax:Exit(3, "", s + "|")

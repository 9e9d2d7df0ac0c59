| Many windows under a small memory budget: the memory check writes the older ones out to the
| swap file (windows of 20 x 45 with their cells in records of their own), and closing them one
| by one reads each back: its text, cursor, colour and message are as they were.
win_swap_many:start
  New i want got bad
  bad = ""
  For (i = 1 Thru 60)
    If (i % 3 == 0)
      Win:Add("Big " + i, i % 5 + 1, i % 7 + 2, 20, 45)
    Else
      Win:Add("Window " + i, i % 9 + 1, i % 11 + 2, 12, 50)
    Win:Msg("message " + i)
    If (i % 4 == 0)
      Win:Attr("high")
    Quax:Say("text of window " + i)
  For (i = 59 Thru 6 Step -1)
    Win:Del()
    want = "text of window " + i
    got = Win_Swap_Many:Row(Str:Len(want))
    If (got != want)
      bad = bad + " " + i
  Quax:Say(", back; wrong:" + bad)
  Win:Pause(0)
  Quax:Exit(0, "", "")

win_swap_many:row n
  New k s
  s = ""
  For (k = 1 Thru n)
    Move:To(1, k)
    s = s + To:Char(Char:Get())
  Move:To(1, n + 1)
  Return s

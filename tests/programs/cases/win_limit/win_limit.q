| A job holds at most 512 windows: the 513th is refused with error 801, which stops the method.
win_limit:start
  New i
  For (i = 1 Thru 513)
    Win:Add("w", 2, 2, 1, 10)
  Quax:Exit(0, "", "not reached")

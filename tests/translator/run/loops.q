| Loops: For with a negative Step, While with Break and Continue, nested If and Else.
loops:start
  New i j s n
  s = ""
  For (i = 10 Thru 1 Step -3)
    s = s + i + ","
  s = s + "|"
  For (i = 5 Thru 1 Step -1)
    If i = 3
      Continue
    s = s + i
  s = s + "|"
  n = 0
  While 1
    n = n + 1
    If n > 20
      Break
    If n % 2 = 0
      Continue
    If n < 5
      s = s + "a"
    Else
      If n < 10
        s = s + "b"
      Else
        If n = 15
          s = s + "F"
        Else
          s = s + "c"
  s = s + "|"
  For (i = 1 Thru 3)
    For (j = 3 Thru 1 Step -1)
      If j = i
        Break
      s = s + i + j + " "
  s = s + "|" + n
  If s <> "" and n >= 21 or n = 0
    s = s + " yes"
  If n <> 21
    s = s + " not"
  Quax:Exit(0, "", s)

| A justification letter other than c, f, l, r or o is error 805, which stops the method.
win_flrco_error:start
  Win:Add("Flrco", 3, 5, 5, 20)
  Win:Flrco("x")
  Quax:Exit(1, "", "not reached")

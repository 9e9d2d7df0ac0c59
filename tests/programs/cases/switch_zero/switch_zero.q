| A Switch on a value of 0 (which is null) still compares: Case 0 matches it, and a Case that
| is only true does not. A Switch with no value runs the first Case that is true.
switch_zero:start
  New i s
  For (i = 0 Thru 2)
    s = s + Pick(i) + Pick(i % 2) + " "
  Switch
    Case 0
      s = s + "zero"
    Case "x"
      s = s + "first true"
  Quax:Exit(0, "", s)

pick n
  Switch n
    Case 0
      Return "z"
    Case 1
      Return "o"
    Else
      Return "e"

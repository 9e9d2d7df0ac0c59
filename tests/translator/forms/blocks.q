blocks:start n
  New i total
  | Each kind of block, and a comment that holds */ in it
  If n = 1
    total = 1
  Else
    total = 2
  While total < 10
    total = total + 1
  For (i = 1 Thru n)
    total = total + i
  Switch n
    Case 1
      total = 0
    Case 2
    Case 3
      total = 5
    Else
      total = 9
  If total = 7
  total = total + 1
  Switch total
    Case 8
    Else
      total = 1
  Win:Add
    title:"Blocks"
  Return total

blocks:picture
  | type window
  title:"Not a method"

| A program run twice, interpreted and translated to C: both must say the same.
calc:start
  New total i n word late
  total = 0
  For (i = 1 Thru 10 Step 3)
    total = total + i
  n = 0
  While n < 5
    n = n + 1
    If n = 3
      Continue
    total = total + n * 2
  word = Calc:Name(total)
  late = Calc:Name(1) + "/" + Calc:Name(51)
  word = word + " " + Calc:Sum3(1, 2, 3) + " " + (total - 4) / 2 + " " + late
  late = Calc:Long
  word = word + " " + Calc:Deep(1) + " " + Calc:Frameless(4) + " " + late
  Quax:Exit(0, "", word)

calc:name v
  Switch v
    Case 1
      Return "one"
    Case 50
    Case 51
      Return "fifty"
    Else
      Return "many " + v
  Return "none"

calc:sum3 a b c
  Return a + b + c

calc:frameless x
  Return x * x + 1

calc:long
  Return "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" + "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"

calc:deep depth
  New r
  r = depth
  If r
    If r
      If r
        If r
          If r
            If r
              If r
                If r
                  If r
                    If r
                      If r
                        If r
                          If r
                            If r
                              If r
                                If r
                                  If r
                                    If r
                                      If r
                                        If r
                                          If r
                                            If r
                                              If r
                                                If r
                                                  If r
                                                    If r
                                                      If r
                                                        If r
                                                          If r
                                                            If r
                                                              If r
                                                                If r
                                                                  If r
                                                                    If r
                                                                      If r
                                                                        If r
                                                                          If r
                                                                            If r
                                                                              If r
                                                                                If r
                                                                                  If r
                                                                                    If r
                                                                                      If r
                                                                                        If r
                                                                                          If r
                                                                                            If r
                                                                                              If r
                                                                                                If r
                                                                                                  If r
                                                                                                    If r
                                                                                                      If r
                                                                                                        If r
                                                                                                          If r
                                                                                                            If r
                                                                                                              If r
                                                                                                                If r
                                                                                                                  If r
                                                                                                                    If r
                                                                                                                      If r
                                                                                                                        If r
                                                                                                                          If r
                                                                                                                            If r
                                                                                                                              If r
                                                                                                                                If r
                                                                                                                                  If r
                                                                                                                                    If r
                                                                                                                                      If r
                                                                                                                                        If r
                                                                                                                                          If r
                                                                                                                                            If r
                                                                                                                                              If r
                                                                                                                                                If r
                                                                                                                                                  If r
                                                                                                                                                    If r
                                                                                                                                                      If r
                                                                                                                                                        If r
                                                                                                                                                          If r
                                                                                                                                                            If r
                                                                                                                                                              If r
                                                                                                                                                                If r
                                                                                                                                                                  If r
                                                                                                                                                                    If r
                                                                                                                                                                      If r
                                                                                                                                                                        If r
                                                                                                                                                                          If r
                                                                                                                                                                            If r
                                                                                                                                                                              If r
                                                                                                                                                                                If r
                                                                                                                                                                                  If r
                                                                                                                                                                                    If r
                                                                                                                                                                                      If r
                                                                                                                                                                                        If r
                                                                                                                                                                                          If r
                                                                                                                                                                                            If r
                                                                                                                                                                                              If r
                                                                                                                                                                                                If r
                                                                                                                                                                                                  If r
                                                                                                                                                                                                    If r
                                                                                                                                                                                                      If r
                                                                                                                                                                                                        If r
                                                                                                                                                                                                          If r
                                                                                                                                                                                                            If r
                                                                                                                                                                                                              If r
                                                                                                                                                                                                                If r
                                                                                                                                                                                                                  If r
                                                                                                                                                                                                                    r = r + 104
  Return r

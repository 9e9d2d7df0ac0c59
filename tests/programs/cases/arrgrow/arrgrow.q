| Arrays grow from the elements in the structure into blocks of 16, and Arr:Ins and Arr:Del
| move the elements after the position, in both forms.
arrgrow:start
  New a b c d e s i
  a[1] = "x"
  a[2] = "y"
  Arr:Ins(a, 2, 3)
  s = "ins " + Arr:Len(a) + Join(a)
  Arr:Del(a, 2, 3)
  s = s + " del " + Arr:Len(a) + Join(a)
  a[16] = "p"
  s = s + " large " + Arr:Len(a)
  a[20] = "q"
  a[31] = "r"
  s = s + " " + Arr:Len(a) + " " + a[16] + a[20] + a[31] + a[2]
  Arr:Ins(a, 1, 20)
  s = s + " shifted " + Arr:Len(a) + " " + a[21] + a[22] + a[36] + a[40] + a[51]
  Arr:Del(a, 1, 20)
  s = s + " back " + Arr:Len(a) + " " + a[1] + a[2] + a[16] + a[20] + a[31]
  i = 0 - 5
  b[i] = "neg"
  s = s + " neg [" + Arr:Len(b) + "]" + b[i]
  c[1] = "only"
  Arr:Del(c, 0, 99)
  s = s + " clamp [" + Arr:Len(c) + "][" + c[0] + "]"
  d = Arr:Ins("plain", 1, 2)
  s = s + " new " + Arr:Len(d)
  e = Arr:Del("plain", 1, 2)
  s = s + " none [" + e + "]"
  Quax:Exit(3, "", s)

join a
  New s i
  For (i = 1 Thru Arr:Len(a))
    s = s + "," + a[i]
  Return s

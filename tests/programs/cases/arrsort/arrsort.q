| Arr:Sort orders by the text of each element, or of a method's result for it (a method of a name
| of any length): ascending without regard to case, descending with the direction down. Equal
| keys keep their order and every element stays, and an element's text is only ever an argument,
| never code.
arrsort:start
  New a b c s
  a[1] = "pear"
  a[2] = "Abc"
  a[3] = "banana"
  a[4] = "abc"
  a[5] = "cherry"
  Arr:Sort(a, "", "up")
  s = "up" + Join(a)
  Arr:Sort(a, "", "down")
  s = s + " down" + Join(a)
  b[1] = 5
  b[2] = 5
  b[3] = 3
  Arr:Sort(b, "", "")
  s = s + " same" + Join(b)
  c[1] = "b 3) + Quax:Exit(9"
  c[2] = "x 2"
  c[3] = "y 1"
  Arr:Sort(c, "Second", "Up")
  s = s + " by" + Join(c)
  Arr:Sort(c, "secondwordof", "down")
  s = s + " long" + Join(c)
  Quax:Exit(4, "", s)

second v
  Return Word:At(v, 2)

| A method of a name longer than a value holds in itself.
secondwordof v
  Return Word:At(v, 2)

join a
  New s i
  For (i = 1 Thru Arr:Len(a))
    s = s + "," + a[i]
  Return s

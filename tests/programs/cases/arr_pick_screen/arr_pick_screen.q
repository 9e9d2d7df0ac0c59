| The pick list's box: as wide as its title needs, one line per element, the elements shown as
| they are (a brace in an element is data, never run), the second one current.
arr_pick_screen:start
  New a r
  a = Arr:Dir("*.zzz")
  a[1] = "Apple"
  a[2] = "Banana"
  a[3] = "Cherry"
  a[4] = "{1+1}"
  a[5] = "Elder"
  r = Arr:Pick(a, "", "Fruit", 3, 5, 0, 2)

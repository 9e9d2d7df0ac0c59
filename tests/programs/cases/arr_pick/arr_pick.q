| Arr:Pick over five elements starting at the second: two steps down and Enter choose the fourth;
| Esc on a second pick gives "esc_key".
arr_pick:start
  New a r s
  a = Arr:Dir("*.zzz")
  a[1] = "Apple"
  a[2] = "Banana"
  a[3] = "Cherry"
  a[4] = "{1+1}"
  a[5] = "Elder"
  r = Arr:Pick(a, "", "Fruit", 3, 5, 0, 2)
  s = Arr:Pick(a, "", "Again", 3, 5, 3, 1)
  If (s == "esc_key")
    Quax:Exit(r, "", "")
  Quax:Exit(99, "", "")

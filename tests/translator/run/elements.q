| Structures held in array elements, read through a subscript and a member.
elements:start
  New a i s r
  r = Elements:Item(1, "d")
  s = r->name + "/"
  a[1] = Elements:Item(1, "d")
  s = s + a[1]->name + "/"
  a[2] = r
  s = s + a[2]->name + "/" + a[2]->no + "/"
  i = 2
  s = s + a[i]->name + "/"
  If a[1]->name = "d"
    s = s + "eq"
  Quax:Exit(0, "", s)

elements:item no name
  New r
  r->no = no
  r->name = name
  Return r

| A member of an array element is a member of the structure the element holds, not of the
| array: each element keeps its own, and a copy of the element sees what was written through it.
array_members:start
  New a s x r t
  r->name = "first"
  t->name = "second"
  a[1] = r
  a[2] = t
  s = a[1]->name + " " + a[2]->name
  a[2]->name = "changed"
  x = a[2]
  s = s + " " + x->name + " " + a[1]->name + " " + Arr:Len(a)
  Quax:Exit(0, "", s)

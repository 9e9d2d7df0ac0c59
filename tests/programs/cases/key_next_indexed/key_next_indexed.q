| Key:Next and Key:Prev step through the keys of an indexed element, which carry a priority of
| their own, one key at a time (the loop is bounded so that a step that stands still shows).
class:person index:name city

key_next_indexed:start
  New Rule:r n out
  Add("Brown")
  Add("Adams")
  Add("Carter")
  r->type = 1
  r->obj = "person"
  r->klen = 1
  n = 0
  Key:Next(r)
  While r->fnd && n < 10
    out = out + " " + r->str
    n = n + 1
    Key:Next(r)
  out = out + ";"
  r->fnd = 1
  Key:Prev(r)
  While r->fnd && n < 20
    out = out + " " + r->str
    n = n + 1
    Key:Prev(r)
  Quax:Exit(0, "", out)

add name
  New Person:p
  p->name = name
  Quax:Write(p)

| Objects of a class with indexed elements written to the record file, then found again by
| those elements and stepped through in their order.
class:item index:name index:code qty

store:start
  New i p n t
  For (i = 1 Thru 4000)
    Add("name" + ((i * 7919) % 4001), "c" + (i % 97), i)
  n = 0
  For (i = 1 Thru 4000)
    p = Struct:Find("item", "name", "name" + i)
    If (p)
      n = n + p->qty
  Struct:Next("item", "code", t)
  While (t)
    n = n + 1
    Struct:Next("item", "code", t)
  Quax:Exit(0, "", "sum " + n)

add name code qty
  New Item:p
  p->name = name
  p->code = code
  p->qty = qty
  Quax:Write(p)

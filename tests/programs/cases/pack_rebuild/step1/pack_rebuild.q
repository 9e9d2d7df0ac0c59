| A data file rebuilt with -R keeps its objects, their keys, long texts, arrays with element
| blocks, values that refer to their own object, and the method texts themselves: the last
| step runs from the rebuilt data file alone (its source is older and is not read again).
class:person index:name city notes tags body n d me

pack_rebuild:start
  If (Struct:Find("person", "name", "brown"))
    Quax:Exit(0, "", "again:" + Show())
  Add("Brown", "Paris")
  Add("Adams", "Rome:Lazio")
  Quax:Exit(0, "", "stored")

add name city
  New Person:p t a i
  p->name = name
  p->city = city
  t = Text:Add("alpha")
  For (i = 1 Thru 300)
    Text:Add("line number " + i, t)
  p->body = t
  p->n = 12
  p->d = 2.5
  p->notes = "a long value of more than eight characters " + name
  a[1] = "one"
  a[20] = "twenty"
  a[40] = name
  p->tags = a
  p->me = p
  Quax:Write(p)

show
  New t out
  Struct:Next("person", "name", t)
  While (t)
    out = out + " " + t->name + "/" + t->city + "/" + t->notes + "/" + t->tags[1] + t->tags[20]
    out = out + t->tags[40] + "/" + Text:Len(t->body) + "/" + Text:At(t->body, 150) + "/" + t->n
    out = out + "/" + t->d + "/" + t->me->city
    Struct:Next("person", "name", t)
  Return out

| The keys follow every change: a changed city replaces its key, a deleted person loses its keys.
class:person index:name index:city age

struct_index:start
  New p out
  p = Struct:Find("person", "name", "brown")
  p->city = "Oslo"
  p->age = 40
  Quax:Write(p)
  Quax:Del(Struct:Find("person", "name", "adams"))
  p = Struct:Find("person", "name", "carter")
  p->city = "Lima"
  out = "names:" + Names() + "; cities:" + Cities()
  out = out + "; prev of brown: " + Struct:Prev("person", "name", Struct:Find("person", "name", "brown"))->name
  Quax:Exit(0, "", out)

names
  New t out
  Struct:Next("person", "name", t)
  While (t)
    out = out + " " + t->name
    Struct:Next("person", "name", t)
  Return out

cities
  New t out
  Struct:Prev("person", "city", t)
  While (t)
    out = out + " " + t->city
    Struct:Prev("person", "city", t)
  Return out

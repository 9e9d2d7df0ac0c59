| Objects of a class with indexed elements are found by an element's text, and stepped through
| in that order. Carter has no city, so no city key; the two long names agree in the 19
| characters a key keeps, and the one stored first comes first.
class:person index:name index:city age

struct_index:start
  New out
  Add("Brown", "Paris")
  Add("Adams", "Rome")
  Add("Carter", "")
  Add("Abernathy-Fitzgerald-Ann", "York")
  Add("Abernathy-Fitzgerald-Bob", "Zug")
  out = "names:" + Names() + "; cities:" + Cities()
  out = out + "; find b: " + Struct:Find("person", "name", "b")->name
  out = out + "; find B: " + Struct:Find("Person", "NAME", "B")->name
  out = out + "; find z: " + Struct:Find("person", "name", "z")
  Quax:Exit(0, "", out)

add name city
  New Person:p
  p->name = name
  p->city = city
  Quax:Write(p)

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

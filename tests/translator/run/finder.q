| Objects stored in a data file the program opens, found again by an indexed element.
class:person index:name city

finder:start
  New out found
  Quax:File("finds.qax", Here)
  Add("Brown", "Leeds")
  Add("Adams", "York")
  Add("Carter", "Hull")
  found = Struct:Find("person", "name", "B")
  out = "find:" + found->name + "/" + found->city
  Struct:Next("person", "name", found)
  out = out + " next:" + found->name
  Struct:Prev("person", "name", found)
  Struct:Prev("person", "name", found)
  out = out + " prev:" + found->name
  If Struct:Find("person", "name", "Zz")
    out = out + " zz?"
  Else
    out = out + " none"
  Quax:Exit(0, "", out)

add name city
  New Person:p
  p->name = name
  p->city = city
  Quax:Write(p)

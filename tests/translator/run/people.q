| Structures with members and parents, stored and written and returned.
class:person name city age
class:worker parent:person job

people:start
  New Worker:w p out
  Add("Brown", "Leeds", 40)
  Add("Adams", "York", 31)
  Add("Carter", "Hull", 52)
  w->name = "Dane"
  w->city = "Bath"
  w->job = "smith"
  Quax:Write(w)
  out = w->name + " " + w->job + " "
  p = Add("Eve", "Ely", 29)
  out = out + " " + p->name + "/" + p->city + " age:" + (p->age + 1)
  Quax:Exit(3, "", out)

add name city age
  New Person:p
  p->name = name
  p->city = city
  p->age = age
  Quax:Write(p)
  Return p


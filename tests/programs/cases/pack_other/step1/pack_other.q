| Quax:Pack and Quax:Rebuild rebuild a data file that the program made current, whose objects
| keep their keys; the data file of the running program itself they refuse (error 303).
class:item index:name size

pack_other:start
  New out p
  Quax:File("other.q", 2)
  Add("pear", 3)
  Add("apple", 5)
  out = "pack [" + Quax:Pack() + "]"
  out = out + " rebuild [" + Quax:Rebuild() + "]"
  p = Struct:Find("item", "name", "pear")
  out = out + " found " + p->name + " " + p->size
  p = Struct:Prev("item", "name", p)
  out = out + " before [" + p->name + "]"
  Quax:Exit(0, "", out)

add name size
  New Item:i
  i->name = name
  i->size = size
  Quax:Write(i)

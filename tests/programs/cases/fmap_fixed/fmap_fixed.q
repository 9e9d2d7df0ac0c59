| Fixed-width records: a map of two fields makes records of 18 bytes, written by number, read
| by number and one after another, then counted and extended by File:Append.
class:person name city

fmap_fixed:start
  New person:p r out
  File:Map("people.txt", 0, "fixed", "person")
    name len:10
    | a comment line in the map
    city len:8
  File:Create("people.txt")
  p->name = "Bartholomew"
  p->city = "Oslo"
  File:Write("people.txt", 0, p, 18, 1)
  p->name = "Ann"
  p->city = "Rome"
  File:Write("people.txt", 0, p, 18, 2)
  p->name = "Li"
  p->city = "Amsterdam"
  File:Write("people.txt", 0, p, 18, 3)
  r = File:Read("people.txt", 0, 18, 3)
  out = r->name + "/" + r->city
  File:MoveTo("people.txt", 0, "begin")
  r = File:Read("people.txt", 0, 0, 0)
  out = out + " " + r->name
  r = File:Read("people.txt", 0, 0, 0)
  out = out + " " + r->name
  r = File:Read("people.txt", 0, 0, 0)
  r = File:Read("people.txt", 0, 0, 0)
  out = out + " end:" + r->name + File:Ok("people.txt")
  File:MoveTo("people.txt", 0, "begin")
  r = File:Read("people.txt", 0, 0, 0)
  out = out + " again:" + r->name + File:Ok("people.txt")
  out = out + " append:" + File:Append("people.txt")
  Quax:Exit(3, "", out)

| dBase III files: File:Create empties an old file and writes the header from the map, File:Append counts each new
| record in it, and records are read and written by number after the header. A file of another
| program (with its end-of-file byte) is read and extended; a file that is no dBase III file is
| refused with error 222 and nothing is appended to it.
class:person name age
class:item code qty

fmap_dbase:start
  New person:p item:i r n out
  File:Map("people.dbf", 0, "dbase", "person")
    name dname:name dtype:c len:20
    age dname:AGE dtype:N len:3 dec:0
  File:Create("people.dbf")
  p->name = "Smith"
  p->age = 42
  n = File:Append("people.dbf")
  File:Write("people.dbf", 0, p, 0, n + 1)
  p->name = "Ann"
  p->age = 7
  n = File:Append("people.dbf")
  File:Write("people.dbf", 0, p, 0, n + 1)
  r = File:Read("people.dbf", 0, 0, 2)
  out = "n:" + n + " two:" + r->name + "/" + r->age
  File:MoveTo("people.dbf", 0, "begin")
  r = File:Read("people.dbf", 0, 0, 0)
  out = out + " first:" + r->name
  File:Map("memo.dbf", 0, "DBase", "person")
    name dname:NAME dtype:C len:20
    notes dname:NOTES dtype:M len:10
  File:Create("memo.dbf")
  File:Map("foreign.dbf", 0, "dbase", "item")
    code dname:CODE dtype:C len:4
    qty dname:QTY dtype:N len:5 dec:0
  r = File:Read("foreign.dbf", 0, 0, 2)
  out = out + " foreign:" + r->code + "/" + r->qty
  n = File:Append("foreign.dbf")
  i->code = "EF56"
  i->qty = 3
  File:Write("foreign.dbf", 0, i, 0, n + 1)
  out = out + " appended:" + n
  File:Map("old.dbf", 0, "dbase", "item")
    code dname:CODE dtype:C len:4
  r = AppendOld()
  out = out + " old:" + r + "."
  Quax:Exit(0, "", out)

appendold
  New r
  r = File:Append("old.dbf")
  Return "not reached: the error stops this method"

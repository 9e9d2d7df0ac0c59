| dBase III files for another reader (dbfread.sh): every field type, a record longer than one
| block of the buffered file, and a header of 80 fields, longer than one block too.
class:sale name price when paid
class:wide w1 w2 w3 w4 w5 w6 w7 w8 w9 w10
class:many f1 f80

dbfread:start
  New sale:s wide:w many:m n
  File:Map("sales.dbf", 0, "dbase", "sale")
    name dname:NAME dtype:C len:30
    price dname:PRICE dtype:N len:8 dec:2
    when dname:WHEN dtype:D len:8
    paid dname:PAID dtype:L len:1
  File:Create("sales.dbf")
  s->name = "Garden chair"
  s->price = "  129.50"
  s->when = "19920101"
  s->paid = "T"
  n = File:Append("sales.dbf")
  File:Write("sales.dbf", 0, s, 0, n + 1)
  s->name = "Lamp, brass"
  s->price = "12"
  s->when = ""
  s->paid = "F"
  n = File:Append("sales.dbf")
  File:Write("sales.dbf", 0, s, 0, n + 1)
  n = File:Append("sales.dbf")
  File:Map("wide.dbf", 0, "dbase", "wide")
    w1 dname:W1 dtype:C len:250
    w2 dname:W2 dtype:C len:250
    w3 dname:W3 dtype:C len:250
    w4 dname:W4 dtype:C len:250
    w5 dname:W5 dtype:C len:250
    w6 dname:W6 dtype:C len:250
    w7 dname:W7 dtype:C len:250
    w8 dname:W8 dtype:C len:250
    w9 dname:W9 dtype:C len:250
    w10 dname:W10 dtype:C len:250
  File:Create("wide.dbf")
  w->w1 = "first"
  w->w10 = "last"
  n = File:Append("wide.dbf")
  File:Write("wide.dbf", 0, w, 0, n + 1)
  File:Map("many.dbf", 0, "dbase", "many")
    f1 dname:F1 dtype:N len:2
    f2 dname:F2 dtype:N len:2
    f3 dname:F3 dtype:N len:2
    f4 dname:F4 dtype:N len:2
    f5 dname:F5 dtype:N len:2
    f6 dname:F6 dtype:N len:2
    f7 dname:F7 dtype:N len:2
    f8 dname:F8 dtype:N len:2
    f9 dname:F9 dtype:N len:2
    f10 dname:F10 dtype:N len:2
    f11 dname:F11 dtype:N len:2
    f12 dname:F12 dtype:N len:2
    f13 dname:F13 dtype:N len:2
    f14 dname:F14 dtype:N len:2
    f15 dname:F15 dtype:N len:2
    f16 dname:F16 dtype:N len:2
    f17 dname:F17 dtype:N len:2
    f18 dname:F18 dtype:N len:2
    f19 dname:F19 dtype:N len:2
    f20 dname:F20 dtype:N len:2
    f21 dname:F21 dtype:N len:2
    f22 dname:F22 dtype:N len:2
    f23 dname:F23 dtype:N len:2
    f24 dname:F24 dtype:N len:2
    f25 dname:F25 dtype:N len:2
    f26 dname:F26 dtype:N len:2
    f27 dname:F27 dtype:N len:2
    f28 dname:F28 dtype:N len:2
    f29 dname:F29 dtype:N len:2
    f30 dname:F30 dtype:N len:2
    f31 dname:F31 dtype:N len:2
    f32 dname:F32 dtype:N len:2
    f33 dname:F33 dtype:N len:2
    f34 dname:F34 dtype:N len:2
    f35 dname:F35 dtype:N len:2
    f36 dname:F36 dtype:N len:2
    f37 dname:F37 dtype:N len:2
    f38 dname:F38 dtype:N len:2
    f39 dname:F39 dtype:N len:2
    f40 dname:F40 dtype:N len:2
    f41 dname:F41 dtype:N len:2
    f42 dname:F42 dtype:N len:2
    f43 dname:F43 dtype:N len:2
    f44 dname:F44 dtype:N len:2
    f45 dname:F45 dtype:N len:2
    f46 dname:F46 dtype:N len:2
    f47 dname:F47 dtype:N len:2
    f48 dname:F48 dtype:N len:2
    f49 dname:F49 dtype:N len:2
    f50 dname:F50 dtype:N len:2
    f51 dname:F51 dtype:N len:2
    f52 dname:F52 dtype:N len:2
    f53 dname:F53 dtype:N len:2
    f54 dname:F54 dtype:N len:2
    f55 dname:F55 dtype:N len:2
    f56 dname:F56 dtype:N len:2
    f57 dname:F57 dtype:N len:2
    f58 dname:F58 dtype:N len:2
    f59 dname:F59 dtype:N len:2
    f60 dname:F60 dtype:N len:2
    f61 dname:F61 dtype:N len:2
    f62 dname:F62 dtype:N len:2
    f63 dname:F63 dtype:N len:2
    f64 dname:F64 dtype:N len:2
    f65 dname:F65 dtype:N len:2
    f66 dname:F66 dtype:N len:2
    f67 dname:F67 dtype:N len:2
    f68 dname:F68 dtype:N len:2
    f69 dname:F69 dtype:N len:2
    f70 dname:F70 dtype:N len:2
    f71 dname:F71 dtype:N len:2
    f72 dname:F72 dtype:N len:2
    f73 dname:F73 dtype:N len:2
    f74 dname:F74 dtype:N len:2
    f75 dname:F75 dtype:N len:2
    f76 dname:F76 dtype:N len:2
    f77 dname:F77 dtype:N len:2
    f78 dname:F78 dtype:N len:2
    f79 dname:F79 dtype:N len:2
    f80 dname:F80 dtype:N len:2
  File:Create("many.dbf")
  m->f1 = 1
  m->f80 = 80
  n = File:Append("many.dbf")
  File:Write("many.dbf", 0, m, 0, n + 1)
  Quax:Exit(0, "", "written")

| Arrays made by the system: the printer list (three lines when the INI file names no printer)
| and Method:Arr, the classes of the project or the methods of a class and of every class whose
| name begins with it, capitalised; two source files read into one data file list their names
| once each.
class:shape w h
class:shapes items

arrlist:start
  New p s
  p = Arr:Printers()
  s = "printers " + Arr:Len(p) + Join(p)
  s = s + " | shape" + Join(Method:Arr("SHAPE"))
  s = s + " | classes" + Join(Method:Arr(Null))
  s = s + " | " + Join(Method:Arr("class"))
  Class:Read("more.q")
  s = s + " | twice" + Join(Method:Arr("gadget"))
  Quax:Exit(6, "", s)

shape:area
  Return w * h

shapes:add item
  Return item

shape:grow n
  Return n

join a
  New s i
  For (i = 1 Thru Arr:Len(a))
    s = s + "," + a[i]
  Return s

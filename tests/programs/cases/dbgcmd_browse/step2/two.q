| With two classes (a definition and the program's own) the browser lists the classes; Enter on
| one lists its methods, and Esc goes back to the classes.
two:start
  Win:Add("Program", 2, 2, 20, 70)
  File:Save("result.txt", "browse " + Debugger:Alt_M_Key)
  Quax:Exit(0)

class:point x y

point:show
  Return

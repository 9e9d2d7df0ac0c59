| A file map whose class has a long name and no definition: its objects are plain structures,
| and the class name stays good through the memory flush at the end of the run.
fmap_edges:start
  New o r
  File:Map("n.dat", 0, "fixed", "nosuchclass")
    name len:5
    city len:3
  File:Write("n.dat", 0, "plain", 0, 1)
  o = File:Read("n.dat", 0, 0, 1)
  Quax:Exit(0, "", "fixed [" + o->name + "]")

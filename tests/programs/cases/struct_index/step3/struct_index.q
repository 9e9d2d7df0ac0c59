| What the last run changed without writing was written when it ended, keys and all.
class:person index:name index:city age

struct_index:start
  Quax:Exit(0, "", "names:" + Names() + "; cities:" + Cities())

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

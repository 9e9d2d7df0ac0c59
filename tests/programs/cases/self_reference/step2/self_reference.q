| A structure that refers to itself keeps the reference in memory when it is written, and gets
| it back when it is read in the next run.
class:place index:city me

self_reference:start
  New t
  t = Struct:Find("place", "city", "paris")
  Quax:Exit(0, "", "read " + t->me->city)

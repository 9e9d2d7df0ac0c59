| A structure that refers to itself keeps the reference in memory when it is written, and gets
| it back when it is read in the next run.
class:place index:city me

self_reference:start
  New Place:t out
  t->city = "Rome"
  t->me = t
  Quax:Write(t)
  out = t->me->city
  t->city = "Paris"
  Quax:Write(t)
  Quax:Exit(0, "", "written " + out + " " + t->me->city)

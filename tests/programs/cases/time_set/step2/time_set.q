| A time the clock refuses is error 222 naming it, and the date is set all the same; a date it
| refuses is error 222 too. The error stops only the method that set the clock.
time_set:start
  New t u v
  t->hour = 25
  t->year = 1999
  t->month = 1
  t->day = 2
  SetClock(t)
  u->month = 13
  u->day = 1
  u->year = 1991
  SetClock(u)
  Time:Get(v)
  Quax:Exit(0, "", v->ndate + " " + v->stime)

setclock t
  Time:Set(t)
  Return 1

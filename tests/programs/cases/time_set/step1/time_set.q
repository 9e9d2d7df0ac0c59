| Time:Set moves the clock that Time:Get and Time:Ticks read. A structure without a time or a
| day changes nothing (midnight is never set); half past midnight is 12:30 am.
time_set:start
  New t z u r
  r = "set " + Time:Set(z) + "|"
  Time:Get(u)
  r = r + u->stime + " " + u->ndate + "|"
  t->year = 2026
  t->month = 12
  t->day = 31
  t->minute = 30
  t->second = 5
  Time:Set(t)
  Time:Get(u)
  r = r + u->stime + " " + u->"12hour" + " " + u->ampm + " " + u->ndate + " " + u->sdate + " dow " + u->dow + "|"
  Quax:Exit(0, "", r + Time:Ticks())

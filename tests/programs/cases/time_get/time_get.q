| Time:Get at a pinned clock: the members it fills in, with the default pictures and with the
| pictures, names and year offset a structure carries.
time_get:start
  New t u r
  Time:Get(t)
  u->stformat = "HH:mm:ss"
  u->ndformat = "d.m.yyyy"
  u->sdformat = "M d"
  u->yoff = 543
  u->M3 = "Maerz"
  u->A2 = "nm"
  Time:Get(u)
  r = t->stime + "|" + t->ndate + "|" + t->sdate + "|" + t->ampm + "|" + t->"12hour" + "|" + t->smonth
  r = r + "|" + t->year + "-" + t->month + "-" + t->day + " " + t->hour + ":" + t->minute + ":" + t->second
  r = r + "|dow " + t->dow + "|" + u->stime + "|" + u->ndate + "|" + u->sdate + "|" + u->smonth
  r = r + "|" + u->ampm + "|" + u->year + "|"
  Quax:Exit(0, "", r + Time:Ticks)

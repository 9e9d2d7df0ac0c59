| Arrays inside structures, a long chain of elements, a step held in a variable, own events.
more:start
  New a i s n st k
  For (i = 1 Thru 4)
    a[i] = Word:At("d b c a", i)
  st->list[1] = "x"
  st->list[2] = "y"
  s = a[1] + a[2] + a[3] + a[4] + st->list[1] + a[1 + 1] + st->list[2] + a[4] + "." + a[3] + st->list[1] + a[2] + "-" + a[1] + " "
  n = 0
  i = 1
  While i <= Arr:Len(a) and n < 100
    n = n + Str:Len(a[i]) * 10
    ++i
  s = s + n + " "
  s = s + st->list[2] + Arr:Len(st->list) + " "
  k = -2
  For (i = 8 Thru 0 Step k)
    s = s + i
  s = s + " "
  If "abc" < "abd"
    s = s + "lt"
  If a[1] = "d" and a[4] <> "d"
    s = s + " eq"
  Event:Add("Watcher", "ping")
  s = s + " " + Event:Do("hello", "ping") + " " + Event:Do("other", "ping")
  Quax:Exit(0, "", s)

watcher:hello
  Return "hi"

watcher:else m
  Return "else " + m
